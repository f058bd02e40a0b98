#pragma once
// A key known by the SDBM hash of its text, as the hash-form binary writer writes it.

#include <string>

#include "sdk/kernel/GWISerializerKey.h"
#include "sdk/kernel/GWSdbmHashedString.h"

namespace gw {

class GWSdbmSerializerKey : public GWISerializerKey {
public:
    // Hashes `name` (may be null: hash 0); the text is not kept.
    explicit GWSdbmSerializerKey(const char* name) : mHash(name) {}
    explicit GWSdbmSerializerKey(GWSdbmHashedString hash) : mHash(hash) {}

    GWSdbmHashedString getHash() const { return mHash; }

    bool equals(const GWISerializerKey* other) const override;
    bool lessthan(const GWISerializerKey* other) const override;
    // The hash in lowercase hexadecimal without prefix or leading zeros ("%x"), made on first use.
    const char* getAsString() const override;

private:
    GWSdbmHashedString mHash;
    mutable std::string mText;
};

}  // namespace gw
