#pragma once
// The reply of a signed request: its header and, for an OAuth token reply, its parameters.

#include <optional>

#include "platform/foundation/Object.h"
#include "platform/http/HTTPURLResponse.h"
#include "sdk/kernel/URLRequestParameter.h"

namespace gw {

class OAuthURLResponse : public Object {
public:
    // The reply header, or null before one arrived; callers read its status code.
    Ref<HTTPURLResponse> urlResponse;
    // The parameters of an OAuth token reply ("oauth..."), else nothing.
    std::optional<URLRequestParameter::Dictionary> oauthParameters;

    int statusCode() const { return urlResponse ? urlResponse->statusCode() : 0; }
};

}  // namespace gw
