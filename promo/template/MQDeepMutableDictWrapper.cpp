#include "promo/template/MQDeepMutableDictWrapper.h"

namespace gw {

// A Value is copied on write at every level: a change made through a copy unshares each container on
// its way down and leaves the original's untouched, so a copy is already a deep mutable copy and
// nothing is walked here.

MQDeepMutableDictWrapper::MQDeepMutableDictWrapper(const Value& dictionary)
    : dict_(dictionary.isDictionary() ? dictionary : Value::dict()) {}

Value MQDeepMutableDictWrapper::deepMutableDictCopy(const Value& dictionary) {
    return dictionary.isDictionary() ? dictionary : Value::dict();
}

Value MQDeepMutableDictWrapper::deepMutableArrayCopy(const Value& array) {
    return array.isArray() ? array : Value::array();
}

Value deepMutableCopy(const Value& value) { return value; }

}  // namespace gw
