/*
 * Puts itself between a loader and the caller's failure delegate, so that a failure can raise
 * error screens before the caller hears of it. The constructor wraps the delegate; dispatch then
 * hands the request to the login flow, starts the load or refuses it. A failed load comes back
 * through _onFailure, which looks at the HTTP status first, then at the connection error, and then
 * runs the wrapped delegate. mCallerHeard links this path with refuse: both set it, and a new
 * start clears it, so giving a request up later does not report the same failure twice.
 */
#include "sdk/core/requests/GWActionRequest.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/kernel/GWReachability.h"

namespace gw {
namespace {

constexpr const char* kErrorDomain = "URLErrorDomain";

// A missing reachability object counts as unreachable; dispatch then skips the login flow and lets
// the load run.
bool isGameServerReachable() {
    GWReachability* reachability = GWReachability::Instance();
    return reachability && reachability->isGameServerReachable();
}

bool isLoggedIn() {
    GWProvider* provider = GWCoreHost::current().provider();
    return provider && provider->isAuthenticated();
}

}  // namespace

Ref<GWActionRequest> GWActionRequest::actionRequestWithLoader(const Ref<OAuthAPIRequestLoader>& loader, int32_t requestType,
                                                              GWNotificationData* notice, bool requiringAuthentication) {
    return make<GWActionRequest>(loader, requestType, notice, requiringAuthentication);
}

GWActionRequest::GWActionRequest(const Ref<OAuthAPIRequestLoader>& loader, int32_t requestType, GWNotificationData* notice,
                                 bool requiringAuthentication)
    : mLoader(loader), mRequestType(requestType), mNoticeData(notice), mRequiresAuthentication(requiringAuthentication) {
    // The old delegate has to be read before it is replaced. It is also kept apart from the chain
    // because refuse calls it directly, without the error screens of _onFailure.
    mNextFailure = mLoader->getOnFailure();
    mLoader->setOnFailure(GWDelegate(this, &GWActionRequest::_onFailure, mNextFailure));
}

GWActionRequest::~GWActionRequest() = default;

void GWActionRequest::dispatch() {
    if (!mLoader) return;
    GWCoreHost& host = GWCoreHost::current();
    // With the server unreachable the login flow is skipped: the load goes ahead and its failure
    // is reported like any other. On the login path mLoader stays set, which the flow needs to
    // dispatch again or to have the failure reported.
    if (isGameServerReachable() && mRequiresAuthentication && !isLoggedIn()) {
        // The flow logs in and dispatches again, or gives the request up.
        host.launchLoginFlowForRequest(this);
        return;
    }
    // Holds the request until mLoader is reset below, even if another owner lets go of it
    // meanwhile.
    Ref<GWActionRequest> keep(this);
    // Tested before the type, so a type 1 request loads without its banner while the dashboard is
    // up.
    if (host.isShowingFullScreen()) {
        start();
    } else if (mRequestType == 1 || mRequestType == 2) {
        // This path does not go through start, so the flag is cleared here too.
        mCallerHeard = false;
        GWNotification::sharedInstance().showBackgroundNoticeForLoader(mLoader, mNoticeData.get());
    } else if (mRequestType == 0 || mRequestType == 3) {
        start();
    } else {
        logf("GWActionRequest: request type %d is unknown; the request is not sent", mRequestType);
        refuse();
    }
    mLoader.reset();
}

void GWActionRequest::start() {
    // Matters for a request dispatched again after a 430 reply: its first failure set the flag,
    // and the new attempt has an outcome of its own.
    mCallerHeard = false;
    mLoader->loadSynchronously(false);
}

void GWActionRequest::refuse() {
    if (mCallerHeard) return;
    mCallerHeard = true;
    // A request given up before it started (by the login flow, or of an unknown type) still ends in its
    // failure delegate: a caller that never hears of it keeps its loading indicator up and its page
    // waiting for ever (a form stays "submitting" and cannot be sent again, a table keeps loading).
    // Heard on the next turn of the run loop, like any failure, so the caller holds its handle first.
    Ref<OAuthAPIRequestLoader> loader = mLoader;
    // The posted call holds copies of the loader and the delegate and does not use this request,
    // so it still works after the caller of refuse has reset mLoader or the request is gone.
    GWDelegate next = mNextFailure;
    RunLoop::main().post([loader, next] { next.invoke(loader.get()); });
}

void GWActionRequest::abandonInLightOfASeriousError() {
    // Without a loader the call has already been started or given up, so there is nothing to
    // report here.
    if (mLoader) refuse();
    mLoader.reset();
}

void GWActionRequest::_onFailure(Object* object, GWDelegateChained* next) {
    // Both references last until the chained delegate has returned, since it may release the
    // request or the loader.
    Ref<GWActionRequest> keep(this);
    Ref<Object> keepLoader(object);
    auto* loader = dynamic_cast<OAuthAPIRequestLoader*>(object);
    // Set before the status is examined: a 430 flow may abandon the request from inside that
    // check, as the built-in host does, and refuse would otherwise run the caller's delegate a
    // second time.
    mCallerHeard = true;
    // For type 3 the status check is not run at all, so no flow starts and mPreviousHttpStatusCode
    // keeps its old value.
    if (loader && mRequestType != 3 && !_checkAndHandleHttpErrors(loader) && loader->error()) {
        GWCoreHost& host = GWCoreHost::current();
        const int32_t code = errorCodeFor(*loader->error());
        const std::string path = loader->oauthRequest() ? loader->oauthRequest()->url().path() : std::string();
        logf("GWActionRequest: a request failed: %s [%d] (%s)", loader->error()->message.c_str(), code, path.c_str());
        const std::string message = errorMessageFor(*loader->error());
        if (host.isDashboardHubOpen() && (code == -1009 || code == -1004)) {
            host.displayErrorMessageAndOfflineButton(message);
        } else {
            host.displayErrorMessage(message);
        }
    }
    if (next) next->invokeWith(object);
}

// A true result holds back the connection error screen in _onFailure; the caller's delegate runs
// either way.
bool GWActionRequest::_checkAndHandleHttpErrors(OAuthAPIRequestLoader* loader) {
    GWCoreHost& host = GWCoreHost::current();
    const bool errorScreensAllowed = host.areErrorScreensAllowed();
    OAuthURLResponse* response = loader->oauthResponse();
    // Without an HTTP reply the previously recorded status stays as it was.
    if (!response || !response->urlResponse) return false;
    const int status = response->urlResponse->statusCode();
    mPreviousHttpStatusCode = status;
    switch (status) {
        case 401:
            if (!mRequiresAuthentication) return false;
            host.displayErrorMessage(kUnknownErrorMessage);
            return true;
        case 426:
            host.displayUpgradeRequiredErrorMessage(loader->data());
            // When error screens are not allowed the reply counts as unhandled, so _onFailure
            // still shows the loader's error if there is one.
            return errorScreensAllowed;
        case 430: {
            // Held again so that the flow can dispatch the request anew once the player has given
            // the credentials.
            mLoader = Ref<OAuthAPIRequestLoader>(loader);
            host.launchGetExtendedCredentialsFlowForRequest(this, loader->data(), mNoticeData ? mNoticeData->notificationUserData() : nullptr);
            return true;
        }
        case 450:
            host.displayServerMaintenanceNotice(loader->data());
            return errorScreensAllowed;
        // Listed apart from the default so that these two do not bring up its try-again message.
        case 403:
        case 406:
            return false;
        default:
            // A 500 without a loader error gets the try-again message here. With a loader error
            // the result is false and _onFailure shows that error instead, so the player does not
            // get two messages.
            if (status >= 400 && !loader->error()) {
                host.displayErrorMessage(kTryAgainMessage);
                return true;
            }
            return false;
    }
}

int32_t GWActionRequest::errorCodeFor(const URLError& error) {
    switch (error.code) {
        case URLError::CannotConnect: return -1004;
        case URLError::NotConnectedToInternet: return -1009;
        case URLError::TimedOut: return -1001;
        case URLError::BadServerResponse: return -1011;
        case URLError::ResponseTooLarge: return -1103;
        case URLError::Cancelled: return -999;
        case URLError::Unknown: break;
    }
    return -1;
}

// A timeout reads as the description followed by " (URLErrorDomain[-1001])". isUnreachableMessage
// rebuilds this ending, so the two formats must change together.
std::string GWActionRequest::errorMessageFor(const URLError& error) {
    return error.localizedDescription() + " (" + kErrorDomain + "[" + std::to_string(errorCodeFor(error)) + "])";
}

const char* GWActionRequest::playerMessageFor(const URLError& error) {
    const int32_t code = errorCodeFor(error);
    return code == -1009 || code == -1004 ? kOfflineMessage : kTryAgainMessage;
}

bool GWActionRequest::isUnreachableMessage(const std::string& message) {
    if (message == kOfflineMessage) return true;
    for (int32_t code : {-1009, -1004}) {
        const std::string tail = std::string(" (") + kErrorDomain + "[" + std::to_string(code) + "])";
        // The size test keeps the subtraction from wrapping below zero. The tail for -1009 has 24
        // characters, so a message needs at least 25, that is, some description before it.
        if (message.size() > tail.size() && message.compare(message.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}

}  // namespace gw
