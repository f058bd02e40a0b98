#pragma once
// Reads the keyed binary stream whose keys are 4-byte SDBM hashes (GWBinarySdbmKeyedWriter).

#include "sdk/kernel/GWBinaryKeyedReader.h"

namespace gw {

class GWBinarySdbmKeyedReader : public GWBinaryKeyedReader {
    GW_DECLARE_RTTI
public:
    // Reads and checks the stream from `source` (not null) at once; see isValid and getError.
    explicit GWBinarySdbmKeyedReader(GWPointer<GWBinarySource> source);

    GWPointer<GWISerializerKey> createKey(const char* name) override;

protected:
    bool readKey(std::string_view bytes, size_t& pos, Element& element) const override;
    bool keyMatches(const Element& element, GWISerializerKey* key) const override;
};

}  // namespace gw
