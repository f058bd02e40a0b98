#include "sdk/kernel/GWHttpBinaryParameter.h"

namespace gw {

namespace {
void append(std::vector<uint8_t>& body, std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }
}  // namespace

void GWHttpBinaryParameter::appendToMultipartFormData(std::vector<uint8_t>& body) const {
    append(body, "Content-Disposition: form-data; name=\"");
    append(body, getName());
    append(body, "\"; filename=\"");
    append(body, getName());
    append(body, ".");
    append(body, mDataType);
    append(body, "\"\r\nContent-Type: ");
    append(body, mDataType);
    append(body, "\r\nContent-Transfer-Encoding: binary\r\n\r\n");
    if (mSink) body.insert(body.end(), mSink->getData().begin(), mSink->getData().end());
    append(body, "\r\n");
}

Ref<URLRequestParameter> GWHttpBinaryParameter::getAsURLRequestParameter() const {
    return URLRequestParameter::withBlob(getName(), mSink ? mSink->getData() : std::vector<uint8_t>(), mDataType);
}

}  // namespace gw
