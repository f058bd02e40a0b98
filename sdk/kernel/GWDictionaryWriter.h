#pragma once
// A writer named by the kernel and given no behaviour: it takes every value and scope and keeps
// nothing.

#include "sdk/kernel/GWOutputSerializer.h"

namespace gw {

class GWDictionaryWriter : public GWOutputSerializer {
    GW_DECLARE_RTTI
public:
    GWDictionaryWriter() = default;

    bool supportsKeys() const override { return true; }

    void nviIo(GWISerializerKey*, bool&) override {}
    void nviIo(GWISerializerKey*, int&) override {}
    void nviIo(GWISerializerKey*, unsigned int&) override {}
    void nviIo(GWISerializerKey*, long long&) override {}
    void nviIo(GWISerializerKey*, float&) override {}
    void nviIo(GWISerializerKey*, double&) override {}
    void nviIo(GWISerializerKey*, std::string&) override {}
    void nviIo(GWISerializerKey*, GWNullableString&) override {}
    void nviIo(GWISerializerKey*, GWData&) override {}
};

}  // namespace gw
