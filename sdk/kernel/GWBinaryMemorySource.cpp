/*
 * Serves a byte vector front to back: each read copies from the current position and moves it on.
 */
#include "sdk/kernel/GWBinaryMemorySource.h"

#include <cstring>

namespace gw {

GW_IMPLEMENT_RTTI(GWBinaryMemorySource, GWBinarySource);

GWBinaryMemorySource::GWBinaryMemorySource(const void* bytes, size_t size) {
    if (bytes && size) mData.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
}

unsigned int GWBinaryMemorySource::read(void* out, unsigned int size) {
    // With 3 bytes left, a read of 8 copies 3 and the next one answers 0.
    size_t n = std::min<size_t>(size, getRemaining());
    if (n) std::memcpy(out, mData.data() + mPosition, n);
    mPosition += n;
    return static_cast<unsigned int>(n);
}

}  // namespace gw
