#pragma once
// One request parameter: a name with a text value, or with binary data and its data type. The form
// writer makes them; the OAuth layer escapes, signs and sends them. Also the escaping and the
// name=value&... parameter strings of OAuth requests and token replies.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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
    void setBlob(std::optional<std::vector<uint8_t>> blob) { mBlob = std::move(blob); }
    void setBlobDataType(std::optional<std::string> type) { mBlobDataType = std::move(type); }

    // Orders by name, then by value (plain byte comparison of the unescaped texts; no value first).
    bool compare(const URLRequestParameter& other) const;
    // "name=value", both escaped; a parameter without value gives "name=".
    std::string URLEncodedParameterString() const;
    // "<URLRequestParameter: 0x... name=value>".
    std::string description() const;

    using Dictionary = std::map<std::string, std::string>;
    // Each parameter's URLEncodedParameterString in order, joined by "&" ("" for none).
    static std::string parameterStringForParameters(const std::vector<Ref<URLRequestParameter>>& parameters);
    // "key=value" of every entry, escaped, in key order, joined by "&".
    static std::string parameterStringForDictionary(const Dictionary& dictionary);
    static std::vector<Ref<URLRequestParameter>> parametersFromDictionary(const Dictionary& dictionary);
    // The pairs of "name=value&name=value" in text order, scanned a name up to the next "=" and a value
    // up to the next "&" (so "a&b=c" is one name, "a&b"). Values are percent-unescaped (UTF-8; a value
    // that is not a valid escaping stays as written); names are kept as written. A last name with no
    // "=" after it has an empty value.
    static std::vector<Ref<URLRequestParameter>> parametersFromString(std::string_view text);
    // The same as a dictionary; a later name replaces an earlier one.
    static Dictionary parameterDictionaryFromString(std::string_view text);

    // The OAuth percent-encoding of `text`'s UTF-8 bytes: ASCII letters, digits, "-", ".", "_" and "~"
    // stay, every other byte becomes "%" and two upper-case hexadecimal digits.
    static std::string stringByAddingURIPercentEscapesUsingEncoding(std::string_view text);

private:
    std::string mName;
    std::optional<std::string> mValue;
    std::optional<std::vector<uint8_t>> mBlob;
    std::optional<std::string> mBlobDataType;
};

}  // namespace gw
