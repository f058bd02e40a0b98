#pragma once
// The base of every reader: it answers true to isReading and writes no type tags.

#include "sdk/kernel/GWISerializer.h"

namespace gw {

class GWInputSerializer : public GWISerializer {
    GW_DECLARE_RTTI
public:
    bool isReading() const override { return true; }
    void beginEncodeType(const GWRTTI*) override {}
    void endEncodeType() override {}
};

}  // namespace gw
