#pragma once
// The SDK's OAuth 1.0 client: holds the credentials (persisting the tokens in the keychain across
// launches), knows the server's base URL and its three token URLs, makes signed request loaders for
// any method path, and refreshes the access token on a repeating timer when the server gives the
// token a lifetime. The provider owns exactly one. Main thread only.
//
// Keychain items: server = host of the base URL, security domain = host of the authentication URL,
// account = the item's name, kind "oaut". Items that earlier builds stored without a security domain
// are still read when none lies under the domain, and deleted with it, so an update keeps the player
// logged in.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SecureStore.h"
#include "platform/http/URL.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"
#include "sdk/kernel/OAuthCredentialConcreteStore.h"

namespace gw {

class OAuthAPI : public Object, public GWCallbackable {
public:
    // Keychain item names.
    static constexpr const char* kConsumerKeyItem = "kOAuthCredentialConsumerKey";
    static constexpr const char* kRequestTokenItem = "oauth_token_request";
    static constexpr const char* kRequestTokenSecretItem = "oauth_token_request_secret";
    static constexpr const char* kAccessTokenItem = "oauth_token_access";
    static constexpr const char* kAccessTokenSecretItem = "oauth_token_access_secret";
    static constexpr const char* kSessionHandleItem = "oauth_session_handle";
    // User default: when the last access token expires, seconds since 2001-01-01 UTC.
    static constexpr const char* kExpiryDateDefault = "OAuthAutomaticTokenRefreshLastExpiryDate";

    // `credentials` holds at least the consumer key and secret. A consumer key other than the one last
    // used deletes the stored tokens; the others are read back from the keychain.
    OAuthAPI(const OAuthCredentialConcreteStore::Dictionary& credentials, URL authenticationURL, URL baseURL);
    OAuthAPI(const OAuthCredentialConcreteStore::Dictionary& credentials, URL baseURL) : OAuthAPI(credentials, baseURL, baseURL) {}
    ~OAuthAPI() override;

    // An unstarted loader for `method` (a path resolved against `url`; nothing: `url` itself, which
    // must then have a path or a query) with `parameters`, `httpMethod` and both delegates. Null, after
    // logging "OAuthNilMethodRequestException", when there is no method and `url` has neither.
    Ref<OAuthAPIRequestLoader> createLoaderForMethod(const std::optional<std::string>& method, const URL& url,
                                                     const std::vector<Ref<URLRequestParameter>>& parameters,
                                                     const std::string& httpMethod, const GWDelegate& onSuccess,
                                                     const GWDelegate& onFailure);
    // The same, started asynchronously; answers the loader (null when refused).
    Ref<OAuthAPIRequestLoader> performMethod(const std::optional<std::string>& method, const URL& url,
                                             const std::vector<Ref<URLRequestParameter>>& parameters, const std::string& httpMethod,
                                             const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // A GET.
    Ref<OAuthAPIRequestLoader> performMethod(const std::optional<std::string>& method, const URL& url,
                                             const std::vector<Ref<URLRequestParameter>>& parameters,
                                             const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // A GET against the base URL with no parameters.
    Ref<OAuthAPIRequestLoader> performMethod(const std::string& method, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // A GET loaded synchronously: the reply bytes, or nothing when it failed.
    std::optional<std::vector<uint8_t>> dataForURL(const URL& url, const std::optional<std::string>& method,
                                                   const std::vector<Ref<URLRequestParameter>>& parameters = {});
    std::optional<std::vector<uint8_t>> dataForMethod(const std::string& method, const std::vector<Ref<URLRequestParameter>>& parameters = {});

    // Clears the request token and returns an unstarted GET loader for the request-token URL.
    Ref<OAuthAPIRequestLoader> createLoaderForRequestToken();
    Ref<OAuthAPIRequestLoader> createLoaderForAccessToken();

    // Sets both and announces them as an access-token reply, which stores them in the keychain; a
    // token of none deletes both items there.
    void setAccessToken(const std::optional<std::string>& token, const std::optional<std::string>& secret);
    std::optional<std::string> getAccessToken() const { return mCredentials->accessToken(); }
    std::optional<std::string> getRequestToken() const { return mCredentials->requestToken(); }
    bool isAuthenticated() const { return getAccessToken().has_value() && !shouldAccessTokenBeRefreshed(); }
    bool shouldAccessTokenBeRefreshed() const { return false; }
    // Deletes the five token items (the consumer-key item stays) and clears them in the store.
    void removeAllCredentials();
    // 0 "PLAINTEXT", 2 "RSA-SHA1", anything else "HMAC-SHA1".
    void setSignatureScheme(int scheme);
    int signatureScheme() const { return mSignatureScheme; }

    // Opens `url`, the page where the player confirms the client's permissions, in the browser.
    void _authenticationRequestForUserPermissionsConfirmationAtURL(const URL& url);
    // Told of data a loader received; nothing is done with it.
    void _performedLoad(Object* /*loader*/, Object* /*data*/) {}

    const Ref<OAuthCredentialConcreteStore>& credentials() const { return mCredentials; }
    // Loaders made afterwards share `store`; a null store is refused (the client keeps its own).
    void setCredentials(Ref<OAuthCredentialConcreteStore> store);
    const URL& baseURL() const { return mBaseURL; }
    void setBaseURL(URL url) { mBaseURL = std::move(url); }
    const URL& authenticationURL() const { return mAuthenticationURL; }
    void setAuthenticationURL(URL url) { mAuthenticationURL = std::move(url); }
    void setRequestTokenURL(std::optional<URL> url) { mOauthRequestTokenURL = std::move(url); }
    void setAuthorizeTokenURL(std::optional<URL> url) { mOauthAuthorizeTokenURL = std::move(url); }
    void setAccessTokenURL(std::optional<URL> url) { mOauthGetAccessTokenURL = std::move(url); }
    const std::optional<URL>& requestTokenURL() const { return mOauthRequestTokenURL; }
    const std::optional<URL>& authorizeTokenURL() const { return mOauthAuthorizeTokenURL; }
    const std::optional<URL>& accessTokenURL() const { return mOauthGetAccessTokenURL; }
    std::vector<Ref<OAuthAPIRequestLoader>>& activeLoaders() { return mActiveLoaders; }
    void setActiveLoaders(std::vector<Ref<OAuthAPIRequestLoader>> loaders) { mActiveLoaders = std::move(loaders); }
    // Kept for the owner and never called; not retained: the owner clears it before it goes away.
    Object* delegate() const { return mDelegate; }
    void setDelegate(Object* delegate) { mDelegate = delegate; }
    Timer* refreshTimer() const { return mRefreshTimer.get(); }
    // The timer the client ticks on; the one it had is left running (the owner invalidates it).
    void setRefreshTimer(Ref<Timer> timer) { mRefreshTimer = std::move(timer); }

    // Keychain access. add: replaces the item (nothing: just deletes it); a refusal is logged as
    // "Failed adding to keychain: %d" and leaves the item absent. find: nothing when absent.
    void addToKeychainUsingName(const std::string& name, const std::optional<std::string>& value);
    std::optional<std::string> findValueFromKeychainUsingName(const std::string& name) const;
    void removeValueFromKeychainUsingName(const std::string& name);

private:
    static void refuseNilMethod(const std::string& url);
    void _invalidateLocalCredentialsIfConsumerKeyHasChanged(const std::string& consumerKey);
    void _requestTokenReceived(const Notification& n);
    void _accessTokenReceived(const Notification& n);
    void _automaticallyRefreshAccessToken();
    void _authenticationRequestForRequestTokenSuccessfulLoad(Object*) {}
    // The keychain's query for the item `name` (the attributes above, without data).
    SecureStore::Key _getKeychainFindQuery(const std::string& name) const;

    Ref<OAuthCredentialConcreteStore> mCredentials;  // owned; shared with every loader
    URL mBaseURL;
    URL mAuthenticationURL;
    std::optional<URL> mOauthRequestTokenURL, mOauthAuthorizeTokenURL, mOauthGetAccessTokenURL;
    int mSignatureScheme = 1;
    std::vector<Ref<OAuthAPIRequestLoader>> mActiveLoaders;  // kept for the owner
    Object* mDelegate = nullptr;                             // kept for the owner; not retained
    Ref<Timer> mRefreshTimer;
};

}  // namespace gw
