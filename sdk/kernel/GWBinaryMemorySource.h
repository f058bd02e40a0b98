#pragma once
// A source over bytes in memory.

#include <cstdint>
#include <vector>

#include "sdk/kernel/GWBinarySource.h"

namespace gw {

class GWBinaryMemorySource : public GWBinarySource {
    GW_DECLARE_RTTI
public:
    GWBinaryMemorySource() = default;
    explicit GWBinaryMemorySource(std::vector<uint8_t> data) : mData(std::move(data)) {}
    // Copies `size` bytes from `bytes`.
    GWBinaryMemorySource(const void* bytes, size_t size);

    unsigned int read(void* out, unsigned int size) override;

    size_t getRemaining() const { return mData.size() - mPosition; }

protected:
    std::vector<uint8_t> mData;
    size_t mPosition = 0;
};

}  // namespace gw
