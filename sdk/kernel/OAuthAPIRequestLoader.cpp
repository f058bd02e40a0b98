#include "sdk/kernel/OAuthAPIRequestLoader.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextCodec.h"
#include "sdk/kernel/GWRequestCompletion.h"
#include "sdk/kernel/GWStringUtility.h"
#include "sdk/kernel/OAuthNotifications.h"
#include "sdk/kernel/URLResponseEncoding.h"

namespace gw {
namespace {

Value userInfoOf(const URLRequestParameter::Dictionary& dictionary) {
    Value::Dictionary out;
    for (const auto& [k, v] : dictionary) out.emplace(k, Value(v));
    return Value(std::move(out));
}

void post(const char* name, const URLRequestParameter::Dictionary* info = nullptr) {
    NotificationCenter::defaultCenter().post(name, nullptr, info ? userInfoOf(*info) : Value());
}

}  // namespace

OAuthAPIRequestLoader::OAuthAPIRequestLoader(Ref<OAuthURLRequest> request) : mOauthRequest(std::move(request)) {}

Ref<OAuthAPIRequestLoader> OAuthAPIRequestLoader::withURL(const URL& url) {
    return make<OAuthAPIRequestLoader>(make<OAuthURLRequest>(url));
}

OAuthAPIRequestLoader::~OAuthAPIRequestLoader() {
    // Cancelled first, as any loader that goes: a handle that still names the loader (by its address
    // alone) learns that the request is over, and then drops it.
    cancel();
}

bool OAuthAPIRequestLoader::checkCredentials() const {
    if (!mCredentials) {
        logLine("Unable to load without valid credentials");
        return false;
    }
    if (!mCredentials->consumerKey()) {
        logLine("Unable to load, credentials contain no consumer key");
        return false;
    }
    return true;
}

OAuthURLResponse& OAuthAPIRequestLoader::response() {
    if (!mOauthResponse) mOauthResponse = make<OAuthURLResponse>();
    return *mOauthResponse;
}

bool OAuthAPIRequestLoader::loadSynchronously(bool synchronously) {
    mDataBuffer.clear();
    mOauthResponse.reset();
    mDataAsString.reset();
    mError.reset();
    releaseConnection();
    if (!checkCredentials()) return false;

    if (synchronously) {
        URLError error;
        Ref<OAuthURLResponse> reply;
        auto body = OAuthConnection::sendSynchronousRequest(*mOauthRequest, mCredentials, &reply, &error, kMaxReplyBytes);
        mOauthResponse = reply;
        if (body) {
            mDataBuffer = std::move(*body);
        } else {
            mError = error;
        }
        interpretOAuthReply();
        return true;
    }
    Ref<OAuthAPIRequestLoader> keep(this);
    mActiveConnection = OAuthConnection::connectionWithRequest(*mOauthRequest, this, this, mCredentials);
    // A request that cannot be signed or connected is reported as a failed connection: with no
    // connection there would be no end to report, and the caller would wait for an answer for ever.
    if (!mActiveConnection) {
        logf("OAuthAPIRequestLoader: cannot send a request to %s", mOauthRequest->url().absoluteString().c_str());
        mError = URLError{URLError::CannotConnect, "the request cannot be sent"};
        post(OAuthNotificationErrorHasOccurred);
        mOnFailure.invoke(this);
        return false;
    }
    return true;
}

void OAuthAPIRequestLoader::cancel() {
    GWRequestCompletion::completeRequest(this);
    releaseConnection();
    mOnSuccess = GWDelegate();
    mOnFailure = GWDelegate();
}

std::optional<URLRequest> OAuthAPIRequestLoader::getConfiguredRequest() {
    if (!checkCredentials()) return std::nullopt;
    return OAuthConnection::configuredRequest(*mOauthRequest, *mCredentials);
}

void OAuthAPIRequestLoader::forceSetData(std::vector<uint8_t> data) {
    mDataBuffer = std::move(data);
    mDataAsString.reset();
}

const std::optional<std::string>& OAuthAPIRequestLoader::responseString() {
    if (!mDataAsString) {
        const HTTPURLResponse* header = mOauthResponse ? mOauthResponse->urlResponse.get() : nullptr;
        mDataAsString = URLResponseEncoding::decode(mDataBuffer, URLResponseEncoding::encoding(header));
    }
    return *mDataAsString;
}

void OAuthAPIRequestLoader::connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& header) {
    response().urlResponse = header;
    // Room for the largest reply taken, in address space only: memory is taken as the body fills it,
    // where a buffer doubling as it grew took up to twice the reply (the C heap keeps what it let go).
    mDataBuffer.reserve(kMaxReplyBytes);
}

void OAuthAPIRequestLoader::connectionDidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length) {
    if (mDataBuffer.size() + length > kMaxReplyBytes) {
        logf("OAuthAPIRequestLoader: reply exceeds %zu bytes; load failed", kMaxReplyBytes);
        std::vector<uint8_t>().swap(mDataBuffer);  // what came of it is of no use
        connection.cancel();
        connectionDidFail(connection, {URLError::ResponseTooLarge, "reply body too large"});
        return;
    }
    mDataBuffer.insert(mDataBuffer.end(), bytes, bytes + length);
}

void OAuthAPIRequestLoader::connectionDidFinishLoading(URLConnection&) {
    Ref<OAuthAPIRequestLoader> keep(this);
    mDataAsString.reset();
    interpretOAuthReply();
    int status = mOauthResponse ? mOauthResponse->statusCode() : 0;
    if (status >= 200 && status <= 299) {
        mOnSuccess.invoke(this);
    } else {
        if (status != GameweaveHttpStatusCodeForbidden) post(OAuthNotificationErrorHasOccurred);
        mOnFailure.invoke(this);
    }
    releaseConnection();
}

void OAuthAPIRequestLoader::connectionDidFail(URLConnection&, const URLError& error) {
    Ref<OAuthAPIRequestLoader> keep(this);
    mError = error;
    post(OAuthNotificationErrorHasOccurred);
    mOnFailure.invoke(this);
    releaseConnection();
}

void OAuthAPIRequestLoader::releaseConnection() {
    if (mActiveConnection) mActiveConnection->cancel();
    mActiveConnection.reset();
}

bool OAuthAPIRequestLoader::mayBeTokenReply() const {
    // The first bytes tell in any character set (at most four bytes a character), so that a large
    // reply, which every load is read as, is not decoded whole to be turned away. A start that does
    // not decode (a character cut at its end) tells nothing.
    constexpr size_t kStart = 32;
    if (mDataBuffer.size() <= kStart) return true;
    const std::vector<uint8_t> start(mDataBuffer.begin(), mDataBuffer.begin() + kStart);
    const HTTPURLResponse* header = mOauthResponse ? mOauthResponse->urlResponse.get() : nullptr;
    const auto text = URLResponseEncoding::decode(start, URLResponseEncoding::encoding(header));
    return !text || text->size() < 6 || text->starts_with("oauth");
}

void OAuthAPIRequestLoader::interpretOAuthReply() {
    if (!mayBeTokenReply()) return;
    const auto& text = responseString();
    if (!text || text->size() <= 5 || !text->starts_with("oauth")) return;
    auto parameters = URLRequestParameter::parameterDictionaryFromString(*text);
    response().oauthParameters = parameters;
    if (text->size() > 13 && text->starts_with("oauth_problem")) {
        post(OAuthNotificationErrorHasOccurred, &parameters);
        return;
    }
    if (text->size() <= 11 || !text->starts_with("oauth_token") || parameters.empty()) return;
    auto token = parameters.find("oauth_token");
    if (token == parameters.end() || !mCredentials) return;
    std::optional<std::string> secret;
    if (auto s = parameters.find("oauth_token_secret"); s != parameters.end()) secret = s->second;

    OAuthCredentialConcreteStore& store = *mCredentials;
    bool hasRequest = store.requestToken().has_value();
    bool hasAccess = store.accessToken().has_value();
    if (!hasRequest && !hasAccess) {
        store.setRequestToken(token->second);
        store.setRequestTokenSecret(secret);
        post(OAuthNotificationRequestTokenReceived, &parameters);
    } else if (hasRequest && !hasAccess) {
        store.setRequestToken(std::nullopt);
        store.setRequestTokenSecret(std::nullopt);
        store.setAccessToken(token->second);
        store.setAccessTokenSecret(secret);
        post(OAuthNotificationAccessTokenReceived, &parameters);
    } else if (hasAccess && !hasRequest) {
        store.setAccessToken(token->second);
        store.setAccessTokenSecret(secret);
        post(OAuthNotificationAccessTokenRefreshed, &parameters);
    }
}

}  // namespace gw
