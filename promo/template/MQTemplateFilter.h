#pragma once
// A template filter ("[[ value | name args ]]"): turns a value into the value to output.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace gw {

class MQTemplateFilter : public Object {
public:
    // The filter names this object answers to.
    virtual std::vector<std::string> filters() const = 0;
    // The value to output in place of `value` (nullopt: the variable had no value); a filter that does
    // not apply answers `value` unchanged. Answering nullopt outputs nothing.
    virtual std::optional<Value> filterInvoked(std::string_view filter, const std::vector<std::string>& args,
                                               const std::optional<Value>& value) = 0;
};

}  // namespace gw
