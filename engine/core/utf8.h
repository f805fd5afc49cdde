#pragma once
// UTF-8 to code points and back, and the Unicode category tests text fields filter with.
// Invalid bytes decode to U+FFFD one byte at a time, so hostile text never stalls a loop.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng::utf8 {

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view code_points);
void append(std::string& out, char32_t cp);
std::size_t length(std::string_view text);  // in code points
// At most `max_bytes` of `text`, never cutting a character in two.
std::string clip(std::string_view text, std::size_t max_bytes);
// Capitals with the accents kept ("Égypte" → "ÉGYPTE").
std::string to_upper(std::string_view text);

// Unicode general categories L* and N*.
bool is_letter(char32_t cp);
bool is_number(char32_t cp);
// Control characters (Cc: line feeds, tabs...) and the line and paragraph separators.
bool is_control(char32_t cp);
// A space where a line may break: not the no-break spaces U+00A0, U+2007, U+202F.
bool is_break_space(char32_t cp);
// The space at `i` as a line break sees it: French typography keeps a space before : ; ! ? »
// and after « with its word, whichever space was typed, so those never break.
bool is_break_space_at(const std::u32string& text, std::size_t i);

}  // namespace eng::utf8
