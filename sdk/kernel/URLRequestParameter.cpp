#include "sdk/kernel/URLRequestParameter.h"

#include <cstdio>

#include "platform/foundation/TextCodec.h"
#include "sdk/kernel/GWStringUtility.h"

namespace gw {

bool URLRequestParameter::compare(const URLRequestParameter& other) const {
    if (mName != other.mName) return mName < other.mName;
    return mValue.value_or(std::string()) < other.mValue.value_or(std::string());
}

std::string URLRequestParameter::stringByAddingURIPercentEscapesUsingEncoding(std::string_view text) {
    return TextCodec::percentEncode(text);
}

std::string URLRequestParameter::URLEncodedParameterString() const {
    return stringByAddingURIPercentEscapesUsingEncoding(mName) + "=" +
           (mValue ? stringByAddingURIPercentEscapesUsingEncoding(*mValue) : std::string());
}

std::string URLRequestParameter::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<URLRequestParameter: " + std::string(address) + " " + URLEncodedParameterString() + ">";
}

std::string URLRequestParameter::parameterStringForParameters(const std::vector<Ref<URLRequestParameter>>& parameters) {
    std::string out;
    for (const auto& p : parameters) {
        if (!out.empty()) out += '&';
        out += p->URLEncodedParameterString();
    }
    return out;
}

std::string URLRequestParameter::parameterStringForDictionary(const Dictionary& dictionary) {
    std::string out;
    for (const auto& [k, v] : dictionary) {
        if (!out.empty()) out += '&';
        out += stringByAddingURIPercentEscapesUsingEncoding(k) + "=" + stringByAddingURIPercentEscapesUsingEncoding(v);
    }
    return out;
}

std::vector<Ref<URLRequestParameter>> URLRequestParameter::parametersFromDictionary(const Dictionary& dictionary) {
    std::vector<Ref<URLRequestParameter>> out;
    for (const auto& [k, v] : dictionary) out.push_back(withValue(k, v));
    return out;
}

namespace {

// Scans the text as the pairs are read: a name up to the next "=" (an "&" on the way belongs to the
// name), the "=", a value up to the next "&", the "&"; again until the text ends. The value is
// percent-unescaped (kept as it stands when it is no valid escape), the name is not. A last name with
// no "=" after it reads with an empty value: the scan would leave its value unset, and an unset value
// would be taken for the one before it.
template <typename Fn>
void scanPairs(std::string_view text, Fn&& fn) {
    size_t pos = 0;
    auto scanUpTo = [&](char stop) {
        size_t end = text.find(stop, pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view scanned = text.substr(pos, end - pos);
        pos = end < text.size() ? end + 1 : end;  // the stop character is skipped
        return scanned;
    };
    while (pos < text.size()) {
        std::string_view name = scanUpTo('=');
        std::string_view raw = scanUpTo('&');
        auto value = GWStringUtility::convertFromValidParameter(raw);
        fn(std::string(name), value ? std::move(*value) : std::string(raw));
    }
}

}  // namespace

std::vector<Ref<URLRequestParameter>> URLRequestParameter::parametersFromString(std::string_view text) {
    std::vector<Ref<URLRequestParameter>> out;
    scanPairs(text, [&](std::string name, std::string value) { out.push_back(withValue(std::move(name), std::move(value))); });
    return out;
}

URLRequestParameter::Dictionary URLRequestParameter::parameterDictionaryFromString(std::string_view text) {
    Dictionary out;
    scanPairs(text, [&](std::string name, std::string value) { out[std::move(name)] = std::move(value); });
    return out;
}

}  // namespace gw
