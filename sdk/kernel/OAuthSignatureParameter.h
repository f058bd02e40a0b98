#pragma once
// The "oauth_signature" parameter of a request, and the signature primitives under it.

#include <string>
#include <string_view>

#include "sdk/kernel/URLRequestParameter.h"

namespace gw {

class OAuthURLRequest;

class OAuthSignatureParameter : public URLRequestParameter {
public:
    // HMAC-SHA1 of `text` under `secret` (both UTF-8), its 20 bytes in Base64 (28 characters).
    static std::string HMAC_SHA1SignatureForText(std::string_view text, std::string_view secret);
    // "METHOD&URL&PARAMETERS" for `request`: its method, then its normalized URL and `parameterString`
    // each escaped (URLRequestParameter::stringByAddingURIPercentEscapesUsingEncoding).
    static std::string signatureBaseStringUsingParameterString(std::string_view parameterString, const OAuthURLRequest& request);
    // The signature of `parameterString` for `request` by `method` ("HMAC-SHA1" or "PLAINTEXT", whose
    // value is the secret itself). Null for any other method, after logging "Unsupported Signature
    // Method" with the reason.
    static Ref<OAuthSignatureParameter> create(std::string_view parameterString, std::string_view secret, const OAuthURLRequest& request,
                                               std::string_view method);

    explicit OAuthSignatureParameter(std::string value) : URLRequestParameter("oauth_signature", std::move(value)) {}
};

}  // namespace gw
