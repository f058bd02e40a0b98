/*
 * Swaps the base reader's text keys for 4-byte hashes: readKey decodes the hash from the stream
 * and keyMatches compares it with the hash of the key asked for.
 */
#include "sdk/kernel/GWBinarySdbmKeyedReader.h"

#include "sdk/kernel/GWSdbmSerializerKey.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWBinarySdbmKeyedReader, GWBinaryKeyedReader);

// Called from this body, where virtual calls already reach this class's overrides.
GWBinarySdbmKeyedReader::GWBinarySdbmKeyedReader(GWPointer<GWBinarySource> source) { initialize(std::move(source)); }

GWPointer<GWISerializerKey> GWBinarySdbmKeyedReader::createKey(const char* name) {
    return GWPointer<GWISerializerKey>(new GWSdbmSerializerKey(name));
}

bool GWBinarySdbmKeyedReader::readKey(std::string_view bytes, size_t& pos, Element& element) const {
    // The first test keeps the unsigned subtraction from wrapping when pos lies past the end.
    if (pos > bytes.size() || bytes.size() - pos < 4) return false;
    uint32_t h = 0;
    // Takes the highest byte first, so the stream bytes 01 02 00 00 give 0x0201.
    for (int i = 3; i >= 0; --i) h = h << 8 | static_cast<unsigned char>(bytes[pos + static_cast<size_t>(i)]);
    element.hash = h;
    pos += 4;
    return true;
}

bool GWBinarySdbmKeyedReader::keyMatches(const Element& element, GWISerializerKey* key) const {
    auto* sdbm = dynamic_cast<GWSdbmSerializerKey*>(key);
    uint32_t wanted = sdbm ? sdbm->getHash().getHash() : GWSdbmHashedString(key ? key->getAsString() : "").getHash();
    return element.hash == wanted;
}

}  // namespace gw
