#pragma once
// A rendering's own copy of its context: what a template sets while it runs, at any depth, never
// reaches the caller's values or another rendering's.

#include "platform/foundation/Value.h"

namespace gw {

class MQDeepMutableDictWrapper {
public:
    // Wraps `dictionary` (anything else wraps an empty dictionary).
    explicit MQDeepMutableDictWrapper(const Value& dictionary);
    static MQDeepMutableDictWrapper initWithDictionary(const Value& dictionary) { return MQDeepMutableDictWrapper(dictionary); }

    const Value& dict() const { return dict_; }
    // A deep copy of the wrapped dictionary.
    Value deepMutableCopy() const { return deepMutableDictCopy(dict_); }
    // `dictionary` with each value copied as deepMutableCopy copies it.
    static Value deepMutableDictCopy(const Value& dictionary);
    // `array` with each element copied as deepMutableCopy copies it.
    static Value deepMutableArrayCopy(const Value& array);

private:
    Value dict_;
};

// A value's deep mutable copy (an array's or dictionary's nested containers included).
Value deepMutableCopy(const Value& value);

}  // namespace gw
