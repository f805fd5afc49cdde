// UTF-8 text from outside (player names, server messages, pack texts) through the decoders and
// the two line breakers: the renderer's (real font metrics) and the GUI labels' (the fixed-pitch
// estimate). No text may be lost or invented, and every line fits unless it cannot be cut.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/utf8.h"
#include "engine/gui/text_measure.h"
#include "engine/gui/text_wrap.h"
#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "support/fuzz_support.h"

namespace {

constexpr const char* FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";  // fonts-dejavu-core
eng::FontPtr g_font;

// Valid text decodes to U+FFFD only where it spells U+FFFD; each bad byte adds one more.
bool is_valid_utf8(std::string_view s) {
  std::size_t spelled = 0;
  for (std::size_t at = s.find("\xEF\xBF\xBD"); at != std::string_view::npos; at = s.find("\xEF\xBF\xBD", at + 3))
    ++spelled;
  const std::u32string cps = eng::utf8::decode(s);
  return static_cast<std::size_t>(std::count(cps.begin(), cps.end(), U'\uFFFD')) == spelled;
}

std::u32string without(std::u32string s, bool (*drop)(char32_t)) {
  std::erase_if(s, drop);
  return s;
}

bool layout_break(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x200B || cp == U'\n'; }
bool gui_break(char32_t cp) { return eng::utf8::is_break_space(cp); }
// Whether a line still holds a place to break: a space French typography keeps with its word
// (before : ; ! ? », after «) is not one.
bool has_break(const std::u32string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == U'\n' || s[i] == 0x200B) return true;
    if ((s[i] == U' ' || s[i] == U'\t') && eng::utf8::is_break_space_at(s, i)) return true;
  }
  return false;
}

void check_codecs(const std::string& text) {
  const std::u32string a = eng::utf8::decode(text);
  const std::string again = eng::utf8::encode(a);
  FUZZ_CHECK(eng::utf8::decode(again) == a);
  FUZZ_CHECK(eng::utf8::length(text) == a.size());
  FUZZ_CHECK(is_valid_utf8(again));
  if (is_valid_utf8(text)) FUZZ_CHECK(again == text);
}

void check_layout_wrap(const std::string& text, float size, float width, float spacing, bool cut) {
  if (!g_font) return;
  const std::vector<std::string> lines = eng::wrap_text(*g_font, text, size, width, spacing, cut);
  FUZZ_CHECK(!lines.empty());
  std::u32string joined;
  for (const std::string& line : lines) {
    const std::u32string cps = eng::utf8::decode(line);
    joined += cps;
    if (eng::measure_text_width(*g_font, line, size, spacing) <= width) continue;
    // Too wide: only a word alone, cut down to one letter when words may be cut.
    // (A single code point is a piece of a word cut down, kept space included.)
    FUZZ_CHECK(cps.size() <= 1 || !has_break(cps));
    if (cut) FUZZ_CHECK(cps.size() <= 1);
  }
  FUZZ_CHECK(without(joined, layout_break) == without(eng::utf8::decode(text), layout_break));
  (void)eng::measure_text(*g_font, text, size, spacing);
}

void check_gui_wrap(const std::string& text, int size, float width) {
  const eng::FixedTextMeasure metrics;
  const std::vector<std::string> lines = eng::wrap_text(text, size, width, metrics);
  FUZZ_CHECK(!lines.empty());
  std::u32string joined;
  for (const std::string& line : lines) {
    const std::u32string cps = eng::utf8::decode(line);
    joined += cps;
    if (width > 0) FUZZ_CHECK(metrics.width(line, size) <= width || cps.size() <= 1);
  }
  // What the lines hold: every paragraph without its line end, spaces at breaks aside.
  std::u32string expected;
  std::string_view rest(text);
  for (;;) {
    const std::size_t nl = rest.find('\n');
    std::string_view para = rest.substr(0, nl);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    expected += eng::utf8::decode(para);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  FUZZ_CHECK(without(joined, gui_break) == without(expected, gui_break));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  // The interface font's file, read directly: fontconfig keeps allocations the leak checker
  // would blame on the first input.
  std::ifstream file(FONT_FILE, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  g_font = eng::Font::from_bytes(std::move(bytes), "DejaVu Sans Bold");
  if (!g_font) std::fprintf(stderr, "%s absent : coupure de lignes par la police non vérifiée\n", FONT_FILE);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  const int font_size = in.number(6, 96);
  const int width = in.number(-10, 1920);
  const int spacing = in.number(-4, 12);
  const bool cut = in.flag();
  const std::string text = in.rest();

  check_codecs(text);
  check_gui_wrap(text, font_size, static_cast<float>(width));
  check_layout_wrap(text, static_cast<float>(font_size), static_cast<float>(width), static_cast<float>(spacing), cut);
  for (char32_t cp : eng::utf8::decode(text)) {
    (void)eng::utf8::is_letter(cp);
    (void)eng::utf8::is_number(cp);
    (void)eng::utf8::is_control(cp);
  }
  return 0;
}
