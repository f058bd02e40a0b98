#pragma once
// A sink that gathers the bytes in memory. Also carries raw data values of form parameters, unwritten.

#include <cstdint>
#include <vector>

#include "sdk/kernel/GWBinarySink.h"

namespace gw {

class GWBinaryMemorySink : public GWBinarySink {
    GW_DECLARE_RTTI
public:
    GWBinaryMemorySink() = default;
    // Starts with `data`; later writes append to it.
    explicit GWBinaryMemorySink(std::vector<uint8_t> data) : mData(std::move(data)) {}

    void write(const void* bytes, unsigned int size) override;

    // Everything gathered so far; valid until the next write.
    const std::vector<uint8_t>& getNSData() const { return mData; }
    const uint8_t* getDataBuffer() const { return mData.data(); }
    size_t getDataSize() const { return mData.size(); }

private:
    std::vector<uint8_t> mData;
};

}  // namespace gw
