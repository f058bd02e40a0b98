#pragma once
// JSON for the rest of the promotion client: a fresh reader or writer a call, with default settings,
// fragments allowed. Failures are logged (level W) with the whole error trace and answered as nullopt.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace gw {

class MQJsonUtil {
public:
    // Any JSON value; nullopt (and a log line) when `text` is not one.
    static std::optional<Value> decode(std::string_view text);
    // The JSON text of any writable value; nullopt (and a log line) when it is not writable.
    // No value (nullopt) is written "null".
    static std::optional<std::string> encode(const std::optional<Value>& value);
};

// Logs one line of the promotion client: "[Marquee-0.3.4:W] message".
void mqLog(char level, const std::string& message);

}  // namespace gw
