#pragma once
// The page-script bridge of the web build: evaluates a script in the page and gives its result
// as text. The desktop build has none (eval gives ""); tests install one to reach the web paths.
#include <functional>
#include <string>
#include <string_view>

namespace game {

class WebBridge {
 public:
  using Eval = std::function<std::string(std::string_view script)>;
  static void install(Eval eval) { eval_ = std::move(eval); }
  static bool available() { return static_cast<bool>(eval_); }
  static std::string eval(std::string_view script) { return eval_ ? eval_(script) : std::string(); }

 private:
  static inline Eval eval_;
};

}  // namespace game
