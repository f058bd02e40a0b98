#pragma once
// A source over the bytes of a file, read whole when the source is made.

#include <string>

#include "sdk/kernel/GWBinaryMemorySource.h"

namespace gw {

class GWBinaryFileSource : public GWBinaryMemorySource {
    GW_DECLARE_RTTI
public:
    // Reads the file at `path`; a file that cannot be read gives an empty source and isOpen() false.
    explicit GWBinaryFileSource(const std::string& path);
    bool isOpen() const { return mOpen; }

private:
    bool mOpen = false;
};

}  // namespace gw
