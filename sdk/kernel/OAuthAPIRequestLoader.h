#pragma once
// Runs one signed request, asynchronously on the platform's URL connection or synchronously, and
// reports its end through a success and a failure GWDelegate that receive the loader itself. Token
// replies ("oauth_token=...&oauth_token_secret=...") update the shared credential store and are
// announced by notifications (OAuthNotifications.h). Main thread only.
//
// A reply body longer than kMaxReplyBytes fails the load with ResponseTooLarge: the server's replies
// (lists come a page at a time) are far smaller, and what a reply costs once read (its tree of
// elements may take six times its bytes) stays within tens of megabytes.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/http/URLConnection.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/OAuthConnection.h"
#include "sdk/kernel/OAuthCredentialConcreteStore.h"
#include "sdk/kernel/OAuthURLRequest.h"
#include "sdk/kernel/OAuthURLResponse.h"

namespace gw {

class OAuthAPIRequestLoader : public Object, public GWCallbackable, private URLConnectionDelegate {
public:
    static constexpr size_t kMaxReplyBytes = 8u << 20;

    // A loader of `request` (retained; not null).
    explicit OAuthAPIRequestLoader(Ref<OAuthURLRequest> request);
    // A loader of a request for `url` without parameters of its own.
    static Ref<OAuthAPIRequestLoader> withURL(const URL& url);
    ~OAuthAPIRequestLoader() override;

    void setCredentials(Ref<OAuthCredentialConcreteStore> credentials) { mCredentials = std::move(credentials); }
    void setOnSuccess(const GWDelegate& d) { mOnSuccess = d; }
    void setOnFailure(const GWDelegate& d) { mOnFailure = d; }
    // The stored delegates, for wrappers that read and replace them.
    GWDelegate& getOnSuccess() { return mOnSuccess; }
    GWDelegate& getOnFailure() { return mOnFailure; }

    // Sends the request, signed anew. Synchronously (`synchronously`): waits for the reply, interprets
    // it, and calls no delegate. Otherwise returns at once and the delegates hear the end: success for
    // a 2xx reply, failure for any other reply or a connection error. Without a credential store
    // holding a consumer key (a caller error) answers false, logged, with nothing sent and no delegate
    // called. A request that cannot be signed or connected answers false too, and the asynchronous
    // form reports it to the failure delegate.
    bool loadSynchronously(bool synchronously);
    // Stops the load: no delegate is called afterwards.
    void cancel();
    // The signed platform request, without sending it; nothing when it cannot be signed.
    std::optional<URLRequest> getConfiguredRequest();

    const std::vector<uint8_t>& data() const { return mDataBuffer; }
    void forceSetData(std::vector<uint8_t> data);
    // The reply decoded by the charset its header names (UTF-8 by default); nothing when the bytes are
    // not text in that charset.
    const std::optional<std::string>& responseString();
    // The reply holder; null before a reply header arrived.
    OAuthURLResponse* oauthResponse() const { return mOauthResponse.get(); }
    const std::optional<URLError>& error() const { return mError; }
    const Ref<OAuthCredentialConcreteStore>& credentials() const { return mCredentials; }
    OAuthURLRequest* oauthRequest() const { return mOauthRequest.get(); }

    // Reads the reply as an OAuth token reply: a text starting "oauth" fills oauthResponse's
    // parameters; "oauth_problem" posts the error notification; "oauth_token" stores the token as the
    // request token, the access token or the refreshed access token, by what the credentials hold.
    // Anything else is left to the caller. Runs after every load.
    void interpretOAuthReply();

private:
    void connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) override;
    void connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override;
    void connectionDidFinishLoading(URLConnection&) override;
    void connectionDidFail(URLConnection&, const URLError& error) override;

    bool checkCredentials() const;
    // False when the reply's text surely does not start "oauth" (no token reply).
    bool mayBeTokenReply() const;
    OAuthURLResponse& response();
    void releaseConnection();

    Ref<OAuthCredentialConcreteStore> mCredentials;  // shared with the client
    Ref<OAuthURLRequest> mOauthRequest;
    Ref<OAuthURLResponse> mOauthResponse;            // made on first use
    Ref<OAuthConnection> mActiveConnection;          // the running connection, or null
    std::vector<uint8_t> mDataBuffer;
    std::optional<std::optional<std::string>> mDataAsString;  // the decoded reply, once decoded
    std::optional<URLError> mError;
    GWDelegate mOnSuccess;
    GWDelegate mOnFailure;
};

}  // namespace gw
