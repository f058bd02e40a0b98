/*
 * Runs one HTTP request at a time over a URLConnection and tells an observer how it ended.
 * startRequestWithPath builds the request and creates the connection, whose callbacks store the
 * response, collect the body and end in reportEnd. That notifies the observer first and clears the
 * per-request state afterwards, so response details must be read during the observer's call. A
 * generation counter lets the observer start the next request on the same object from inside that
 * call.
 */
#include "sdk/kernel/GWHttpRequest.h"

#include "platform/foundation/Log.h"
#include "platform/http/NetworkReachability.h"
#include "platform/http/URL.h"

namespace gw {

Ref<GWHttpRequest> GWHttpRequest::httpRequestWithBase(std::string baseUrl, GWHttpRequestObserver* observer, bool cookies) {
    return make<GWHttpRequest>(std::move(baseUrl), observer, cookies);
}

GWHttpRequest::GWHttpRequest(std::string baseUrl, GWHttpRequestObserver* observer, bool cookies)
    : mBaseUrl(std::move(baseUrl)), mObserver(observer), mHandleCookies(cookies) {}

// The connection was given `this` for its callbacks, so it is cancelled before the object goes.
GWHttpRequest::~GWHttpRequest() {
    if (mURLConnection) mURLConnection->cancel();
}

// Starting while a request is running replaces it: the old connection is cancelled and its state
// cleared. The observer may hear of a failure before this method returns, when no connection could
// be created.
void GWHttpRequest::startRequestWithPath(const std::string& path, const std::string& method, std::optional<std::vector<uint8_t>> body,
                                         std::optional<std::string> email, std::optional<std::string> password,
                                         std::optional<std::string> boundary) {
    mIsRequestInProgress = true;
    // Tells a reportEnd still on the stack that its request has been replaced.
    ++mGeneration;
    std::string sentPath = path;
    std::string sentMethod = method;
    // PUT and DELETE travel as POST with the real method in the query: PUT "/users/1" goes out as
    // POST "/users/1?_method=put".
    if (method == "PUT") {
        sentMethod = "POST";
        sentPath += "?_method=put";
    } else if (method == "DELETE") {
        sentMethod = "POST";
        sentPath += "?_method=delete";
    }
    // Avoids a double slash at the join: "base/" and "/a" give "base/a". If neither side has a
    // slash, none is added.
    if (!mBaseUrl.empty() && mBaseUrl.back() == '/' && !sentPath.empty() && sentPath.front() == '/') sentPath.erase(0, 1);

    URLRequest request;
    request.url = mBaseUrl + sentPath;
    request.method = sentMethod;
    if (body) request.body = std::move(*body);
    request.timeoutInterval = kTimeoutSeconds;
    request.shouldHandleCookies = false;  // this layer decides itself, by mHandleCookies
    if (boundary) request.headers.set("Content-Type", "multipart/form-data;boundary=" + *boundary);
    if (mHandleCookies) {
        if (auto base = URL::parse(mBaseUrl)) {
            if (auto header = HTTPCookieStorage::shared().cookieHeaderForURL(*base)) request.headers.set("Cookie", *header);
        }
    }

    // Whatever an earlier request left behind goes before the new one keeps its state.
    if (mURLConnection) mURLConnection->cancel();
    releaseConnectionResources();
    mRequestMethod = sentMethod;
    mRequestPath = sentPath;
    // Must follow the release above, which hides the indicator and would also clear the path,
    // method and credentials set here.
    NetworkActivityIndicator::setVisible(true);
    mEmail = std::move(email);
    mPassword = std::move(password);

    mURLConnection = URLConnection::create(request, this, this);
    if (mURLConnection) {
        mReceivedData.clear();
        return;
    }
    mIsRequestInProgress = false;
    if (mObserver) mObserver->onFailedDownloading(this);
}

// The observer is dropped even when nothing is running. Called from inside the observer's own
// report, this returns early because the flag is already down, and reportEnd does the release.
void GWHttpRequest::cancelImmediately() {
    mObserver = nullptr;
    if (!mIsRequestInProgress) return;
    if (mURLConnection) mURLConnection->cancel();
    mIsRequestInProgress = false;
    releaseConnectionResources();
}

// Empty until a response has arrived, and again once its state is released.
std::optional<std::string> GWHttpRequest::contentType() const {
    return mHttpResponse ? mHttpResponse->allHeaderFields().value("Content-Type") : std::nullopt;
}

std::optional<std::string> GWHttpRequest::contentDisposition() const {
    return mHttpResponse ? mHttpResponse->allHeaderFields().value("Content-Disposition") : std::nullopt;
}

// Each listed character becomes one space, so the length is kept: "a<b>" becomes "a b ".
std::string GWHttpRequest::sanitizeString(std::string text) {
    for (char& c : text)
        if (c == '<' || c == '>' || c == '[' || c == ']' || c == '&') c = ' ';
    return text;
}

// `base` only decides whether anything is stored; the cookies are not matched against it here.
void GWHttpRequest::addCookies(const std::vector<HTTPCookie>& cookies, const std::string& base) {
    if (!URL::parse(base)) return;
    for (const auto& c : cookies) HTTPCookieStorage::shared().setCookie(c);
}

std::vector<HTTPCookie> GWHttpRequest::getCookies(const std::string& base) {
    auto url = URL::parse(base);
    return url ? HTTPCookieStorage::shared().cookiesForURL(*url) : std::vector<HTTPCookie>();
}

// The credentials are offered once. A challenge with a failure count above zero ends the request,
// as does a missing e-mail or password.
std::optional<URLCredential> GWHttpRequest::connectionDidReceiveAuthenticationChallenge(URLConnection& connection, int previousFailureCount) {
    if (previousFailureCount == 0 && mEmail && mPassword) return URLCredential{*mEmail, *mPassword};
    mIsRequestInProgress = false;
    connection.cancel();
    // Reported as any failed end, which then also releases the connection's resources: kept, they
    // would leave the network-activity indicator on with nothing loading (until some other request
    // ended), and the player's e-mail and password held in memory after the request that needed them.
    reportEnd(false);
    return std::nullopt;
}

void GWHttpRequest::connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) {
    if (mHandleCookies) {
        if (auto base = URL::parse(mBaseUrl)) HTTPCookieStorage::shared().setCookiesFromHeaders(response->allHeaderFields(), *base);
    }
    mHttpResponse = response;
    // A further response starts the body afresh, dropping bytes collected under the earlier one.
    mReceivedData.clear();
    // Room for the largest body taken, in address space only: memory is taken as the body fills it,
    // where a buffer doubling as it grew took up to twice the body (the C heap keeps what it let go).
    mReceivedData.reserve(kMaxBodyBytes);
}

void GWHttpRequest::connectionDidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length) {
    // Tested before the bytes are added, so the body never outgrows the room reserved for it;
    // exactly kMaxBodyBytes is still accepted.
    if (mReceivedData.size() + length > kMaxBodyBytes) {
        logf("GWHttpRequest: reply to %s exceeds %zu bytes; request failed", mRequestPath.c_str(), kMaxBodyBytes);
        connection.cancel();
        mIsRequestInProgress = false;
        reportEnd(false);
        return;
    }
    mReceivedData.insert(mReceivedData.end(), bytes, bytes + length);
}

void GWHttpRequest::connectionDidFinishLoading(URLConnection&) {
    mIsRequestInProgress = false;
    // Finishing without a response counts as status 0 and so as a failure; 204 succeeds, 304 and
    // 404 do not.
    int status = mHttpResponse ? mHttpResponse->statusCode() : 0;
    reportEnd(status >= 200 && status <= 299);
}

void GWHttpRequest::connectionDidFail(URLConnection&, const URLError&) {
    mIsRequestInProgress = false;
    reportEnd(false);
}

// Callers lower mIsRequestInProgress first; lowering it afterwards would wipe the flag of a
// request the observer has just started.
void GWHttpRequest::reportEnd(bool finished) {
    Ref<GWHttpRequest> keep(this);  // the observer may drop its last reference during the call
    uint64_t generation = mGeneration;
    if (mObserver) {
        if (finished) {
            mObserver->onFinishedDownloading(this);
        } else {
            mObserver->onFailedDownloading(this);
        }
    }
    // If the observer started another request, the counter has moved on, say from 3 to 4, and the
    // connection and credentials now belong to that one, so they are kept.
    if (generation == mGeneration) releaseConnectionResources();
}

// Dropping the connection does not cancel it here, so callers whose connection may still be
// loading cancel it first. The observer, the generation and the in-progress flag are left alone.
void GWHttpRequest::releaseConnectionResources() {
    NetworkActivityIndicator::setVisible(false);
    mRequestPath.clear();
    mRequestMethod.clear();
    mReceivedData.clear();
    mURLConnection.reset();
    mHttpResponse.reset();
    mEmail.reset();
    mPassword.reset();
}

}  // namespace gw
