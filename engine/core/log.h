#pragma once
// Plain console lines with a bracketed tag: log_line("boot", "packs prêts").
#include <string>
#include <string_view>
#include <functional>

namespace eng {

void log_line(std::string_view tag, std::string_view message);
void log_error(std::string_view tag, std::string_view message);

// Tests capture the log to check that a fault was reported; nullptr restores stderr.
using LogSink = std::function<void(const std::string& line)>;
void set_log_sink(LogSink sink);

}  // namespace eng
