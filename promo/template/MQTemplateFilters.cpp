/*
 * Turns a variable's value into JSON text or HTML-escaped text for the engine to output, and hands
 * it back unchanged under other filter names.
 */
#include "promo/template/MQTemplateFilters.h"

#include "promo/template/MQTemplateEngine.h"
#include "promo/util/MQJsonUtil.h"
#include "promo/util/MQStringUtil.h"

namespace gw {

std::vector<std::string> MQTemplateFilters::filters() const { return {"escape", "json_encode"}; }

std::optional<Value> MQTemplateFilters::filterInvoked(std::string_view filter, const std::vector<std::string>&,
                                                      const std::optional<Value>& value) {
    if (filter == "json_encode") {
        std::optional<std::string> json = MQJsonUtil::encode(value);
        if (!json) return std::nullopt;
        return Value(std::move(*json));
    }
    // With no value there is nothing to escape, so nullopt falls through to the last return.
    if (filter == "escape" && value)
        return Value(MQStringUtil::stringByHtmlEscapingString(MQTemplateEngine::textForValue(*value)));
    return value;
}

}  // namespace gw
