/*
 * Builds URL text for the OAuth layer and tests hosts against domains. The two adding functions
 * parse an existing query into parameters, combine them with the new ones and write the query
 * again, as a list or as a dictionary. domainMatches relies on isIPAddress to keep numeric hosts
 * out of suffix matching.
 */
#include "sdk/kernel/URLAdditions.h"

#include <algorithm>

#include "platform/foundation/Ascii.h"

namespace gw {

std::string absoluteNormalizedString(const URL& url) {
    if (url.path().empty() && (!url.query() || url.query()->empty())) return url.absoluteString() + "/";
    return url.absoluteString();
}

// Repeated names are kept, the query's first: a=1 with an added a=2 gives a=1&a=2.
std::string urlByAddingParameters(const URL& url, const std::vector<Ref<URLRequestParameter>>& parameters) {
    std::vector<Ref<URLRequestParameter>> all;
    if (url.query()) all = URLRequestParameter::parametersFromString(*url.query());
    all.insert(all.end(), parameters.begin(), parameters.end());
    return url.withoutQuery() + "?" + URLRequestParameter::parameterStringForParameters(all);
}

std::string urlByAddingParameterDictionary(const URL& url, const URLRequestParameter::Dictionary& parameters) {
    if (url.query()) {
        URLRequestParameter::Dictionary merged = parameters;
        // Overwriting the copy lets the query win: a=1 in the query with a=2 and b=3 passed gives
        // a=1&b=3.
        for (auto& [k, v] : URLRequestParameter::parameterDictionaryFromString(*url.query())) merged[k] = v;
        return url.withoutQuery() + "?" + URLRequestParameter::parameterStringForDictionary(merged);
    }
    if (parameters.empty()) return url.absoluteString();
    return url.absoluteString() + "?" + URLRequestParameter::parameterStringForDictionary(parameters);
}

bool isIPAddress(std::string_view text) {
    int parts = 0;
    size_t pos = 0;
    for (;;) {
        size_t dot = text.find('.', pos);
        std::string_view part = text.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        // Digits only, of any length (leading zeros count for nothing); an empty part is 0.
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            // Capping at 1000 prevents overflow on long digit runs while staying above the limit:
            // 99999 ends at 1000 and is rejected.
            value = std::min(value * 10 + (c - '0'), 1000);
        }
        if (value > 254) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        pos = dot + 1;
    }
    return parts == 4;
}

bool domainMatches(const URL& url, std::string_view domain) {
    const std::string& host = url.host();
    if (isIPAddress(host)) return host == domain;
    if (host.size() > domain.size()) {
        size_t first = host.find(domain);
        return first != std::string::npos && first + domain.size() == host.size();
    }
    // For ".example.com" and host "example.com" the lengths are 12 and 11. The length test also
    // guarantees that substr(1) is in range.
    return domain.size() == host.size() + 1 && Ascii::equalIgnoringCase(domain.substr(1), host);
}

}  // namespace gw
