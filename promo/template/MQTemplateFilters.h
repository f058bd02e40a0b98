#pragma once
// The promotion client's own template filters:
//   escape        the value's text made safe for HTML (MQStringUtil::stringByHtmlEscapingString)
//   json_encode   the value as JSON text, "null" when there is no value; nothing when the value
//                 cannot be written as JSON

#include "promo/template/MQTemplateFilter.h"

namespace gw {

class MQTemplateFilters : public MQTemplateFilter {
public:
    std::vector<std::string> filters() const override;
    std::optional<Value> filterInvoked(std::string_view filter, const std::vector<std::string>& args,
                                       const std::optional<Value>& value) override;
};

}  // namespace gw
