/*
 * Sends each read to the inner parser and each write to the inner writer, with `allowScalar`
 * choosing between the call that takes a bare scalar and the one that refuses it. The shorter
 * overloads only fix that flag, so failures of either kind meet in takeTrace().
 */
#include "promo/json/MQ_JSON.h"

namespace gw {

void MQ_JSON::setMaxDepth(uint32_t depth) {
    // Three separate limits are kept in step here; the parser and the writer each check nesting
    // against their own.
    MQ_JsonBase::setMaxDepth(depth);
    parser_.setMaxDepth(depth);
    writer_.setMaxDepth(depth);
}

void MQ_JSON::takeTrace(const MQ_JsonBase& from, MQJsonError* error) {
    // However many errors the copied trace holds, this object's observers are told once.
    setErrorTrace(from.errorTrace());
    if (error && !errorTrace().empty()) *error = errorTrace().back();
}

std::optional<Value> MQ_JSON::objectWithString(std::optional<std::string_view> text, bool allowScalar,
                                               MQJsonError* error) {
    std::optional<Value> v = allowScalar ? parser_.fragmentWithString(text) : parser_.objectWithString(text);
    if (!v) takeTrace(parser_, error);
    return v;
}

std::optional<Value> MQ_JSON::objectWithString(std::optional<std::string_view> text, MQJsonError* error) {
    return objectWithString(text, false, error);
}

std::optional<Value> MQ_JSON::fragmentWithString(std::optional<std::string_view> text, MQJsonError* error) {
    return objectWithString(text, true, error);
}

std::optional<std::string> MQ_JSON::stringWithObject(const Value& value, bool allowScalar, MQJsonError* error) {
    std::optional<std::string> s = allowScalar ? writer_.stringWithFragment(value) : writer_.stringWithObject(value);
    if (!s) takeTrace(writer_, error);
    return s;
}

std::optional<std::string> MQ_JSON::stringWithObject(const Value& value, MQJsonError* error) {
    return stringWithObject(value, false, error);
}

std::optional<std::string> MQ_JSON::stringWithFragment(const Value& value, MQJsonError* error) {
    return stringWithObject(value, true, error);
}

}  // namespace gw
