#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace gw {
namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

std::function<void(std::string_view)>& sink() {
    static std::function<void(std::string_view)> s;
    return s;
}

void writeToStandardError(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stderr);
}

// Set while this thread runs the sink: a line the sink itself logs goes to standard error instead of
// waiting for the lock this thread holds.
thread_local bool tInLogSink = false;

}  // namespace

void logLine(std::string_view line) {
    if (tInLogSink) {
        writeToStandardError(line);
        return;
    }
    std::lock_guard lock(logMutex());
    if (sink()) {
        tInLogSink = true;
        sink()(line);
        tInLogSink = false;
        return;
    }
    writeToStandardError(line);
}

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(n));
    }
    va_end(args);
    logLine(text);
}

void setLogSink(std::function<void(std::string_view)> s) {
    std::lock_guard lock(logMutex());
    std::swap(sink(), s);  // the replaced sink goes after the lock
}

}  // namespace gw
