#pragma once
// The keyed binary writer whose keys are the 4-byte SDBM hashes of their texts.

#include "sdk/kernel/GWBinaryKeyedWriter.h"

namespace gw {

class GWBinarySdbmKeyedWriter : public GWBinaryKeyedWriter {
    GW_DECLARE_RTTI
public:
    // Attaches to `sink` (not null) at once and opens the root scope.
    GWBinarySdbmKeyedWriter(GWPointer<GWBinarySink> sink, bool serializeResourcesExternally);

    GWPointer<GWISerializerKey> createKey(const char* name) override;
    void writeKey(GWISerializerKey* key) override;
};

}  // namespace gw
