#pragma once
// One dispatched server call of the provider. It decides how the call starts (at once, under a
// background banner, or not before the player has logged in) and intercepts the call's failure to
// turn HTTP status codes and connection errors into the SDK's error screens and special flows
// (upgrade required, extended credentials, server maintenance) before the caller hears of it.
//
// Request types:
//   0  loaded at once; full failure handling
//   1, 2  loaded under a background banner; full failure handling
//   3  loaded at once; the failure goes straight to the caller
// While the dashboard covers the game every type loads at once without a banner. A request of any
// other type is refused: it is not loaded, and its caller's failure delegate runs.
//
// Every request that the provider handed out ends in exactly one of the caller's delegates, also a
// request that the login flow gives up on (abandonInLightOfASeriousError) or that is refused for its
// type: those run the failure delegate on the next turn of the main run loop, after leaving the
// provider's pending list. (A request that ended in neither would leave its caller waiting for ever: a
// page with its loading view up for good, a service whose next request waits on this one.) The one
// exception is a 430 reply: the caller hears the failure, and when the player then gives the
// credentials asked for, the flow dispatches the request again and the caller hears its outcome too.
// Main thread only.

#include <cstdint>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/http/URLConnection.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWDelegateChained.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"

namespace gw {

class GWNotificationData;

class GWActionRequest : public Object, public GWCallbackable {
public:
    // Messages of the failure table, as the player reads them.
    static constexpr const char* kUnknownErrorMessage = "An unknown error has occurred. Please try again.";
    static constexpr const char* kTryAgainMessage = "Please try your request again in a few moments.";
    static constexpr const char* kOfflineMessage =
        "You're offline! Gameweave couldn't reach its server. Please check your connection and try again in a few "
        "moments.";

    // A request for `loader` (retained; not null), whose failure delegate is replaced by this request's
    // failure handling, followed by the previous one. `notice` may be null (retained).
    static Ref<GWActionRequest> actionRequestWithLoader(const Ref<OAuthAPIRequestLoader>& loader, int32_t requestType,
                                                        GWNotificationData* notice, bool requiringAuthentication);
    GWActionRequest(const Ref<OAuthAPIRequestLoader>& loader, int32_t requestType, GWNotificationData* notice,
                    bool requiringAuthentication);
    ~GWActionRequest() override;

    // Starts the call, then lets the loader go (the provider's pending list and the connection keep
    // it). A request that needs a logged-in player while the server is reachable and nobody is logged
    // in goes to the host's login flow instead, holding its loader. Nothing happens once the loader has
    // been let go (a later dispatch after a 430 restarts it).
    void dispatch();

    bool requiresAuthentication() const { return mRequiresAuthentication; }
    void setRequestDoesNotExpectAuthentication() { mRequiresAuthentication = false; }
    // Whether the last failed reply had status 401.
    bool failedNotAuthorized() const { return mPreviousHttpStatusCode == 401; }
    int32_t previousHttpStatusCode() const { return mPreviousHttpStatusCode; }
    GWNotificationData* notice() const { return mNoticeData.get(); }
    int32_t requestType() const { return mRequestType; }
    // The loader while this request holds it (before dispatch, and again after a 430); else null.
    OAuthAPIRequestLoader* loader() const { return mLoader.get(); }

    // Gives the request up: lets the loader go. A request that never started tells its caller through
    // the failure delegate; one whose failure the caller already heard ends quietly.
    void abandonInLightOfASeriousError();

    // The loader's failure delegate: the failure table, then `next` with the loader, always.
    void _onFailure(Object* loader, GWDelegateChained* next);
    // Acts on the HTTP status of a failed reply; true when the failure has been handled.
    bool _checkAndHandleHttpErrors(OAuthAPIRequestLoader* loader);

    // The platform's error code of a connection failure (-1004 could not connect to host, -1009 not
    // connected to the internet, -1001 timed out, -1011 bad server response, -1103 reply too large,
    // -999 cancelled, -1 unknown); the error screen's account of it: the platform's description, a
    // blank, then "(<domain>[<code>])"; and the words a page that tells its own failures may use:
    // kOfflineMessage when the network or the server cannot be reached (-1009, -1004), else
    // kTryAgainMessage.
    static int32_t errorCodeFor(const URLError& error);
    static std::string errorMessageFor(const URLError& error);
    static const char* playerMessageFor(const URLError& error);
    // Whether `message` tells that the network or the server cannot be reached: kOfflineMessage, or
    // the error screen's account of a -1009 or -1004 failure.
    static bool isUnreachableMessage(const std::string& message);

    std::string className() const override { return "GWActionRequest"; }

private:
    void start();
    void refuse();

    Ref<OAuthAPIRequestLoader> mLoader;  // until started or abandoned
    int32_t mRequestType;
    Ref<GWNotificationData> mNoticeData;
    int32_t mPreviousHttpStatusCode = 0;
    bool mRequiresAuthentication;
    GWDelegate mNextFailure;        // the loader's failure delegate before this request wrapped it
    bool mCallerHeard = false;      // the failure path has run once for this request
};

}  // namespace gw
