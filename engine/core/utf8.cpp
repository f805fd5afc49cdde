/*
 * Converts between UTF-8 bytes and code points through utf8proc, and sorts code points by general
 * category. decode and append both put U+FFFD in place of what is not valid, so encode and
 * to_upper, which are built on them, return well-formed UTF-8 whatever they are given. clip cuts
 * the bytes without decoding them, so malformed input stays malformed there.
 */
#include "engine/core/utf8.h"

#include <utf8proc.h>

#include <algorithm>
#include <initializer_list>

namespace eng::utf8 {

std::u32string decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    if (n <= 0 || cp < 0) {
      out.push_back(U'\uFFFD');
      // Skip a single byte, so that a good character right after a bad byte is still read: FF 61
      // gives U+FFFD, then "a".
      n = 1;
    } else {
      out.push_back(static_cast<char32_t>(cp));
    }
    p += n;
    left -= n;
  }
  return out;
}

void append(std::string& out, char32_t cp) {
  utf8proc_uint8_t buf[4];
  // Surrogates and values above U+10FFFF have no UTF-8 form. The replacement takes three bytes, so
  // it fits the buffer.
  if (!utf8proc_codepoint_valid(static_cast<utf8proc_int32_t>(cp))) cp = U'\uFFFD';
  utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cp), buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

std::string to_upper(std::string_view text) {
  std::u32string cps = decode(text);
  // One code point maps to one, so the count stays the same even where the byte length changes.
  for (char32_t& c : cps) c = static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
  return encode(cps);
}

std::string encode(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t cp : code_points) append(out, cp);
  return out;
}

std::size_t length(std::string_view text) { return decode(text).size(); }

std::string clip(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  // text[end] is the first byte left out, and it exists because the text is longer than the limit.
  // For "aé" (61 C3 A9) and a limit of 2 it is A9, so end drops to 1 and "a" is returned.
  std::size_t end = max_bytes;
  // Back off continuation bytes (10xxxxxx) so that the cut falls before a character's first byte.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

namespace {
utf8proc_category_t category(char32_t cp) {
  // Invalid values count as unassigned, so they fail every category test below.
  if (!utf8proc_codepoint_valid(static_cast<utf8proc_int32_t>(cp))) return UTF8PROC_CATEGORY_CN;
  return utf8proc_category(static_cast<utf8proc_int32_t>(cp));
}

bool in(char32_t cp, std::initializer_list<utf8proc_category_t> categories) {
  return std::find(categories.begin(), categories.end(), category(cp)) != categories.end();
}
}  // namespace

bool is_letter(char32_t cp) {
  return in(cp, {UTF8PROC_CATEGORY_LU, UTF8PROC_CATEGORY_LL, UTF8PROC_CATEGORY_LT, UTF8PROC_CATEGORY_LM,
                 UTF8PROC_CATEGORY_LO});
}

bool is_number(char32_t cp) { return in(cp, {UTF8PROC_CATEGORY_ND, UTF8PROC_CATEGORY_NL, UTF8PROC_CATEGORY_NO}); }

bool is_control(char32_t cp) { return in(cp, {UTF8PROC_CATEGORY_CC, UTF8PROC_CATEGORY_ZL, UTF8PROC_CATEGORY_ZP}); }

bool is_break_space(char32_t cp) {
  if (cp == U'\u00A0' || cp == U'\u2007' || cp == U'\u202F') return false;
  // A tab has category Cc, not Zs, so it needs its own test.
  return cp == U' ' || cp == U'\t' || category(cp) == UTF8PROC_CATEGORY_ZS;
}

bool is_break_space_at(const std::u32string& text, std::size_t i) {
  if (i >= text.size() || !is_break_space(text[i])) return false;
  // Widen to the whole run of break spaces, so that its neighbours decide for each space in it:
  // neither space in "ok  !" allows a break.
  std::size_t b = i, a = i;
  while (b > 0 && is_break_space(text[b - 1])) --b;
  while (a < text.size() && is_break_space(text[a])) ++a;
  if (b > 0 && text[b - 1] == U'«') return false;
  if (a < text.size()) {
    const char32_t next = text[a];
    if (next == U':' || next == U';' || next == U'!' || next == U'?' || next == U'»') return false;
  }
  return true;
}

}  // namespace eng::utf8
