/*
 * Appends the bytes of each write to one growing vector, so they stay in write order.
 */
#include "sdk/kernel/GWBinaryMemorySink.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWBinaryMemorySink, GWBinarySink);

void GWBinaryMemorySink::write(const void* bytes, unsigned int size) {
    if (size == 0 || !bytes) return;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    mData.insert(mData.end(), p, p + size);
}

}  // namespace gw
