/*
 * Computes the signature of an OAuth request. create picks the method: for HMAC-SHA1 it builds the
 * base string from the request and the parameter string, hashes it with the secret as key and
 * encodes the digest in Base64. For PLAINTEXT the secret itself is the signature.
 */
#include "sdk/kernel/OAuthSignatureParameter.h"

#include "platform/foundation/Log.h"
#include "sdk/kernel/Base64.h"
#include "sdk/kernel/HmacSha1.h"
#include "sdk/kernel/OAuthURLRequest.h"
#include "sdk/kernel/URLAdditions.h"

namespace gw {

std::string OAuthSignatureParameter::HMAC_SHA1SignatureForText(std::string_view text, std::string_view secret) {
    uint8_t digest[20];
    hmac_sha1(reinterpret_cast<const uint8_t*>(text.data()), text.size(), reinterpret_cast<const uint8_t*>(secret.data()),
              secret.size(), digest);
    // A 20-byte digest encodes to 28 Base64 characters, which fit in 32. The size variable passes
    // the capacity in and is then read as the encoded length.
    char encoded[32];
    size_t size = sizeof encoded;
    if (!Base64EncodeData(digest, sizeof digest, encoded, &size)) return {};
    return std::string(encoded, size);
}

std::string OAuthSignatureParameter::signatureBaseStringUsingParameterString(std::string_view parameterString,
                                                                             const OAuthURLRequest& request) {
    // The parameter string is escaped as a whole, so "a=1&b=2" enters as "a%3D1%26b%3D2" and the
    // two plain "&" remain the only separators.
    return request.httpMethod() + "&" +
           URLRequestParameter::stringByAddingURIPercentEscapesUsingEncoding(absoluteNormalizedString(request.url())) + "&" +
           URLRequestParameter::stringByAddingURIPercentEscapesUsingEncoding(parameterString);
}

Ref<OAuthSignatureParameter> OAuthSignatureParameter::create(std::string_view parameterString, std::string_view secret,
                                                             const OAuthURLRequest& request, std::string_view method) {
    if (method == "HMAC-SHA1") {
        return make<OAuthSignatureParameter>(
            HMAC_SHA1SignatureForText(signatureBaseStringUsingParameterString(parameterString, request), secret));
    }
    if (method == "PLAINTEXT") return make<OAuthSignatureParameter>(std::string(secret));
    // The precision argument bounds the print, since a string_view need not end in a zero byte.
    logf("Unsupported Signature Method: The signature method \"%.*s\" is not currently support by OAuthConnection",
         static_cast<int>(method.size()), method.data());
    return nullptr;
}

}  // namespace gw
