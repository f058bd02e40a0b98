#pragma once
// One plain (unsigned) HTTP request against a base URL on the platform's URL connection, with
// optional basic credentials, cookies and a multipart boundary. One object may run several requests
// one after another; the observer may start the next one from its callback. Main thread only.
//
// "PUT" and "DELETE" go out as POST with "?_method=put" / "?_method=delete" after the path. Redirects
// are not followed. A reply body longer than kMaxBodyBytes fails the request: what these requests
// fetch (pictures, cloud-storage objects, challenge data) the servers keep at a few megabytes at most.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/http/HTTPCookieStorage.h"
#include "platform/http/URLConnection.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWHttpRequestObserver.h"

namespace gw {

class GWHttpRequest : public Object, public GWCallbackable, private URLConnectionDelegate {
public:
    static constexpr size_t kMaxBodyBytes = 8u << 20;
    static constexpr double kTimeoutSeconds = 10.0;

    // A new idle request on `baseUrl`. `observer` (may be null) is not retained: its owner clears it
    // (cancelImmediately or changeObserver) before going away. With `cookies`, cookies of the shared
    // store for the base URL go out with each request and those the replies set are stored.
    static Ref<GWHttpRequest> httpRequestWithBase(std::string baseUrl, GWHttpRequestObserver* observer, bool cookies = false);
    GWHttpRequest(std::string baseUrl, GWHttpRequestObserver* observer, bool cookies);
    ~GWHttpRequest() override;

    // Starts `method` on base URL + `path` with `body` (nothing: none). `email` and `password` answer a
    // server's basic-authentication challenge once when both are given; `boundary` makes the body a
    // multipart form. The end reaches the observer later, or at once when the platform refuses the
    // connection (a base URL that is not http or https).
    void startRequestWithPath(const std::string& path, const std::string& method, std::optional<std::vector<uint8_t>> body = std::nullopt,
                              std::optional<std::string> email = std::nullopt, std::optional<std::string> password = std::nullopt,
                              std::optional<std::string> boundary = std::nullopt);
    // No callback follows; a running connection is cancelled and its resources released.
    void cancelImmediately();
    void changeObserver(GWHttpRequestObserver* observer) { mObserver = observer; }

    bool isRequestInProgress() const { return mIsRequestInProgress; }
    const std::string& urlPath() const { return mRequestPath; }
    const std::string& httpMethod() const { return mRequestMethod; }
    const std::string& baseUrl() const { return mBaseUrl; }
    // The reply body so far; valid until the next request starts or resources are released.
    const std::vector<uint8_t>& data() const { return mReceivedData; }
    // The last reply header, or null.
    HTTPURLResponse* getResponse() const { return mHttpResponse.get(); }
    std::optional<std::string> contentType() const;
    std::optional<std::string> contentDisposition() const;

    // `text` with every "<", ">", "[", "]" and "&" replaced by a blank.
    static std::string sanitizeString(std::string text);

    // Cookies of the shared store. `base` is a URL text; a text that is not a URL has no cookies.
    static void addCookies(const std::vector<HTTPCookie>& cookies, const std::string& base);
    static std::vector<HTTPCookie> getCookies(const std::string& base);
    static size_t countCookies(const std::string& base) { return getCookies(base).size(); }
    static bool hasCookies(const std::string& base) { return countCookies(base) > 0; }
    void addCookies(const std::vector<HTTPCookie>& cookies) { addCookies(cookies, mBaseUrl); }
    std::vector<HTTPCookie> getCookies() const { return getCookies(mBaseUrl); }
    size_t countCookies() const { return countCookies(mBaseUrl); }
    bool hasCookies() const { return hasCookies(mBaseUrl); }

private:
    std::optional<URLCredential> connectionDidReceiveAuthenticationChallenge(URLConnection&, int previousFailureCount) override;
    void connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) override;
    void connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override;
    void connectionDidFinishLoading(URLConnection&) override;
    void connectionDidFail(URLConnection&, const URLError&) override;

    // Tells the observer, then releases the resources unless it started another request meanwhile.
    void reportEnd(bool finished);
    void releaseConnectionResources();

    std::string mRequestPath;               // the path sent (after the method rewrite)
    std::string mRequestMethod;             // the method sent
    Ref<HTTPURLResponse> mHttpResponse;     // the last reply header
    std::vector<uint8_t> mReceivedData;     // the reply body
    Ref<URLConnection> mURLConnection;      // the running connection
    std::string mBaseUrl;                   // kept for the object's life
    std::optional<std::string> mPassword, mEmail;  // basic credentials of the running request
    bool mIsRequestInProgress = false;
    GWHttpRequestObserver* mObserver;       // not retained; cleared by cancelImmediately
    bool mHandleCookies;
    uint64_t mGeneration = 0;               // bumped by each start, so an end knows whether another began
};

}  // namespace gw
