// A figure shown as a hologram: cyan light by the picture's brightness, moving scanlines,
// a faint flicker and a brighter rim, half transparent.
void main() {
  vec4 tex = texture(u_texture, v_uv);
  float lum = dot(tex.rgb, vec3(0.299, 0.587, 0.114));
  vec3 tint = vec3(0.35, 0.85, 1.0);
  float scan = 0.72 + 0.28 * sin(v_pos.y * 0.9 - u_time * 7.0);
  float band = smoothstep(0.0, 0.06, fract(v_uv.y * 1.5 - u_time * 0.35)) * 0.25 + 0.75;
  float flicker = 0.92 + 0.08 * sin(u_time * 31.0) * sin(u_time * 7.3);
  // Edges of the figure (alpha slope) glow.
  vec2 px = 1.0 / max(u_texture_size, vec2(1.0));
  float a_l = texture(u_texture, v_uv - vec2(px.x * 3.0, 0.0)).a;
  float a_r = texture(u_texture, v_uv + vec2(px.x * 3.0, 0.0)).a;
  float rim = clamp(abs(a_l - a_r) * 1.5, 0.0, 1.0);
  vec3 col = tint * (0.35 + lum * 1.1) * scan * band + tint * rim * 0.8;
  float alpha = tex.a * (0.55 + 0.25 * scan) * flicker;
  frag_color = vec4(col, alpha) * v_color;
}
