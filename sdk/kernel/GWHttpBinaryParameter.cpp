/*
 * Builds a file part from the bytes the memory sink holds at the time of the call. Name "photo"
 * with data type "blob" gives the filename "photo.blob" and content type "blob"; with a null sink
 * the headers still go out, around empty content.
 */
#include "sdk/kernel/GWHttpBinaryParameter.h"

namespace gw {

void GWHttpBinaryParameter::appendToMultipartFormData(std::vector<uint8_t>& body) const {
    appendText(body, "Content-Disposition: form-data; name=\"");
    appendText(body, getName());
    appendText(body, "\"; filename=\"");
    appendText(body, getName());
    appendText(body, ".");
    appendText(body, mDataType);
    appendText(body, "\"\r\nContent-Type: ");
    appendText(body, mDataType);
    appendText(body, "\r\nContent-Transfer-Encoding: binary\r\n\r\n");
    if (mSink) body.insert(body.end(), mSink->getNSData().begin(), mSink->getNSData().end());
    appendText(body, "\r\n");
}

Ref<URLRequestParameter> GWHttpBinaryParameter::getAsURLRequestParameter() const {
    return URLRequestParameter::withBlob(getName(), mSink ? mSink->getNSData() : std::vector<uint8_t>(), mDataType);
}

}  // namespace gw
