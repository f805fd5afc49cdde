#pragma once

#include <nlohmann/json.hpp>

namespace game {

// The reply of a JSON request: the HTTP status (-1 when nothing came back) and the parsed body
// (null when it is not JSON).
struct JsonReply {
  int code = -1;
  nlohmann::json data;
};

}  // namespace game
