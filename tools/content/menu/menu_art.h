#pragma once
// The menu-art generator's pieces; each writes one file and returns "" or a message.
#include <string>

#include "paint.h"

namespace menuart {

std::string paint_arcade(const std::string& out);
std::string paint_versus(const std::string& out);
std::string paint_training(const std::string& out);
std::string paint_palace(const std::string& out);
std::string paint_night(const std::string& out);

// Lettered pieces need the font files (DejaVu Serif Bold and Sans Bold).
std::string make_logo(const std::string& out, const std::string& serif_font);
std::string make_maker_logo(const std::string& out, const std::string& sans_font);
std::string make_vs(const std::string& out, const std::string& sans_font);
std::string make_select_bg(const std::string& out);
std::string make_sting(const std::string& out);

}  // namespace menuart
