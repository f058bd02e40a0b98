#include "sdk/kernel/GWHttpBinaryParameter.h"

namespace gw {

namespace {
void appendBytes(std::vector<uint8_t>& body, std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }
}  // namespace

void GWHttpBinaryParameter::appendToMultipartFormData(std::vector<uint8_t>& body) const {
    appendBytes(body, "Content-Disposition: form-data; name=\"");
    appendBytes(body, getName());
    appendBytes(body, "\"; filename=\"");
    appendBytes(body, getName());
    appendBytes(body, ".");
    appendBytes(body, mDataType);
    appendBytes(body, "\"\r\nContent-Type: ");
    appendBytes(body, mDataType);
    appendBytes(body, "\r\nContent-Transfer-Encoding: binary\r\n\r\n");
    if (mSink) body.insert(body.end(), mSink->getData().begin(), mSink->getData().end());
    appendBytes(body, "\r\n");
}

Ref<URLRequestParameter> GWHttpBinaryParameter::getAsURLRequestParameter() const {
    return URLRequestParameter::withBlob(getName(), mSink ? mSink->getData() : std::vector<uint8_t>(), mDataType);
}

}  // namespace gw
