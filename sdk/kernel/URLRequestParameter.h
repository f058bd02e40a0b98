#pragma once
// One request parameter: a name with a text value, or with binary data and its data type. The form
// writer makes them; the OAuth layer escapes, signs and sends them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace gw {

class URLRequestParameter : public Object {
public:
    // A text parameter.
    URLRequestParameter(std::string name, std::string value) : mName(std::move(name)), mValue(std::move(value)) {}
    // A binary parameter (a file part of a multipart body).
    URLRequestParameter(std::string name, std::vector<uint8_t> blob, std::string blobDataType)
        : mName(std::move(name)), mBlob(std::move(blob)), mBlobDataType(std::move(blobDataType)) {}

    static Ref<URLRequestParameter> withValue(std::string name, std::string value) {
        return make<URLRequestParameter>(std::move(name), std::move(value));
    }
    static Ref<URLRequestParameter> withBlob(std::string name, std::vector<uint8_t> blob, std::string dataType) {
        return make<URLRequestParameter>(std::move(name), std::move(blob), std::move(dataType));
    }

    const std::string& name() const { return mName; }
    // The text; nothing for a binary parameter.
    const std::optional<std::string>& value() const { return mValue; }
    // The bytes and their type; nothing for a text parameter.
    const std::optional<std::vector<uint8_t>>& blob() const { return mBlob; }
    const std::optional<std::string>& blobDataType() const { return mBlobDataType; }
    bool isBinary() const { return mBlob.has_value(); }

    void setName(std::string name) { mName = std::move(name); }
    void setValue(std::optional<std::string> value) { mValue = std::move(value); }

private:
    std::string mName;
    std::optional<std::string> mValue;
    std::optional<std::vector<uint8_t>> mBlob;
    std::optional<std::string> mBlobDataType;
};

}  // namespace gw
