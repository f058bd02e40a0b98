#pragma once
// The filters every template engine knows, on the value's text unless said otherwise:
//   uppercase, lowercase, capitalized     Unicode case mapping (capitalized: each word's first
//                                         letter upper case, the rest lower case)
//   date_format: pattern                  a date formatted with a Unicode date pattern ("yyyy-MM-dd")
//                                         in the local time zone
//   color_format: hex                     a colour as "rrggbb"; gw::Value has no colour, so values
//                                         pass through unchanged
// A filter that does not apply answers the value unchanged; no value stays no value.

#include "promo/template/MQTemplateFilter.h"

namespace gw {

class MQTemplateStandardFilters : public MQTemplateFilter {
public:
    std::vector<std::string> filters() const override;
    std::optional<Value> filterInvoked(std::string_view filter, const std::vector<std::string>& args,
                                       const std::optional<Value>& value) override;
};

}  // namespace gw
