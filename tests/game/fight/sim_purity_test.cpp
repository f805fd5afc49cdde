// The fight simulation stays pure: no real numbers on its tick path, no clock, no standard
// random engines, nothing from the engine but its log and seeded generator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Scans the simulation's source files as plain text and fails on banned words and includes,
// without compiling anything. Each .h and .cpp file is read whole, and code_only strips its
// comments and literals before the word searches run. The include check takes the raw text
// instead, since stripping would blank the quoted paths. The folder is found by climbing two
// levels from LEG_TEST_DATA_DIR, so that directory has to stay two levels below the source root.
const fs::path SIM_DIR = fs::path(LEG_TEST_DATA_DIR).parent_path().parent_path() / "game" / "fight" / "sim";
// Where authored real values become whole numbers, once, when a fight's content is compiled.
const std::set<std::string> REAL_VALUES_ALLOWED = {"fighter_content.cpp"};

// The text without comments, string and character literals (so that a comment may say "double").
std::string code_only(const std::string& text) {
  std::string out;
  enum { CODE, LINE, BLOCK, STR, CHR } mode = CODE;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The lookahead is '\0' at the last character, so a lone slash at the end of the text opens
    // nothing.
    char c = text[i], n = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (mode) {
      case CODE:
        if (c == '/' && n == '/') mode = LINE, ++i;
        else if (c == '/' && n == '*') mode = BLOCK, ++i;
        else if (c == '"') mode = STR, out += ' ';
        else if (c == '\'') mode = CHR, out += ' ';
        else out += c;
        break;
      case LINE:
        // The newline is kept so that the code after a line comment does not join the code before
        // it.
        if (c == '\n') mode = CODE, out += '\n';
        break;
      case BLOCK:
        if (c == '*' && n == '/') mode = CODE, ++i;
        break;
      case STR:
      case CHR:
        // Skips the escaped character, so \" inside a string does not end it.
        if (c == '\\') ++i;
        else if ((mode == STR && c == '"') || (mode == CHR && c == '\'')) mode = CODE;
        break;
    }
  }
  return out;
}

std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SimPurity, CheckerSeesThroughCommentsAndLiterals) {
  EXPECT_EQ(code_only("int a; // double\n/* float */ const char* s = \"double\";"), "int a; \n const char* s =  ;");
}

TEST(SimPurity, SourcesUseWholeNumbersNoClockAndNoStandardRandomness) {
  ASSERT_TRUE(fs::is_directory(SIM_DIR)) << SIM_DIR;
  const std::regex real(R"(\b(float|double)\b|\bstd::(sin|cos|sqrt|pow|round|floor|ceil|trunc|lround|llround)\b|<cmath>)");
  const std::regex clock(R"(<chrono>|<ctime>|<random>|\btime\s*\(|\bclock\s*\(|\b(std::)?s?rand\s*\(|random_device|_clock\b|visual_rng|getenv)");
  const std::regex include(R"(#\s*include\s*["<]([^">]+)[">])");
  // The last alternative admits bare standard names such as vector; anything with a dot or slash
  // must match an earlier one.
  const std::regex allowed_include(
      R"(^(game/fight/sim/.*|game/combat/(attack_data|sprite_anim|fighter_def|roster|content_types|overlay_target|fighter_input|action_source)\.h|engine/core/(log|rng)\.h|[a-z_]+)$)");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(SIM_DIR)) {
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".h" && entry.path().extension() != ".cpp") continue;
    ++files;
    std::string raw = read(entry.path());
    std::string code = code_only(raw);
    if (!REAL_VALUES_ALLOWED.count(name)) {
      EXPECT_FALSE(std::regex_search(code, real)) << name << ": real numbers";
    }
    EXPECT_FALSE(std::regex_search(code, clock)) << name << ": clock or standard randomness";
    for (std::sregex_iterator it(raw.begin(), raw.end(), include), end; it != end; ++it)
      EXPECT_TRUE(std::regex_match((*it)[1].str(), allowed_include)) << name << " includes " << (*it)[1];
  }
  // Keeps the test from passing on an empty folder.
  EXPECT_GE(files, 4);
}

}  // namespace
