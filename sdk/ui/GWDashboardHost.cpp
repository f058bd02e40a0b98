/*
 * Answers the dashboard's questions about screen, approval and device from the platform and the
 * core's host, and sends page actions through the provider. performAction puts a ProviderReply
 * between the provider and the caller's two delegates, so a finished request passes through
 * untouched while a failed one is turned into a GWRequestFailure. The geometry methods call one
 * another virtually: a host that overrides dashboardOrientation also changes isInLandscapeMode and
 * dashboardBounds as implemented here.
 */
#include "sdk/ui/GWDashboardHost.h"

#include "platform/foundation/Device.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"
#include "sdk/kernel/OAuthURLResponse.h"

namespace gw {
namespace {

// Hands the provider's finished request on: as it is on success, as a GWRequestFailure on failure.
class ProviderReply : public Object, public GWCallbackable {
public:
    ProviderReply(const GWDelegate& success, const GWDelegate& failure) : mSuccess(success), mFailure(failure) {}

    void succeeded(Object* loader) { mSuccess.invoke(loader); }
    void failed(Object* result) {
        auto* loader = dynamic_cast<OAuthAPIRequestLoader*>(result);
        auto failure = make<GWRequestFailure>();
        // A result that is not an OAuthAPIRequestLoader, null included, skips this block and still
        // reaches the caller as a GWRequestFailure, with empty texts and code 0.
        if (loader) {
            failure->replyData = loader->data();
            // An error on the loader supplies the text, code and player message. Without one the
            // HTTP status tells the failure: a 500 reply gives domain "HTTP" and code 500, and a
            // loader with no response gives code 0.
            if (loader->error()) {
                const URLError& error = *loader->error();
                // The platform's words for the error, as the request road shows them.
                failure->errorDescription = error.localizedDescription();
                failure->errorDomain = "URLErrorDomain";
                failure->errorCode = GWActionRequest::errorCodeFor(error);
                failure->playerMessage = GWActionRequest::playerMessageFor(error);
            } else {
                failure->errorDescription = "The server refused the request.";
                failure->errorDomain = "HTTP";
                failure->errorCode = loader->oauthResponse() ? loader->oauthResponse()->statusCode() : 0;
                failure->playerMessage = GWActionRequest::kTryAgainMessage;
            }
        }
        mFailure.invoke(failure);
    }

private:
    GWDelegate mSuccess, mFailure;
};

}  // namespace

bool GWDashboardHost::isLargeScreen() const { return Application::screenSize().width >= 768; }

bool GWDashboardHost::isInLandscapeMode() const { return isLargeScreen() || isLandscape(dashboardOrientation()); }

InterfaceOrientation GWDashboardHost::dashboardOrientation() const {
    return Application::shared().statusBarOrientation();
}

Rect GWDashboardHost::dashboardBounds() const {
    Size s = Application::screenSize();
    // The screen size is read as portrait, so landscape swaps the sides: width 320 and height 480
    // become a 480 × 320 rectangle.
    if (isLandscape(dashboardOrientation())) return Rect(0, 0, s.height, s.width);
    return Rect(0, 0, s.width, s.height);
}

bool GWDashboardHost::hasUserApprovedWeave() const { return GWCoreHost::current().hasUserApprovedWeave(); }

void GWDashboardHost::performAction(const std::string& action, const GWHttpNestedQueryStringWriter& parameters,
                                    const std::string& httpMethod, const GWDelegate& success, const GWDelegate& failure,
                                    int requestType, const std::string& noticeText, bool requiringAuthentication) {
    GWProvider* provider = GWCoreHost::current().provider();
    if (!provider) {
        failure.invoke();
        return;
    }
    // The two delegates made from this adapter retain it, so it outlives this call for as long as
    // the provider holds either of them.
    auto reply = make<ProviderReply>(success, failure);
    Ref<GWNotificationData> notice = noticeText.empty() ? nullptr : GWNotificationData::foreGroundDataWithText(noticeText);
    Ref<GWRequestHandle> handle = provider->performAction(
        action, parameters.getQueryParametersAsURLRequestParameters(), httpMethod, GWDelegate(reply, &ProviderReply::succeeded),
        GWDelegate(reply, &ProviderReply::failed), requestType, notice.get(), requiringAuthentication);
    // A refused action never calls back: the caller hears of it now.
    if (!handle) failure.invoke();
}

GWPointer<GWHttpService> GWDashboardHost::createHttpService() { return GWProvider::createHttpService(); }

std::string GWDashboardHost::deviceIdentifier() const { return Device::deviceId(); }

GWDashboardHost& GWDashboardHost::current() {
    static GWDashboardHost platformDefault;
    return installedOr(platformDefault);
}

}  // namespace gw
