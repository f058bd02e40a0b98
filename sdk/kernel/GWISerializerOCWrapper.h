#pragma once
// Carries a serializer where a platform object is required (a user parameter, a dictionary value).

#include "platform/foundation/Object.h"
#include "sdk/kernel/GWISerializer.h"

namespace gw {

class GWISerializerOCWrapper : public Object {
public:
    // `stream` is not held: whoever makes the wrapper keeps the serializer alive while it is used.
    explicit GWISerializerOCWrapper(GWISerializer* stream) : mStream(stream) {}
    GWISerializer* stream() const { return mStream; }
    std::string className() const override { return "GWISerializerOCWrapper"; }

private:
    GWISerializer* mStream;
};

}  // namespace gw
