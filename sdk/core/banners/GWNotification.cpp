/*
 * Decides whether a notice becomes a banner and passes it to the view class that draws it. Text,
 * server, challenge and achievement notices go through admit, which asks, reports and finds the
 * window in one place. A notice that comes with a request repeats those steps itself, because the
 * request has to start whatever the answer is. The default notice is the only state kept between
 * calls: it waits for showDefaultNotice and meanwhile lends its category and type to server
 * notices.
 */
#include "sdk/core/banners/GWNotification.h"

#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/banners/GWAchievementNotificationView.h"
#include "sdk/core/banners/GWChallengeNotificationView.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/banners/GWNotificationDelegate.h"
#include "sdk/core/banners/GWNotificationView.h"
#include "sdk/core/banners/GWReceivedChallengeNotificationData.h"
#include "sdk/core/banners/GWServerNotification.h"
#include "sdk/core/banners/GWServerNotificationView.h"
#include "sdk/core/banners/GWUnlockedAchievementNotificationData.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"

namespace gw {
namespace {

GWCoreHost& host() {
    return GWCoreHost::current();
}

// The notices of server replies are banners from the start of the process: whoever links the
// dispatcher (every request that can carry a notice does) gets them shown.
const bool serverNoticesInstalled = [] {
    GWNotification::installServerNotificationHandler();
    return true;
}();

}  // namespace

GWNotification& GWNotification::sharedInstance() {
    // Allocated and not deleted, so the dispatcher stays usable while other statics are being
    // destroyed at exit.
    static GWNotification* instance = new GWNotification;  // lives for the process
    (void)serverNoticesInstalled;
    return *instance;
}

void GWNotification::installServerNotificationHandler() {
    GWResource::setServerNotificationHandler("GWServerNotification", [](const Ref<GWResource>& notice) {
        // An object of another class, or null, fails the cast and is ignored. The singleton is
        // looked up when a notice arrives, not when the handler is installed.
        if (auto* server = dynamic_cast<GWServerNotification*>(notice.get()))
            GWNotification::sharedInstance().showServerNotification(server);
    });
}

void GWNotification::setDefaultBackgroundNotice(Ref<GWNotificationData> notice, std::string status) {
    mDefaultBackgroundNotice = std::move(notice);
    mDefaultStatus = std::move(status);
}

void GWNotification::clearDefaultNotice() {
    mDefaultBackgroundNotice = nullptr;
    mDefaultStatus.clear();
}

void GWNotification::showDefaultNotice() {
    // The local Ref keeps the notice alive even if a delegate callback replaces or clears the
    // default while it is being shown.
    if (Ref<GWNotificationData> notice = mDefaultBackgroundNotice) showBackgroundNotice(notice.get(), mDefaultStatus);
    clearDefaultNotice();
}

// The order matters to the delegate: a refusal is reported before any window is looked for, and
// notificationWillShow is sent only once a window is found. An allowed notice without a window
// therefore causes neither report.
View* GWNotification::admit(GWNotificationData* notice) {
    if (!allowNotice(notice)) {
        handleDisallowedNotification(notice);
        return nullptr;
    }
    View* window = host().topApplicationWindow();
    if (window) onNotificationWillShow(notice);
    return window;
}

void GWNotification::showBackgroundNotice(GWNotificationData* notice, const std::string& status) {
    // The hub test comes before admit, so the delegate hears nothing of a notice dropped here.
    if (!notice || host().isDashboardHubOpen()) return;
    // Delegate callbacks inside admit could release the caller's last reference, and the text and
    // picture name are still read from the notice afterwards.
    Ref<GWNotificationData> held(notice);
    if (View* window = admit(notice))
        GWNotificationView::showNotificationWithText(notice->notificationText(), notice->imageName(), status, window);
}

void GWNotification::showBackgroundNoticeForLoader(const Ref<OAuthAPIRequestLoader>& request,
                                                   GWNotificationData* notice) {
    if (!request) return;
    Ref<GWNotificationData> held(notice);
    // Without a notice, refused or without a window, the request runs plainly; a refusal is reported
    // once the request is on its way.
    if (notice && !allowNotice(notice)) {
        // The request is started before the delegate is told, so whatever the delegate does in its
        // callback comes after the start.
        request->loadSynchronously(false);
        handleDisallowedNotification(notice);
        return;
    }
    View* window = notice ? host().topApplicationWindow() : nullptr;
    if (!window) {
        request->loadSynchronously(false);
        return;
    }
    // From here the view is given the request and starts it under the banner, so it must not also
    // be started in this method.
    onNotificationWillShow(notice);
    GWNotificationView::showNotificationWithRequest(request, notice->notificationText(), window);
}

// The text comes from the server notice in either case. With a default notice of category 4 and
// type 2 set, the result carries 4 and 2; with none it keeps 8 and 0.
Ref<GWNotificationData> GWNotification::serverNoticeData(GWServerNotification* notice) const {
    auto data = GWNotificationData::dataWithText(notice->text(), 8, 0);
    if (mDefaultBackgroundNotice) {
        data->setNotificationCategory(mDefaultBackgroundNotice->notificationCategory());
        data->setNotificationType(mDefaultBackgroundNotice->notificationType());
    }
    return data;
}

void GWNotification::showServerNotification(GWServerNotification* notice) {
    if (!notice) return;
    Ref<GWServerNotification> held(notice);
    // The data made here serves only the delegate's questions and is released once admit returns,
    // while the banner is built from the server notice itself. A delegate that wants the data
    // later has to retain it.
    if (View* window = admit(serverNoticeData(notice).get()))
        GWServerNotificationView::showServerNotification(notice, window);
}

void GWNotification::showChallengeNotice(Object* challengeToUser) {
    // A null challenge still yields a data object, so the delegate is asked as usual and the
    // banner shows without a challenge.
    auto data = GWReceivedChallengeNotificationData::dataWithChallengeToUser(Ref<Object>(challengeToUser));
    if (View* window = admit(data.get())) GWChallengeNotificationView::showChallengeNotice(data.get(), window);
}

void GWNotification::showAchievementNotice(Object* achievement, double percentComplete) {
    auto data = GWUnlockedAchievementNotificationData::dataWithAchievement(Ref<Object>(achievement), percentComplete);
    if (View* window = admit(data.get())) GWAchievementNotificationView::showAchievementNotice(data.get(), window);
}

// The switched-off test comes first, so the delegate is not asked then, though admit still reports
// the refusal to it.
bool GWNotification::allowNotice(GWNotificationData* notice) {
    if (host().isDisabled()) return false;
    GWNotificationDelegate* delegate = host().notificationDelegate();
    if (delegate && delegate->implements(GWNotificationDelegate::Operation::IsNotificationAllowed))
        return delegate->isGameweaveNotificationAllowed(notice);
    return true;
}

void GWNotification::onNotificationWillShow(GWNotificationData* notice) {
    GWNotificationDelegate* delegate = host().notificationDelegate();
    // Both reports ask implements() first and do nothing when there is no delegate.
    if (delegate && delegate->implements(GWNotificationDelegate::Operation::NotificationWillShow))
        delegate->notificationWillShow(notice);
}

void GWNotification::handleDisallowedNotification(GWNotificationData* notice) {
    GWNotificationDelegate* delegate = host().notificationDelegate();
    if (delegate && delegate->implements(GWNotificationDelegate::Operation::HandleDisallowedNotification))
        delegate->handleDisallowedNotification(notice);
}

}  // namespace gw
