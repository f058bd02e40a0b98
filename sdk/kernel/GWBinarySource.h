#pragma once
// Where a binary reader takes its bytes from, in order.

#include "sdk/kernel/GWSmartObject.h"

namespace gw {

class GWBinarySource : public GWSmartObject {
    GW_DECLARE_RTTI
public:
    // Copies up to `size` bytes to `out` and answers how many; 0 at the end.
    virtual unsigned int read(void* out, unsigned int size) = 0;
};

}  // namespace gw
