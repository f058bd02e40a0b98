#pragma once
// The platform log: one line a message on standard error. Texts the system logs are passed as they
// stand; tests can capture the lines.

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace gw {

// Writes one line (a newline is added when missing).
void logLine(std::string_view line);
// printf-style convenience.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Redirects every line to `sink` until reset with an empty function; for tests. Not thread-safe with
// respect to concurrent logging while it is being swapped.
void setLogSink(std::function<void(std::string_view)> sink);

}  // namespace gw
