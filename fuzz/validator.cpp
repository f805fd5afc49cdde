// The validator's entry points on names from its command line or a pack: check_folder on any
// folder and check_key on any key, over content files held in memory. Whatever the name, the
// validator only ever asks its source for safe relative paths, and its report stays UTF-8.
//
// Input: a flag byte (folder or key), the name as a text (a length byte, then its bytes), then
// the files (see support/memory_files.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/utf8.h"
#include "game/combat/content_path.h"
#include "game/combat/content_validator.h"
#include "support/fuzz_support.h"
#include "support/memory_files.h"

namespace {

// Passes every question to the files, after checking the path asked for.
class CheckedSource : public game::ContentSource {
 public:
  explicit CheckedSource(std::shared_ptr<game::MemorySource> files) : files_(std::move(files)) {}
  std::optional<std::string> read(const std::string& path) const override {
    FUZZ_CHECK(game::ContentPath::is_safe(path));
    return files_->read(path);
  }
  bool exists(const std::string& path) const override {
    FUZZ_CHECK(game::ContentPath::is_safe(path));
    return files_->exists(path);
  }

 private:
  std::shared_ptr<game::MemorySource> files_;
};

bool valid_utf8(const std::string& s) { return eng::utf8::encode(eng::utf8::decode(s)) == s; }

}  // namespace

FUZZ_QUIET_START()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  const bool folder = in.flag();
  const std::string name = in.text(255);
  auto source = std::make_shared<CheckedSource>(fuzz::content_files(in.rest()));
  game::ContentValidator validator(source);
  const auto issues = folder ? validator.check_folder(name) : validator.check_key(name);
  for (const game::ValidationIssue& i : issues) {
    FUZZ_CHECK(!i.rule.empty());
    if (valid_utf8(name)) FUZZ_CHECK(valid_utf8(i.where) && valid_utf8(i.message));
  }
  (void)game::ContentValidator::report(issues);
  return 0;
}
