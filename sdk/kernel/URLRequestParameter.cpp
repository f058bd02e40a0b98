#include "sdk/kernel/URLRequestParameter.h"

#include <cstdio>

#include "platform/foundation/TextCodec.h"
#include "sdk/kernel/GWStringUtility.h"

namespace gw {

bool URLRequestParameter::compare(const URLRequestParameter& other) const {
    if (mName != other.mName) return mName < other.mName;
    return mValue.value_or(std::string()) < other.mValue.value_or(std::string());
}

std::string URLRequestParameter::escape(std::string_view text) { return TextCodec::percentEncode(text); }

std::string URLRequestParameter::URLEncodedParameterString() const {
    return escape(mName) + "=" + (mValue ? escape(*mValue) : std::string());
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
        out += escape(k) + "=" + escape(v);
    }
    return out;
}

std::vector<Ref<URLRequestParameter>> URLRequestParameter::parametersFromDictionary(const Dictionary& dictionary) {
    std::vector<Ref<URLRequestParameter>> out;
    for (const auto& [k, v] : dictionary) out.push_back(withValue(k, v));
    return out;
}

namespace {

template <typename Fn>
void scanPairs(std::string_view text, Fn&& fn) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) amp = text.size();
        std::string_view pair = text.substr(pos, amp - pos);
        pos = amp + 1;
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        std::string_view name = pair.substr(0, eq);
        std::string_view raw = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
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
