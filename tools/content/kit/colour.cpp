/*
 * Blends, scales and parses colours, with lighten and darken built on mix; results aren't clamped,
 * so a factor outside 0..1 can leave the range.
 */
#include "colour.h"

namespace artkit {

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }
Rgb lighten(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darken(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }

Rgb hex(const std::string& s) {
  std::string h = (!s.empty() && s[0] == '#') ? s.substr(1) : s;
  if (h.size() != 6) return {};
  unsigned v = 0;
  for (char ch : h) {
    // Each digit adds four bits, so ff8000 yields r = 1, g = 128/255 and b = 0.
    v <<= 4;
    if (ch >= '0' && ch <= '9') v |= unsigned(ch - '0');
    else if (ch >= 'a' && ch <= 'f') v |= unsigned(ch - 'a' + 10);
    else if (ch >= 'A' && ch <= 'F') v |= unsigned(ch - 'A' + 10);
    else return {};
  }
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

}  // namespace artkit
