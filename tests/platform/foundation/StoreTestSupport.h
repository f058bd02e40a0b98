#pragma once
// Helpers of the store tests: captured log lines and the folder's file names.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"

namespace gw::test {

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { setLogSink({}); }
    size_t count(std::string_view fragment) const {
        size_t n = 0;
        for (const auto& l : lines) n += l.find(fragment) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

// Names of the files in `folder` that start with `prefix`.
inline std::vector<std::string> filesStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    return out;
}

}  // namespace gw::test
