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
    // what can be rendered is rendered and the rest is left out.
    static std::string renderTemplate(std::string_view text, const Value& context);
};

}  // namespace gw
