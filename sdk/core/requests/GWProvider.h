#pragma once
// The one gateway between the SDK and its REST server. It owns the OAuth client (the game's product
// key and secret, the server's base URL and token URLs), turns a service action into a signed,
// unstarted request loader, keeps every loader under way in its pending list and dispatches each
// through a GWActionRequest on the main thread. It refuses every action while the player has not
// approved the SDK or the SDK is disabled, and it fronts the OAuth token state.
//
// One provider exists per SDK session; the facade makes it at initialisation and hands it out. The
// pending list has no lock: actions, cancellations and destruction happen on the main thread. An
// action may be requested from another thread: it then waits until the main thread has dispatched
// it.
//
// Delegate chain of one action, outermost first on completion: a banner (types 1 and 2), the action
// request's failure handling, the provider's _loaderFinished (leaves the pending list, ends the
// request's handles), then the caller. Every link passes the loader on.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/core/GWWeakTarget.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWDelegateChained.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/kernel/OAuthAPI.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"

namespace gw {

class GWNotificationData;

class GWProvider : public Object, public GWCallbackable, public GWWeakTarget {
public:
    // A new provider for the game's product key and secret. The "server-url" setting (GWSettings)
    // gives the base URL and the three token URLs, which stay fixed from now on; the base URL of each
    // action is read again when the action is made. Also installs, for the whole SDK, the client
    // session every signed request reports (from GWCoreHost) and the ending of request handles
    // when the kernel's requests finish.
    static Ref<GWProvider> providerWithProductKey(const std::string& productKey, const std::string& productSecret);
    GWProvider(const std::string& productKey, const std::string& productSecret);
    // Destroys every pending request, then the OAuth client.
    ~GWProvider() override;

    // Cancels every pending loader, in list order, and empties the list. No delegate of a cancelled
    // loader runs. Shutdown calls it.
    void destroyAllPendingRequests();

    // Actions ------------------------------------------------------------------------------------------
    // Sends `httpMethod` ("GET", "POST", "PUT", "DELETE") on `path` (relative to "server-url") with
    // `parameters` (nothing: no parameter list) and answers a handle on the request. `onSuccess` and
    // `onFailure` receive the finished loader (its data is the reply body; its response and error tell
    // why it failed) on the main thread, after the request has left the pending list. `requestType`
    // (0-3) and `notice` (may be null; retained) go to the action request.
    // Answers null, and calls nothing, while the player has not approved the SDK or the SDK is
    // disabled, or when no request can be made (no "server-url" setting, a path that is no URL: logged).
    Ref<GWRequestHandle> performAction(const std::string& path,
                                       const std::optional<std::vector<Ref<URLRequestParameter>>>& parameters,
                                       const std::string& httpMethod, const GWDelegate& onSuccess, const GWDelegate& onFailure,
                                       int32_t requestType, GWNotificationData* notice, bool requiringAuthentication = true);

    // The unstarted signed loader of an action, its delegates wrapped in _loaderFinished. Null when the
    // "server-url" setting is missing or no URL can be made of it and `path` (logged). The request
    // type, notice and authentication flag are not used here: they belong to the action request
    // that may send the loader later (a web page only loads its configured request).
    Ref<OAuthAPIRequestLoader> getRequestForAction(const std::string& path,
                                                   const std::optional<std::vector<Ref<URLRequestParameter>>>& parameters,
                                                   const std::string& httpMethod, const GWDelegate& onSuccess,
                                                   const GWDelegate& onFailure, int32_t requestType = 0,
                                                   GWNotificationData* notice = nullptr, bool requiringAuthentication = true);
    // Enters `loader` (not null) in the pending list and dispatches a new action request for it on the
    // main thread, waiting until that is done.
    void actionRequestWithLoader(const Ref<OAuthAPIRequestLoader>& loader, int32_t requestType, GWNotificationData* notice,
                                 bool requiringAuthentication);

    // Cancels `request` when it is a pending loader (by identity) and drops it from the list; no
    // delegate of it runs afterwards. Anything else, or null, changes nothing.
    void cancelRequest(const void* request);

    // Drops `loader` from the pending list without cancelling it and ends its handles. The action
    // request uses it for a request it will never start.
    void forgetRequest(OAuthAPIRequestLoader* loader);

    // A new plain HTTP service on the "server-url" setting (empty without one), cookies off, for plain
    // downloads of server content.
    static GWPointer<GWHttpService> createHttpService();

    // Token state ----------------------------------------------------------------------------------------
    void setAccessToken(const std::optional<std::string>& token, const std::optional<std::string>& secret);
    std::optional<std::string> getAccessToken() const;
    std::optional<std::string> getRequestToken() const;
    bool isAuthenticated() const;
    // Forgets the tokens (and their keychain items), then tells the host that the player is logged out
    // (the Plaza session, the presence connection and the add-ons).
    void destroyLocalCredentials();
    // Logs in: the login exchange (bootstrap) with these arguments, through the SDK (GWCoreHost).
    // Answers the exchange's handle, or null when it could not be sent.
    Ref<GWRequestHandle> loginAndBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken,
                                                          bool forceCreateAccount, const std::optional<std::string>& userId,
                                                          const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // Queue the request-token and access-token loaders as action requests of type 2 with the notices
    // "Starting Authentication" and "Finalizing Authentication" (category 2), not requiring a
    // logged-in player. Their ends update the credentials; they leave the pending list like any other.
    void retrieveRequestToken();
    void retrieveAccessToken();

    // Inspection.
    OAuthAPI& oauthApi() const { return *mOAuthApi; }
    const std::vector<Ref<OAuthAPIRequestLoader>>& pendingRequests() const { return mPendingRequests; }
    bool isPending(const OAuthAPIRequestLoader* loader) const;

    std::string className() const override { return "GWProvider"; }

    // The target of both delegates of every loader: leaves the pending list, ends the handles, then
    // passes the loader on to `next`.
    void _loaderFinished(Object* loader, GWDelegateChained* next);

private:
    void queueTokenLoader(const Ref<OAuthAPIRequestLoader>& loader, const char* noticeText);

    // No reachability observer: a report would change nothing here, and its delegate would keep the
    // provider alive for ever.
    Ref<OAuthAPI> mOAuthApi;                               // owned
    std::vector<Ref<OAuthAPIRequestLoader>> mPendingRequests;  // retained; identity, not equality
};

}  // namespace gw
