#pragma once
// The one way the promotion client renders a template.

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace gw {

class MQTemplating {
public:
    // `text` rendered with `context` (a dictionary) by an engine with the standard markers and
    // filters, the promotion filters and the ICU matcher. Errors in the template are not reported:
    // what can be rendered is rendered and the rest is left out. The engine's limits on loops, work
    // and time are its defaults, so a template from the server cannot hold the caller for long.
    static std::string renderTemplate(std::string_view text, const Value& context);
};

}  // namespace gw
