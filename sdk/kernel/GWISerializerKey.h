#pragma once
// The key of one serialized value or scope. Each serializer decides what a key is (GWISerializer::
// createKey): the text itself, or the SDBM hash of the text.

#include "sdk/kernel/GWSmartObject.h"

namespace gw {

class GWISerializerKey : public GWSmartObject {
public:
    // True when both keys name the same thing. Keys of different kinds are never equal.
    virtual bool equals(const GWISerializerKey* other) const = 0;
    // A strict order among keys of one kind.
    virtual bool lessthan(const GWISerializerKey* other) const = 0;
    // The key as text; valid while the key lives.
    virtual const char* getAsString() const = 0;
};

}  // namespace gw
