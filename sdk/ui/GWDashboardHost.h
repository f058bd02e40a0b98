#pragma once
// What the dashboard framework asks of the SDK around it: the screen it runs on, whether the player
// approved Gameweave, and the provider that posts a page's requests. The default host answers from the
// platform and the request road: a 320 × 480 phone screen turned as the status bar is, the approval
// and the provider of the core's host (GWCoreHost), the provider's HTTP services. The facade installs
// its own host when it starts (GWDashboardHost::install) for what only it knows (the dashboard's
// orientation, a large screen, the user service). Main thread only.

#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Application.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/NavigationController.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/kernel/GWInstallable.h"
#include "sdk/kernel/GWPointer.h"

namespace gw {

// What a failed posted action hands its failure delegate: the server's reply body (an "errors" document
// for a refused form) and the request's error.
class GWRequestFailure : public Object {
public:
    std::vector<uint8_t> replyData;
    std::string errorDescription;  // readable text of the error
    std::string errorDomain;       // where it arose ("HTTP", "network", ...)
    int errorCode = 0;             // the HTTP status or the network error's number
    std::string playerMessage;     // what the player reads of it (the request road's words)
};

class GWDashboardHost : public GWInstallable<GWDashboardHost> {
public:
    virtual ~GWDashboardHost() = default;

    // The main screen is at least 768 points wide.
    virtual bool isLargeScreen() const;
    // A large screen, or the dashboard turned to one of the two landscape orientations.
    virtual bool isInLandscapeMode() const;
    // The orientation the dashboard is shown in; pages turn only to it.
    virtual InterfaceOrientation dashboardOrientation() const;
    // The dashboard's bounds in its orientation (480 × 320 in landscape on the phone).
    virtual Rect dashboardBounds() const;
    // The view the dashboard's pages stand in, in the dashboard's orientation; null without a
    // dashboard (the default), when positions are taken in window space.
    virtual View* topLevelView() const { return nullptr; }
    // Whether the player has approved Gameweave (tabs load their "disabled" pages until then).
    virtual bool hasUserApprovedWeave() const;

    // Posts `action` (a path on the Gameweave server) with `parameters` (read before the call returns)
    // through the provider: `success` receives the finished request, `failure` a GWRequestFailure
    // (the reply body and the error) after the request layer's own failure handling. `noticeText` is
    // the banner of request types 1 and 2.
    // Exactly one delegate runs: without a provider, or when the provider refuses the action (the
    // player has not approved the SDK, no server is set), `failure` is invoked at once with null.
    virtual void performAction(const std::string& action, const GWHttpNestedQueryStringWriter& parameters,
                               const std::string& httpMethod, const GWDelegate& success, const GWDelegate& failure,
                               int requestType, const std::string& noticeText, bool requiringAuthentication);

    // A plain HTTP service on the Gameweave server (paths relative to the server), as the provider
    // makes them.
    virtual GWPointer<GWHttpService> createHttpService();

    // The accounts known on this device, as the user service lists them: `success` receives a
    // GWPaginatedSeries of users. The default has no user service: `failure` is invoked with null.
    virtual void findUsersForLocalDevice(const GWDelegate& success, const GWDelegate& failure) {
        (void)success;
        failure.invoke();
    }

    // Closes the dashboard (sliding it out); switches the open dashboard to its offline mode. The
    // default has no dashboard: nothing.
    virtual void dismissDashboard() {}
    virtual void switchToOfflineDashboard() {}

    // Whether `nav` shows (or is about to show) one of the SDK's error pages, which then tells the
    // player of a failure. The default has no error pages: false.
    virtual bool isShowingErrorScreen(NavigationController* nav) const {
        (void)nav;
        return false;
    }

    // The device's unique identifier, sent with the device-account requests.
    virtual std::string deviceIdentifier() const;

    // The host in use: the installed one, else the platform default. Never null.
    static GWDashboardHost& current();
};

}  // namespace gw
