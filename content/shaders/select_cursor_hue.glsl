// Character-select cursor: the art is drawn blue (side 1); `to_orange` turns its hue toward
// orange for side 2, keeping brightness and saturation.
uniform float to_orange;

vec3 rgb2hsv(vec3 c) {
  vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  float e = 1.0e-10;
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsv2rgb(vec3 c) {
  vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
  vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
  return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

const float BLUE_HUE = 0.54;    // about 195 degrees
const float ORANGE_HUE = 0.06;  // about 22 degrees

void main() {
  vec4 tex = texture(u_texture, v_uv);
  vec3 hsv = rgb2hsv(tex.rgb);
  float k = clamp(to_orange, 0.0, 1.0);
  // Hues near blue move to the same place near orange; others turn by the same amount.
  hsv.x = fract(hsv.x + (ORANGE_HUE - BLUE_HUE) * k + 1.0);
  frag_color = vec4(hsv2rgb(hsv), tex.a) * v_color;
}
