#include "promo/template/MQDeepMutableDictWrapper.h"

namespace gw {

MQDeepMutableDictWrapper::MQDeepMutableDictWrapper(const Value& dictionary)
    : dict_(dictionary.isDictionary() ? dictionary : Value::dict()) {}

Value MQDeepMutableDictWrapper::deepMutableDictCopy(const Value& dictionary) {
    Value copy = Value::dict();
    if (!dictionary.isDictionary()) return copy;
    for (const auto& [key, value] : dictionary.dictRef()) copy.set(key.view(), gw::deepMutableCopy(value));
    return copy;
}

Value MQDeepMutableDictWrapper::deepMutableArrayCopy(const Value& array) {
    Value copy = Value::array();
    if (!array.isArray()) return copy;
    for (const Value& element : array.arrayRef()) copy.append(gw::deepMutableCopy(element));
    return copy;
}

Value deepMutableCopy(const Value& value) {
    if (value.isDictionary()) return MQDeepMutableDictWrapper::deepMutableDictCopy(value);
    if (value.isArray()) return MQDeepMutableDictWrapper::deepMutableArrayCopy(value);
    return value;
}

}  // namespace gw
