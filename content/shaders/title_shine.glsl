// A band of light that sweeps across the title every few seconds.
void main() {
  vec4 tex = texture(u_texture, v_uv);
  float period = 3.2;
  float t = mod(u_time, period) / period;           // 0..1 over one sweep
  float pos = -0.4 + t * 2.2;                        // band centre along the diagonal
  float d = (v_uv.x + (1.0 - v_uv.y) * 0.35) - pos;
  float band = exp(-d * d * 90.0);
  vec3 col = tex.rgb + vec3(1.0, 0.95, 0.8) * band * 0.65;
  frag_color = vec4(col, tex.a) * v_color;
}
