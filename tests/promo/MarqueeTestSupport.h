#pragma once
// Shared by the promotion client's tests.

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "promo/view/MQWebView.h"

namespace gw::test {

// Moves the virtual clock on until the overlay's queued slides and fades have played, so that a
// test ends with nothing of the view still waiting for the clock.
inline void settleAnimations(RunLoop& loop, MQWebView* view) {
    if (!view) return;
    for (int i = 0; i < 40 && view->animationQueue()->operationCount() > 0; ++i) {
        loop.advance(0.5);
        loop.runUntil([&] { return view->animationQueue()->operationCount() == 0; }, 0.05);
    }
    loop.runUntilIdle();  // the last step's call on the main thread
}

// Collects the platform log's lines (from any thread) while it lives.
class LogCapture {
public:
    LogCapture() {
        setLogSink([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~LogCapture() { setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whether a line holding `text` was logged.
    bool contains(const std::string& text) const {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Writes every line to standard error, for a failed test's reader.
    void dump() const {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_) std::fprintf(stderr, "log: %s\n", l.c_str());
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace gw::test
