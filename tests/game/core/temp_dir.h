#pragma once
// A fresh folder under the system's temporary folder, removed afterwards; the user data folder
// points at it while the fixture lives.
#include <cstdlib>
#include <string>

#include "engine/io/file_util.h"
#include "engine/io/user_data.h"

namespace test_util {

class TempUserData {
 public:
  TempUserData() {
    std::string tmpl = "/tmp/leg_core_XXXXXX";
    if (char* d = ::mkdtemp(tmpl.data())) dir_ = d;
    eng::user_data::set_dir(dir_);
  }
  ~TempUserData() {
    eng::user_data::reset();
    eng::fs::remove_tree(dir_);
  }
  const std::string& dir() const { return dir_; }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const {
    eng::fs::write_file_atomic(file(name), text);
  }
  std::string read(const std::string& name) const { return eng::fs::read_file(file(name)).value_or(""); }
  bool has(const std::string& name) const { return eng::fs::is_file(file(name)); }

 private:
  std::string dir_;
};

}  // namespace test_util
