#pragma once
// A sink that gathers the bytes in memory and stores them in a file when asked.

#include <string>

#include "sdk/kernel/GWBinaryMemorySink.h"

namespace gw {

class GWBinaryFileSink : public GWBinaryMemorySink {
    GW_DECLARE_RTTI
public:
    explicit GWBinaryFileSink(std::string path) : mPath(std::move(path)) {}

    // Writes everything gathered to the file, replacing it as a whole (gw::AtomicFile: a failure leaves
    // the old file intact; missing folders are created). Answers whether the file now holds the bytes.
    bool save() const;
    const std::string& getPath() const { return mPath; }

private:
    std::string mPath;
};

}  // namespace gw
