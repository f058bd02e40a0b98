/*
 * Compares keys by hash alone; null or a key of another class is neither equal nor greater.
 */
#include "sdk/kernel/GWSdbmSerializerKey.h"

#include <cstdio>

namespace gw {

bool GWSdbmSerializerKey::equals(const GWISerializerKey* other) const {
    auto* o = dynamic_cast<const GWSdbmSerializerKey*>(other);
    return o && o->mHash == mHash;
}

bool GWSdbmSerializerKey::lessthan(const GWISerializerKey* other) const {
    auto* o = dynamic_cast<const GWSdbmSerializerKey*>(other);
    return o && mHash < o->mHash;
}

const char* GWSdbmSerializerKey::getAsString() const {
    if (mText.empty()) {
        // Eight hex digits and the terminator fit exactly; hash 0 gives "0", so the cached text is
        // never empty.
        char buf[9];
        std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(mHash.getHash()));
        mText = buf;
    }
    return mText.c_str();
}

}  // namespace gw
