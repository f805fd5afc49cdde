#pragma once
// The one colour type of the content generators: straight (not premultiplied) RGB in 0..1, as
// the sources write it and cairo takes it.
#include <string>

namespace artkit {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb c, double k);
Rgb lighten(Rgb c, double t);   // towards white
Rgb darken(Rgb c, double t);    // towards black
Rgb hex(const std::string& s);  // "#rrggbb" or "rrggbb"; black on a bad text

}  // namespace artkit
