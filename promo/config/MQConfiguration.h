#pragma once
// The settings a game may hand to the promotion client at preload. The client takes them and keeps
// writing its warnings and errors whatever the level: a missed error line costs more than a noisy log.

#include "promo/config/MQLogLevel.h"

namespace gw {

class MQConfiguration {
public:
    // A configuration at the default log level.
    MQConfiguration() = default;
    // The same, in the form the facade's callers use.
    static MQConfiguration configuration() { return MQConfiguration(); }

    MQLogLevel logLevel = MQLogLevel::defaultLogLevel();  // the level asked for
};

}  // namespace gw
