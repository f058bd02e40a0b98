#pragma once
// A key and a value, both retained.

#include <string>

#include "platform/foundation/Object.h"

namespace gw {

class GWKeyValuePair : public Object {
public:
    GWKeyValuePair() = default;
    GWKeyValuePair(std::string key, Ref<Object> value) : key(std::move(key)), value(std::move(value)) {}
    static Ref<GWKeyValuePair> pairWithKey(std::string key, Ref<Object> value) {
        return make<GWKeyValuePair>(std::move(key), std::move(value));
    }

    std::string key;
    Ref<Object> value;  // may be null
};

}  // namespace gw
