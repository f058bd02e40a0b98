#pragma once
// Where a binary writer sends its bytes, piece by piece and in order.

#include "sdk/kernel/GWSmartObject.h"

namespace gw {

class GWBinarySink : public GWSmartObject {
    GW_DECLARE_RTTI
public:
    // Keeps `size` bytes from `bytes` (may be null when size is 0) after everything written before.
    virtual void write(const void* bytes, unsigned int size) = 0;
};

}  // namespace gw
