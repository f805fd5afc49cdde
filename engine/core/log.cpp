/*
 * Builds a "[tag] message" line and, under one mutex, passes it to the installed sink or else
 * prints and flushes it to stdout or stderr.
 */
#include "engine/core/log.h"
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::mutex g_mutex;
LogSink g_sink;

void emit(std::string_view tag, std::string_view message, FILE* out) {
  std::string line;
  line.reserve(tag.size() + message.size() + 3);
  line += '[';
  line += tag;
  line += "] ";
  line += message;
  std::lock_guard<std::mutex> lock(g_mutex);
  // The sink runs with the mutex held, so it must not log itself.
  if (g_sink) {
    g_sink(line);
    return;
  }
  std::fprintf(out, "%s\n", line.c_str());
  std::fflush(out);
}
}  // namespace

void log_line(std::string_view tag, std::string_view message) { emit(tag, message, stdout); }
void log_error(std::string_view tag, std::string_view message) { emit(tag, message, stderr); }

void set_log_sink(LogSink sink) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sink = std::move(sink);
}

}  // namespace eng
