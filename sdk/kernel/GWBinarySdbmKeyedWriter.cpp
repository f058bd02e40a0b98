/*
 * Replaces the base writer's length-prefixed text keys with fixed 4-byte hashes; the layout of
 * scopes and values stays the base's.
 */
#include "sdk/kernel/GWBinarySdbmKeyedWriter.h"

#include "sdk/kernel/GWSdbmSerializerKey.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWBinarySdbmKeyedWriter, GWBinaryKeyedWriter);

GWBinarySdbmKeyedWriter::GWBinarySdbmKeyedWriter(GWPointer<GWBinarySink> sink, bool serializeResourcesExternally)
    : GWBinaryKeyedWriter(serializeResourcesExternally) {
    // initialize writes the root scope's key through writeKey, so it has to run in this body:
    // called from the base constructor, it would reach the base's writeKey and give the root a
    // text key.
    initialize(std::move(sink));
}

GWPointer<GWISerializerKey> GWBinarySdbmKeyedWriter::createKey(const char* name) {
    return GWPointer<GWISerializerKey>(new GWSdbmSerializerKey(name));
}

void GWBinarySdbmKeyedWriter::writeKey(GWISerializerKey* key) {
    // A key of another kind (from a caller's own createKey) is hashed from its text.
    auto* sdbm = dynamic_cast<GWSdbmSerializerKey*>(key);
    uint32_t hash = sdbm ? sdbm->getHash().getHash() : GWSdbmHashedString(key ? key->getAsString() : "").getHash();
    // Low byte first: 0x01020304 is stored as 04 03 02 01.
    uint8_t bytes[4] = {static_cast<uint8_t>(hash), static_cast<uint8_t>(hash >> 8), static_cast<uint8_t>(hash >> 16),
                        static_cast<uint8_t>(hash >> 24)};
    writeBytes(bytes, 4);
}

}  // namespace gw
