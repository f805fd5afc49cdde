#include "stage_art.h"

namespace stageart {

std::string make_stage(Job&, const std::string& name) { return "no painter for stage " + name; }

}  // namespace stageart
