// Stage curtains that hang from their top edge and sway, more toward the bottom and the
// free side. `side` is 1 for the left curtain and -1 for the right one (mirrored motion);
// `fade` is the opacity of the entrance.
uniform float side;
uniform float fade;

void main() {
  vec2 uv = v_uv;
  float hang = uv.y * uv.y;  // the rod at the top holds still
  float free_edge = side >= 0.0 ? uv.x : 1.0 - uv.x;
  float wave = sin(u_time * 1.3 + uv.y * 5.0 + side * 0.8) * 0.012 + sin(u_time * 0.7 + uv.y * 11.0) * 0.006;
  uv.x += wave * hang * (0.5 + 0.5 * free_edge) * side;
  vec4 tex = texture(u_texture, clamp(uv, vec2(0.0), vec2(1.0)));
  // Folds catch the light as they move.
  float fold = 0.92 + 0.08 * sin(uv.x * 40.0 + u_time * 1.3 * side);
  frag_color = vec4(tex.rgb * fold, tex.a * clamp(fade, 0.0, 1.0)) * v_color;
}
