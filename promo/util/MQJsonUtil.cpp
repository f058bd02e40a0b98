/*
 * Wraps the JSON parser and writer so that a failure is logged and returned as nullopt, and
 * formats the client's log lines.
 */
#include "promo/util/MQJsonUtil.h"

#include "platform/foundation/Log.h"
#include "promo/json/MQ_JsonParser.h"
#include "promo/json/MQ_JsonWriter.h"
#include "promo/util/MQClientConstants.h"

namespace gw {

void mqLog(char level, const std::string& message) {
    logLine("[Marquee-" + std::string(kMQClientVersion) + ":" + std::string(1, level) + "] " + message);
}

std::optional<Value> MQJsonUtil::decode(std::string_view text) {
    // The parser outlives the call to it because its error trace is read after a failure.
    MQ_JsonParser parser;
    std::optional<Value> v = parser.fragmentWithString(text);
    if (!v) mqLog('W', "+decode failed. Error trace is: " + parser.errorTraceDescription());
    return v;
}

std::optional<std::string> MQJsonUtil::encode(const std::optional<Value>& value) {
    // An absent value is not a failure: it yields the text "null", not nullopt.
    if (!value) return std::string("null");
    MQ_JsonWriter writer;
    std::optional<std::string> s = writer.stringWithFragment(*value);
    if (!s) mqLog('W', "+encode failed. Error trace is: " + writer.errorTraceDescription());
    return s;
}

}  // namespace gw
