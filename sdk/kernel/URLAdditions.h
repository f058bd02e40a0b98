#pragma once
// The OAuth layer's helpers on URLs.

#include <string>
#include <string_view>
#include <vector>

#include "platform/http/URL.h"
#include "sdk/kernel/URLRequestParameter.h"

namespace gw {

// The URL's absolute text; "/" is appended when it has neither path nor query.
std::string absoluteNormalizedString(const URL& url);
// The URL with its query's parameters followed by `parameters`, written behind the text before "?".
std::string urlByAddingParameters(const URL& url, const std::vector<Ref<URLRequestParameter>>& parameters);
// The URL with `parameters` merged into its query (the query's values win); unchanged when there is
// no query and no parameter.
std::string urlByAddingParameterDictionary(const URL& url, const URLRequestParameter::Dictionary& parameters);
// Whether the URL's host lies in `domain`: an IPv4 host equal to it, a host ending in it, or the
// domain written with a leading "." for the host itself (case ignored).
bool domainMatches(const URL& url, std::string_view domain);
// Four "."-separated parts of digits only (an empty part counts as 0), each at most 254.
bool isIPAddress(std::string_view text);

}  // namespace gw
