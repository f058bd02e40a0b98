/*
 * Renders a text parameter for each way of sending it. The URL, multipart and request-layer forms
 * all read the value through getValueAsString, so nil and empty text come out alike.
 */
#include "sdk/kernel/GWHttpAsciiParameter.h"

namespace gw {

std::string GWHttpAsciiParameter::getAsUrlParameter() const { return getName() + "=" + getValueAsString(); }

void GWHttpAsciiParameter::appendToMultipartFormData(std::vector<uint8_t>& body) const {
    appendText(body, "Content-Disposition: form-data; name=\"");
    appendText(body, getName());
    appendText(body, "\"\r\n\r\n");
    appendText(body, getValueAsString());
    appendText(body, "\r\n");
}

Ref<URLRequestParameter> GWHttpAsciiParameter::getAsURLRequestParameter() const {
    return URLRequestParameter::withValue(getName(), getValueAsString());
}

}  // namespace gw
