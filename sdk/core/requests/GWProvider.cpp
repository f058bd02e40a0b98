/*
 * Turns service calls into signed loaders, tracks those under way and drops each when it ends.
 * performAction builds a loader, makes its handle and goes through actionRequestWithLoader, which
 * lists and dispatches it; the token calls join at that step with loaders of their own. Both
 * delegates of a loader lead to _loaderFinished, which removes the entry before the next link
 * runs, while cancelling removes the entry and then stops the loader. The pending list is the
 * state these paths share, and it is matched by loader address.
 */
#include "sdk/core/requests/GWProvider.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/kernel/OAuthURLRequest.h"

namespace gw {
namespace {

// The "server-url" setting, or nothing without settings.
std::optional<std::string> serverUrlText() {
    GWSettings* settings = GWSettings::Instance();
    return settings ? settings->getSetting("server-url") : std::nullopt;
}

// Empty both when the setting is missing and when its text does not parse, so callers have one
// condition to test.
std::optional<URL> serverUrl() {
    auto text = serverUrlText();
    return text ? URL::parse(*text) : std::nullopt;
}

// Where the token URLs point when the SDK starts without usable settings: nowhere that answers, so
// every request fails instead of reaching a stranger.
constexpr const char* kUnusableServerUrl = "http://127.0.0.1:0/";

}  // namespace

Ref<GWProvider> GWProvider::providerWithProductKey(const std::string& productKey, const std::string& productSecret) {
    return make<GWProvider>(productKey, productSecret);
}

GWProvider::GWProvider(const std::string& productKey, const std::string& productSecret) {
    std::optional<URL> base = serverUrl();
    if (!base) {
        logLine("GWProvider: the \"server-url\" setting is missing or not a URL; no request will reach a server");
        base = URL::parse(kUnusableServerUrl);
    }
    // The token paths are appended as plain text with no slash added, so the base has to end in
    // one: a base ending in "/api/" gives "/api/oauth/request_token", while "/api" would give
    // "/apioauth/request_token".
    const std::string text = base->absoluteString();
    mOAuthApi = make<OAuthAPI>(OAuthCredentialConcreteStore::Dictionary{{kOAuthCredentialConsumerKey, productKey},
                                                                        {kOAuthCredentialConsumerSecret, productSecret}},
                               *base);
    mOAuthApi->setRequestTokenURL(URL::parse(text + "oauth/request_token"));
    mOAuthApi->setAuthorizeTokenURL(URL::parse(text + "oauth/authorize"));
    mOAuthApi->setAccessTokenURL(URL::parse(text + "oauth/access_token"));
    // Only capacity, not a limit: a fifth pending loader makes the vector grow.
    mPendingRequests.reserve(4);

    // Every signed request reports the session of the SDK, and every finished kernel request ends the
    // handles that the public API gave out for it.
    OAuthURLRequest::setClientSessionSource([] {
        // The host is asked each time the source is called, not once at installation, so a session
        // id that changes later is picked up.
        GWCoreHost& host = GWCoreHost::current();
        return OAuthURLRequest::ClientSession{host.versionNumber(), host.sessionId()};
    });
    GWRequestHandlesForModule::installCompletionHook();
    // Notices in replies become banners.
    GWNotification::installServerNotificationHandler();
}

GWProvider::~GWProvider() {
    // Cancelling comes first, while the OAuth client that made the loaders still exists; a
    // cancellation may run code that reaches back here.
    destroyAllPendingRequests();
    mOAuthApi.reset();
}

void GWProvider::destroyAllPendingRequests() {
    // A cancelled loader may be the last reference to a delegate target that cancels more requests:
    // empty the list before anything can run.
    std::vector<Ref<OAuthAPIRequestLoader>> pending = std::move(mPendingRequests);
    mPendingRequests.clear();
    for (const auto& loader : pending) loader->cancel();
}

Ref<GWRequestHandle> GWProvider::performAction(const std::string& path,
                                               const std::optional<std::vector<Ref<URLRequestParameter>>>& parameters,
                                               const std::string& httpMethod, const GWDelegate& onSuccess,
                                               const GWDelegate& onFailure, int32_t requestType, GWNotificationData* notice,
                                               bool requiringAuthentication) {
    GWCoreHost& host = GWCoreHost::current();
    if (!host.hasUserApprovedWeave() || host.isDisabled()) return nullptr;

    Ref<OAuthAPIRequestLoader> loader =
        getRequestForAction(path, parameters, httpMethod, onSuccess, onFailure, requestType, notice, requiringAuthentication);
    if (!loader) return nullptr;
    // A handle may outlive the provider: it cancels through the provider only while that exists.
    const OAuthAPIRequestLoader* identity = loader.get();
    // The handle is made before the dispatch. Ending a request marks only handles that already
    // exist, so a loader that finished during the dispatch would otherwise leave its handle open
    // for good.
    Ref<GWRequestHandle> handle = GWRequestHandle::requestHandle(identity, [this, life = weakToken(), identity] {
        if (life.isAlive()) cancelRequest(identity);
    });
    actionRequestWithLoader(loader, requestType, notice, requiringAuthentication);
    return handle;
}

// Nothing is entered in the pending list here. If such a loader finishes without having been
// listed, _loaderFinished finds no entry to erase and still passes it on to the caller's delegate.
Ref<OAuthAPIRequestLoader> GWProvider::getRequestForAction(const std::string& path,
                                                           const std::optional<std::vector<Ref<URLRequestParameter>>>& parameters,
                                                           const std::string& httpMethod, const GWDelegate& onSuccess,
                                                           const GWDelegate& onFailure, int32_t /*requestType*/,
                                                           GWNotificationData* /*notice*/, bool /*requiringAuthentication*/) {
    std::optional<URL> base = serverUrl();
    if (!base) {
        logLine("GWProvider: the \"server-url\" setting is missing or not a URL; the action is not sent");
        return nullptr;
    }
    static const std::vector<Ref<URLRequestParameter>> kNone;
    // Absent parameters and an empty list give the same call. The caller's delegates are not
    // installed directly: each is chained behind _loaderFinished and arrives there as `next`.
    return mOAuthApi->createLoaderForMethod(path, *base, parameters ? *parameters : kNone, httpMethod,
                                            GWDelegate(this, &GWProvider::_loaderFinished, onSuccess),
                                            GWDelegate(this, &GWProvider::_loaderFinished, onFailure));
}

void GWProvider::actionRequestWithLoader(const Ref<OAuthAPIRequestLoader>& loader, int32_t requestType, GWNotificationData* notice,
                                         bool requiringAuthentication) {
    // Takes a reference of its own, so the notice stays alive while a calling thread waits for the
    // main thread to run the block.
    Ref<GWNotificationData> keptNotice(notice);
    performOnMainAndWait([&] {
        // Listed before the dispatch, because a request may be forgotten while it is being
        // dispatched. Added afterwards, its entry would come after the removal and stay in the
        // list.
        mPendingRequests.push_back(loader);
        Ref<GWActionRequest> request =
            GWActionRequest::actionRequestWithLoader(loader, requestType, keptNotice.get(), requiringAuthentication);
        request->dispatch();
    });
}

bool GWProvider::isPending(const OAuthAPIRequestLoader* loader) const {
    return std::any_of(mPendingRequests.begin(), mPendingRequests.end(),
                       [loader](const Ref<OAuthAPIRequestLoader>& p) { return p.get() == loader; });
}

void GWProvider::cancelRequest(const void* request) {
    auto it = std::find_if(mPendingRequests.begin(), mPendingRequests.end(),
                           [request](const Ref<OAuthAPIRequestLoader>& p) { return p.get() == request; });
    if (it == mPendingRequests.end()) return;
    // The list may hold the last reference, so one is taken before the erase, which also
    // invalidates `it`. The entry goes before cancel() runs, so a nested call for the same loader
    // finds nothing and returns.
    Ref<OAuthAPIRequestLoader> loader = *it;
    mPendingRequests.erase(it);
    loader->cancel();
}

void GWProvider::forgetRequest(OAuthAPIRequestLoader* loader) {
    // Keeps the loader alive past the erase, since its address is still needed to find the
    // handles. Calling this twice is harmless: the second call finds neither an entry nor an open
    // handle to change.
    Ref<OAuthAPIRequestLoader> keep(loader);
    std::erase_if(mPendingRequests, [loader](const Ref<OAuthAPIRequestLoader>& p) { return p.get() == loader; });
    GWRequestHandlesForModule::completeRequest(loader);
}

void GWProvider::_loaderFinished(Object* loader, GWDelegateChained* next) {
    // Leaving the pending list may release the loader, yet the next link still receives it, so it
    // is held until this method returns.
    Ref<Object> keep(loader);
    // The bookkeeping comes before the caller's delegate: inside that delegate isPending already
    // answers false and cancelling the handle does nothing. An object of another type skips this
    // step and is only passed on.
    if (auto* finished = dynamic_cast<OAuthAPIRequestLoader*>(loader)) forgetRequest(finished);
    if (next) next->invokeWith(loader);
}

GWPointer<GWHttpService> GWProvider::createHttpService() {
    // Hands over the setting's text unparsed, so unlike an action the service is created even when
    // that text is missing or is not a URL.
    return GWPointer<GWHttpService>(new GWHttpService(serverUrlText().value_or(""), false));
}

void GWProvider::setAccessToken(const std::optional<std::string>& token, const std::optional<std::string>& secret) {
    mOAuthApi->setAccessToken(token, secret);
}

std::optional<std::string> GWProvider::getAccessToken() const { return mOAuthApi->getAccessToken(); }
std::optional<std::string> GWProvider::getRequestToken() const { return mOAuthApi->getRequestToken(); }
bool GWProvider::isAuthenticated() const { return mOAuthApi->isAuthenticated(); }

void GWProvider::destroyLocalCredentials() {
    // The credentials go first, so whatever the host does in response already runs without them.
    mOAuthApi->removeAllCredentials();
    GWCoreHost::current().onLocalCredentialsDestroyed();
}

Ref<GWRequestHandle> GWProvider::loginAndBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken,
                                                                  bool forceCreateAccount,
                                                                  const std::optional<std::string>& userId,
                                                                  const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    return GWCoreHost::current().loginAndBootstrapWithDeviceToken(deviceToken, forceCreateAccount, userId, onSuccess, onFailure);
}

void GWProvider::retrieveRequestToken() { queueTokenLoader(mOAuthApi->createLoaderForRequestToken(), "Starting Authentication"); }

void GWProvider::retrieveAccessToken() { queueTokenLoader(mOAuthApi->createLoaderForAccessToken(), "Finalizing Authentication"); }

void GWProvider::queueTokenLoader(const Ref<OAuthAPIRequestLoader>& loader, const char* noticeText) {
    if (!loader) return;
    // The token reply updates the credentials inside the loader; the loader leaves the pending list
    // when it ends, like every other request. Left there, every login's two finished token loaders
    // (each with its reply and credentials) would stay in the list for the rest of the process: memory
    // that grows with every login and is never given back (a leak).
    loader->setOnSuccess(GWDelegate(this, &GWProvider::_loaderFinished, loader->getOnSuccess()));
    // The delegates the loader already carries are wrapped, not replaced: _loaderFinished calls
    // them as `next`, after the loader has left the list.
    loader->setOnFailure(GWDelegate(this, &GWProvider::_loaderFinished, loader->getOnFailure()));
    Ref<GWNotificationData> notice = GWNotificationData::dataWithText(noticeText, 2, 0);
    // Enters below performAction, so its approval and disabled checks are not made on this path
    // and no handle is created for the caller.
    actionRequestWithLoader(loader, 2, notice.get(), false);
}

}  // namespace gw
