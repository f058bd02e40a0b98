#pragma once
// A text parameter of a form.

#include "sdk/kernel/GWHttpQueryParameter.h"
#include "sdk/kernel/GWISerializer.h"

namespace gw {

class GWHttpAsciiParameter : public GWHttpQueryParameter {
public:
    // `value` may be nil: it is then sent as the empty text.
    GWHttpAsciiParameter(std::string name, GWNullableString value)
        : GWHttpQueryParameter(std::move(name)), mValue(std::move(value)) {}

    const GWNullableString& getValue() const { return mValue; }

    std::string getAsUrlParameter() const override;
    void appendToMultipartFormData(std::vector<uint8_t>& body) const override;
    Ref<URLRequestParameter> getAsURLRequestParameter() const override;
    std::string getValueAsString() const override { return mValue.value_or(std::string()); }

private:
    GWNullableString mValue;
};

}  // namespace gw
