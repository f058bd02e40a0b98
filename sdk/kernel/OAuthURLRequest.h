#pragma once
// The description of one REST request that signs itself into a platform URL request: URL, method and
// parameters. Each signing makes a fresh nonce and timestamp and replaces the kept urlRequest.
//
// Signing follows OAuth 1.0 HMAC-SHA1 with the server's own rules, which servers rely on: a binary
// parameter is not signed itself but by a "<name>_signature" parameter holding the signature of its
// length; parameters are sorted by unescaped name, then value; the base string's URL is the request
// URL as written, only "/" being added to a URL without path and query.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/http/URL.h"
#include "platform/http/URLRequest.h"
#include "sdk/kernel/URLRequestParameter.h"

namespace gw {

class OAuthURLRequest : public Object {
public:
    static constexpr const char* kBoundary = "sadf8as9fha3fpaef8ah";

    // What each request reports of the SDK itself; the provider installs the source (GWCoreHost).
    struct ClientSession {
        int sdkVersion = 0;
        std::string sessionId;
    };
    static void setClientSessionSource(std::function<ClientSession()> source);

    // A GET request for `url` with `parameters` (copied), followed by the five client-information
    // parameters (application version and bundle id, SDK version, device locale, session id).
    OAuthURLRequest(URL url, std::vector<Ref<URLRequestParameter>> parameters = {});

    const URL& url() const { return mUrl; }
    const std::string& httpMethod() const { return mHttpMethod; }
    void setHttpMethod(std::string method) { mHttpMethod = std::move(method); }
    const std::vector<Ref<URLRequestParameter>>& parameters() const { return mParameters; }
    void addParameters(const std::vector<Ref<URLRequestParameter>>& parameters);
    // The last signed request, or nothing before the first signing.
    const std::optional<URLRequest>& urlRequest() const { return mUrlRequest; }

    // Signs with `signingKey` by `method` ("HMAC-SHA1" or "PLAINTEXT") over the parameters followed by
    // `extraParameters` (the OAuth parameters) and answers the platform request (also kept). Nothing
    // when the method is not supported. Binary parameters travel only with POST; another method leaves
    // their bytes out (their length signatures still go).
    std::optional<URLRequest> urlRequestSignedWithSecret(const std::string& signingKey, const std::string& method,
                                                         const std::vector<Ref<URLRequestParameter>>& extraParameters = {});

    // The multipart body of `parameters` with the fixed boundary, ending in the end marker and CR LF.
    static std::vector<uint8_t> createMultipartFormContent(const std::vector<Ref<URLRequestParameter>>& parameters);
    static std::string getBoundaryMarkerStart();
    static std::string getBoundaryMarkerEnd();

private:
    URL mUrl;
    std::string mHttpMethod = "GET";
    std::optional<URLRequest> mUrlRequest;
    std::vector<Ref<URLRequestParameter>> mParameters;
};

}  // namespace gw
