#pragma once
// The base of every writer: it answers false to isReading and has no type to decode.

#include "sdk/kernel/GWISerializer.h"

namespace gw {

class GWOutputSerializer : public GWISerializer {
    GW_DECLARE_RTTI
public:
    bool isReading() const override { return false; }
    const GWRTTI* beginDecodeType() override { return nullptr; }
    void endDecodeType() override {}
    void beginEncodeType(const GWRTTI*) override {}
    void endEncodeType() override {}
};

}  // namespace gw
