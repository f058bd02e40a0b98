#include "sdk/kernel/GWHttpAsciiParameter.h"

namespace gw {

namespace {
void append(std::vector<uint8_t>& body, std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }
}  // namespace

std::string GWHttpAsciiParameter::getAsUrlParameter() const { return getName() + "=" + getValueAsString(); }

void GWHttpAsciiParameter::appendToMultipartFormData(std::vector<uint8_t>& body) const {
    append(body, "Content-Disposition: form-data; name=\"");
    append(body, getName());
    append(body, "\"\r\n\r\n");
    append(body, getValueAsString());
    append(body, "\r\n");
}

Ref<URLRequestParameter> GWHttpAsciiParameter::getAsURLRequestParameter() const {
    return URLRequestParameter::withValue(getName(), getValueAsString());
}

}  // namespace gw
