#pragma once
// A reader and a writer held together, for code that does both with one set of settings. Each
// operation answers its result, or nullopt after replacing this object's errorTrace() by a copy of the
// inner reader's or writer's trace and, when `error` is given, storing the outermost error there. A
// success leaves this object's trace as it was.

#include <optional>
#include <string>
#include <string_view>

#include "promo/json/MQ_JsonBase.h"
#include "promo/json/MQ_JsonParser.h"
#include "promo/json/MQ_JsonWriter.h"

namespace gw {

class MQ_JSON : public MQ_JsonBase {
public:
    MQ_JSON() = default;

    std::optional<Value> objectWithString(std::optional<std::string_view> text, MQJsonError* error = nullptr);
    std::optional<Value> fragmentWithString(std::optional<std::string_view> text, MQJsonError* error = nullptr);
    std::optional<Value> objectWithString(std::optional<std::string_view> text, bool allowScalar, MQJsonError* error);

    std::optional<std::string> stringWithObject(const Value& value, MQJsonError* error = nullptr);
    std::optional<std::string> stringWithFragment(const Value& value, MQJsonError* error = nullptr);
    std::optional<std::string> stringWithObject(const Value& value, bool allowScalar, MQJsonError* error);

    // Both the reader's and the writer's limit; reading answers the reader's.
    uint32_t maxDepth() const { return parser_.maxDepth(); }
    void setMaxDepth(uint32_t depth);
    bool sortKeys() const { return writer_.sortKeys(); }
    void setSortKeys(bool on) { writer_.setSortKeys(on); }
    bool humanReadable() const { return writer_.humanReadable(); }
    void setHumanReadable(bool on) { writer_.setHumanReadable(on); }

    MQ_JsonParser& jsonParser() { return parser_; }
    MQ_JsonWriter& jsonWriter() { return writer_; }

private:
    void takeTrace(const MQ_JsonBase& from, MQJsonError* error);

    MQ_JsonParser parser_;
    MQ_JsonWriter writer_;
};

}  // namespace gw
