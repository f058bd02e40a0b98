/*
 * Runs the client side of an OAuth token exchange. Every request goes through one factory that
 * fixes the address and hands the loader the shared credential store. Tokens live twice: in that
 * store, which loaders use, and in the keychain, from which the constructor refills the store.
 * Token replies come back as notifications, whose handlers update the keychain, record the expiry
 * and start the refresh timer; the timer then asks for a new token with the session handle. The
 * token URLs are set separately after construction, and requests that need one are refused until
 * then.
 */
#include "sdk/kernel/OAuthAPI.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/foundation/ExternalURLOpener.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "sdk/kernel/OAuthNotifications.h"

namespace gw {
namespace {

// Seconds between 1970-01-01 and the platform's reference date, 2001-01-01 UTC.
constexpr double kReferenceDateOffset = 978307200.0;

// An entry that is not a string counts as none. The handlers below pass that straight to
// addToKeychainUsingName, which then deletes the stored item.
std::optional<std::string> stringEntry(const Value& info, const char* key) {
    const Value& v = info[key];
    if (v.isString()) return v.asString();
    return std::nullopt;
}

}  // namespace

OAuthAPI::OAuthAPI(const OAuthCredentialConcreteStore::Dictionary& credentials, URL authenticationURL, URL baseURL)
    : mBaseURL(std::move(baseURL)), mAuthenticationURL(std::move(authenticationURL)) {
    auto key = credentials.find(kOAuthCredentialConsumerKey);
    // Must come before the tokens are read below, or tokens belonging to another consumer key
    // would be loaded into the new store. A missing consumer key is compared as an empty string.
    _invalidateLocalCredentialsIfConsumerKeyHasChanged(key != credentials.end() ? key->second : std::string());
    mCredentials = make<OAuthCredentialConcreteStore>(credentials);
    // These five calls run even when the keychain has no such item, so the keychain decides and a
    // token passed in `credentials` is not kept.
    mCredentials->setRequestToken(findValueFromKeychainUsingName(kRequestTokenItem));
    mCredentials->setRequestTokenSecret(findValueFromKeychainUsingName(kRequestTokenSecretItem));
    mCredentials->setAccessToken(findValueFromKeychainUsingName(kAccessTokenItem));
    mCredentials->setAccessTokenSecret(findValueFromKeychainUsingName(kAccessTokenSecretItem));
    mCredentials->setSessionHandle(findValueFromKeychainUsingName(kSessionHandleItem));
    mActiveLoaders.reserve(10);
    // Needs mCredentials, since the method name is written into the store.
    setSignatureScheme(1);
    auto& center = NotificationCenter::defaultCenter();
    // The handlers capture a bare `this`; registering them with `this` as owner lets the
    // destructor remove them both in one call.
    center.addObserver(OAuthNotificationRequestTokenReceived, nullptr, [this](const Notification& n) { _requestTokenReceived(n); }, this);
    center.addObserver(OAuthNotificationAccessTokenReceived, nullptr, [this](const Notification& n) { _accessTokenReceived(n); }, this);
}

OAuthAPI::~OAuthAPI() {
    NotificationCenter::defaultCenter().removeOwner(this);
    // The timer repeats and its callback also captures `this`, so dropping the reference alone is
    // not enough: the run loop could still fire it after the client is gone.
    if (mRefreshTimer) mRefreshTimer->invalidate();
}

void OAuthAPI::_invalidateLocalCredentialsIfConsumerKeyHasChanged(const std::string& consumerKey) {
    auto stored = findValueFromKeychainUsingName(kConsumerKeyItem);
    if (!stored || *stored != consumerKey) {
        // The store does not exist yet: only the keychain is cleared here.
        for (const char* item : {kRequestTokenItem, kRequestTokenSecretItem, kAccessTokenItem, kAccessTokenSecretItem, kSessionHandleItem})
            removeValueFromKeychainUsingName(item);
    }
    // Written even when the key is unchanged. An item found without a security domain is thereby
    // moved under the current one, because adding first removes both forms.
    addToKeychainUsingName(kConsumerKeyItem, consumerKey);
}

// A call with no method on an address with neither path nor query (or on no address at all: a token
// URL the settings did not give) is refused with this line.
void OAuthAPI::refuseNilMethod(const std::string& url) {
    // Only logs; each caller must itself stop and return, with null where it answers a loader.
    logf("OAuthNilMethodRequestException: Nil was passed as the method to be performed on %s", url.c_str());
}

Ref<OAuthAPIRequestLoader> OAuthAPI::createLoaderForMethod(const std::optional<std::string>& method, const URL& url,
                                                           const std::vector<Ref<URLRequestParameter>>& parameters,
                                                           const std::string& httpMethod, const GWDelegate& onSuccess,
                                                           const GWDelegate& onFailure) {
    URL target = url;
    if (method) {
        target = url.resolve(*method);
    } else if (url.path().empty() && !url.query()) {
        refuseNilMethod(url.absoluteString());
        return nullptr;
    }
    auto request = make<OAuthURLRequest>(target, parameters);
    request->setHttpMethod(httpMethod);
    auto loader = make<OAuthAPIRequestLoader>(request);
    // The loader gets the same store object, not a copy, so tokens set later through this client
    // are visible to loaders that already exist.
    loader->setCredentials(mCredentials);
    loader->setOnSuccess(onSuccess);
    loader->setOnFailure(onFailure);
    return loader;
}

Ref<OAuthAPIRequestLoader> OAuthAPI::performMethod(const std::optional<std::string>& method, const URL& url,
                                                   const std::vector<Ref<URLRequestParameter>>& parameters, const std::string& httpMethod,
                                                   const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    auto loader = createLoaderForMethod(method, url, parameters, httpMethod, onSuccess, onFailure);
    if (loader) loader->loadSynchronously(false);
    return loader;
}

Ref<OAuthAPIRequestLoader> OAuthAPI::performMethod(const std::optional<std::string>& method, const URL& url,
                                                   const std::vector<Ref<URLRequestParameter>>& parameters,
                                                   const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    return performMethod(method, url, parameters, "GET", onSuccess, onFailure);
}

Ref<OAuthAPIRequestLoader> OAuthAPI::performMethod(const std::string& method, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    return performMethod(method, mBaseURL, {}, "GET", onSuccess, onFailure);
}

std::optional<std::vector<uint8_t>> OAuthAPI::dataForURL(const URL& url, const std::optional<std::string>& method,
                                                         const std::vector<Ref<URLRequestParameter>>& parameters) {
    auto loader = createLoaderForMethod(method, url, parameters, "GET", {}, {});
    // Nothing is answered in three cases: the call was refused, the load reported failure, or it
    // finished with an error set. No delegates are given because the result is read directly from
    // the loader.
    if (!loader || !loader->loadSynchronously(true) || loader->error()) return std::nullopt;
    return loader->data();
}

std::optional<std::vector<uint8_t>> OAuthAPI::dataForMethod(const std::string& method, const std::vector<Ref<URLRequestParameter>>& parameters) {
    return dataForURL(mBaseURL, method, parameters);
}

Ref<OAuthAPIRequestLoader> OAuthAPI::createLoaderForRequestToken() {
    // Clears the store before the URL check, so the old request token is gone from it even when
    // the call is refused. The keychain items are not touched here.
    mCredentials->setRequestToken(std::nullopt);
    mCredentials->setRequestTokenSecret(std::nullopt);
    if (!mOauthRequestTokenURL) {
        refuseNilMethod("(null)");
        return nullptr;
    }
    return createLoaderForMethod(std::nullopt, *mOauthRequestTokenURL, {}, "GET",
                                 GWDelegate(this, &OAuthAPI::_authenticationRequestForRequestTokenSuccessfulLoad), {});
}

Ref<OAuthAPIRequestLoader> OAuthAPI::createLoaderForAccessToken() {
    if (!mOauthGetAccessTokenURL) {
        refuseNilMethod("(null)");
        return nullptr;
    }
    return createLoaderForMethod(std::nullopt, *mOauthGetAccessTokenURL, {}, "GET", {}, {});
}

// The keychain is updated by _accessTokenReceived, which observes the notification posted here.
// The posted entries hold no session handle and no lifetime, so that handler also deletes the
// handle, records the present moment as the expiry and starts no timer. A secret without a token
// goes into the store but is left out of the notification.
void OAuthAPI::setAccessToken(const std::optional<std::string>& token, const std::optional<std::string>& secret) {
    mCredentials->setAccessToken(token);
    mCredentials->setAccessTokenSecret(secret);
    Value::Dictionary info;
    if (token) {
        info.emplace("oauth_token", Value(*token));
        if (secret) info.emplace("oauth_token_secret", Value(*secret));
    }
    NotificationCenter::defaultCenter().post(OAuthNotificationAccessTokenReceived, nullptr, Value(std::move(info)));
}

void OAuthAPI::removeAllCredentials() {
    // Both places have to be cleared: the store serves the running client, while the keychain
    // would bring the tokens back at the next construction.
    for (const char* item : {kRequestTokenItem, kRequestTokenSecretItem, kAccessTokenItem, kAccessTokenSecretItem, kSessionHandleItem})
        removeValueFromKeychainUsingName(item);
    mCredentials->setRequestToken(std::nullopt);
    mCredentials->setRequestTokenSecret(std::nullopt);
    mCredentials->setAccessToken(std::nullopt);
    mCredentials->setAccessTokenSecret(std::nullopt);
    mCredentials->setSessionHandle(std::nullopt);
}

void OAuthAPI::setSignatureScheme(int scheme) {
    // The number is kept as given, even when it selects the default: after 7, signatureScheme()
    // answers 7 and the store says "HMAC-SHA1".
    mSignatureScheme = scheme;
    mCredentials->setSignatureMethod(scheme == 0 ? "PLAINTEXT" : scheme == 2 ? "RSA-SHA1" : "HMAC-SHA1");
}

void OAuthAPI::_requestTokenReceived(const Notification& n) {
    addToKeychainUsingName(kRequestTokenItem, stringEntry(n.userInfo, "oauth_token"));
    addToKeychainUsingName(kRequestTokenSecretItem, stringEntry(n.userInfo, "oauth_token_secret"));
}

void OAuthAPI::_accessTokenReceived(const Notification& n) {
    // The request token has served its purpose once an access token arrives, so its saved copies
    // go.
    removeValueFromKeychainUsingName(kRequestTokenItem);
    removeValueFromKeychainUsingName(kRequestTokenSecretItem);
    addToKeychainUsingName(kAccessTokenItem, stringEntry(n.userInfo, "oauth_token"));
    addToKeychainUsingName(kAccessTokenSecretItem, stringEntry(n.userInfo, "oauth_token_secret"));
    addToKeychainUsingName(kSessionHandleItem, stringEntry(n.userInfo, "oauth_session_handle"));
    // The loader put the new token in the store but knows nothing of the handle; without it here the
    // automatic refresh would send an empty handle until the next launch read it from the keychain.
    mCredentials->setSessionHandle(stringEntry(n.userInfo, "oauth_session_handle"));
    // The lifetime is read as the platform reads a whole number from text: the leading one, after
    // white space and a sign ("3600.0" and "3600 s" are 3600), 0 when there is none.
    long long lifetime = 0;
    if (auto text = stringEntry(n.userInfo, "oauth_expires_in")) {
        std::string_view digits = *text;
        while (!digits.empty() && std::string_view(" \t\n\v\f\r").find(digits.front()) != std::string_view::npos)
            digits.remove_prefix(1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        constexpr long long kMost = std::numeric_limits<int32_t>::max();  // the platform's number is 32 bits
        for (char c : digits) {
            if (c < '0' || c > '9') break;
            // Capping at every digit keeps the product far inside 64 bits: the largest step is
            // 2147483647 * 10 + 9. A text of "99999999999" therefore ends at 2147483647 instead of
            // overflowing.
            lifetime = std::min(kMost, lifetime * 10 + (c - '0'));
        }
        if (negative) lifetime = -lifetime;
    }
    double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Moves the Unix time to the 2001 epoch and adds the lifetime: 1700000000 with 3600 is stored
    // as 721696400. It is written for every reply; without a lifetime the expiry equals the time
    // of receipt, and a negative one puts it in the past.
    UserDefaults::standard().setDouble(now - kReferenceDateOffset + static_cast<double>(lifetime), kExpiryDateDefault);
    // Only the first positive lifetime sets the interval. The timer repeats, so later replies
    // leave it running as it is while one is held.
    if (!mRefreshTimer && lifetime > 0) {
        mRefreshTimer = RunLoop::current().scheduleTimer(static_cast<double>(lifetime), true,
                                                         [this](Timer&) { _automaticallyRefreshAccessToken(); });
    }
}

void OAuthAPI::_automaticallyRefreshAccessToken() {
    if (!mOauthGetAccessTokenURL) {
        refuseNilMethod("(null)");
        return;
    }
    // Without a session handle the parameter is still sent, with an empty value. No delegates are
    // passed, since a new token is taken up through the access-token notification.
    std::vector<Ref<URLRequestParameter>> parameters{
        URLRequestParameter::withValue("oauth_session_handle", mCredentials->sessionHandle().value_or(""))};
    performMethod(std::nullopt, *mOauthGetAccessTokenURL, parameters, "GET", {}, {});
}

void OAuthAPI::_authenticationRequestForUserPermissionsConfirmationAtURL(const URL& url) {
    ExternalURLOpener::openURL(url.absoluteString());
}

void OAuthAPI::setCredentials(Ref<OAuthCredentialConcreteStore> store) {
    // Refusing null keeps mCredentials set at all times, which the other methods rely on when they
    // use it unchecked. A replacement store is not given the current signature scheme; call
    // setSignatureScheme again if it should have it.
    if (store) mCredentials = std::move(store);
}

SecureStore::Key OAuthAPI::_getKeychainFindQuery(const std::string& name) const {
    // The hosts are read at each call, so changing the base or authentication URL also changes
    // which items are found; those saved under the former hosts are not carried over.
    return SecureStore::Key{mBaseURL.host(), name, "oaut", mAuthenticationURL.host()};
}

void OAuthAPI::addToKeychainUsingName(const std::string& name, const std::optional<std::string>& value) {
    // Removing first clears the form without a domain as well, so if the add below fails, a later
    // find cannot fall back to an outdated value.
    removeValueFromKeychainUsingName(name);
    if (!value) return;
    auto status = SecureStore::standard().addString(_getKeychainFindQuery(name), *value);
    if (status != SecureStore::Status::Success) logf("Failed adding to keychain: %d", SecureStore::code(status));
}

std::optional<std::string> OAuthAPI::findValueFromKeychainUsingName(const std::string& name) const {
    SecureStore::Key key = _getKeychainFindQuery(name);
    // The item under the domain wins when both forms exist.
    if (auto value = SecureStore::standard().findString(key)) return value;
    // Earlier builds of this program stored the items without a security domain. Read only under the
    // domain, they would be lost at the update: the stored consumer key would look absent, the stored
    // tokens would be dropped and the player would find himself logged out. So an item missing under
    // the domain is looked for without one; it stays the player's until replaced.
    key.securityDomain.clear();
    return SecureStore::standard().findString(key);
}

void OAuthAPI::removeValueFromKeychainUsingName(const std::string& name) {
    SecureStore::Key key = _getKeychainFindQuery(name);
    SecureStore::standard().remove(key);
    // The item an earlier build stored without a domain goes too; left behind, the read above would
    // bring a replaced or logged-out token back.
    key.securityDomain.clear();
    SecureStore::standard().remove(key);
}

}  // namespace gw
