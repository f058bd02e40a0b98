#include "sdk/core/banners/GWNotification.h"

#include "sdk/core/GWResource.h"
#include "sdk/core/banners/GWAchievementNotificationView.h"
#include "sdk/core/banners/GWChallengeNotificationView.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/banners/GWNotificationDelegate.h"
#include "sdk/core/banners/GWNotificationHost.h"
#include "sdk/core/banners/GWNotificationView.h"
#include "sdk/core/banners/GWReceivedChallengeNotificationData.h"
#include "sdk/core/banners/GWServerNotification.h"
#include "sdk/core/banners/GWServerNotificationView.h"
#include "sdk/core/banners/GWUnlockedAchievementNotificationData.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"

namespace gw {
namespace {

GWNotificationHost& host() {
    return GWNotificationHost::current();
}

// The notices of server replies are banners from the start of the process: whoever links the
// dispatcher (every request that can carry a notice does) gets them shown.
const bool serverNoticesInstalled = [] {
    GWNotification::installServerNotificationHandler();
    return true;
}();

}  // namespace

GWNotification& GWNotification::sharedInstance() {
    static GWNotification* instance = new GWNotification;  // lives for the process
    (void)serverNoticesInstalled;
    return *instance;
}

void GWNotification::installServerNotificationHandler() {
    GWResource::setServerNotificationHandler("GWServerNotification", [](const Ref<GWResource>& notice) {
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
    if (Ref<GWNotificationData> notice = mDefaultBackgroundNotice) showBackgroundNotice(notice.get(), mDefaultStatus);
    clearDefaultNotice();
}

void GWNotification::showBackgroundNotice(GWNotificationData* notice, const std::string& status) {
    if (!notice || host().isDashboardHubOpen()) return;
    Ref<GWNotificationData> held(notice);
    if (!allowNotice(notice)) {
        handleDisallowedNotification(notice);
        return;
    }
    View* window = host().topApplicationWindow();
    if (!window) return;
    onNotificationWillShow(notice);
    GWNotificationView::showNotificationWithText(notice->notificationText(), notice->imageName(), status, window);
}

void GWNotification::showBackgroundNoticeForLoader(const Ref<OAuthAPIRequestLoader>& request,
                                                   GWNotificationData* notice) {
    if (!request) return;
    Ref<GWNotificationData> held(notice);
    // A request without a notice runs as if its banner had been refused, without a report.
    if (!notice) {
        request->loadSynchronously(false);
        return;
    }
    if (!allowNotice(notice)) {
        request->loadSynchronously(false);
        handleDisallowedNotification(notice);
        return;
    }
    View* window = host().topApplicationWindow();
    if (!window) {
        request->loadSynchronously(false);
        return;
    }
    onNotificationWillShow(notice);
    GWNotificationView::showNotificationWithRequest(request, notice->notificationText(), window);
}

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
    Ref<GWNotificationData> data = serverNoticeData(notice);
    if (!allowNotice(data.get())) {
        handleDisallowedNotification(data.get());
        return;
    }
    View* window = host().topApplicationWindow();
    if (!window) return;
    onNotificationWillShow(data.get());
    GWServerNotificationView::showServerNotification(notice, window);
}

void GWNotification::showChallengeNotice(Object* challengeToUser) {
    Ref<GWReceivedChallengeNotificationData> data =
        GWReceivedChallengeNotificationData::dataWithChallengeToUser(Ref<Object>(challengeToUser));
    if (!allowNotice(data.get())) {
        handleDisallowedNotification(data.get());
        return;
    }
    View* window = host().topApplicationWindow();
    if (!window) return;
    onNotificationWillShow(data.get());
    GWChallengeNotificationView::showChallengeNotice(data.get(), window);
}

void GWNotification::showAchievementNotice(Object* achievement, double percentComplete) {
    Ref<GWUnlockedAchievementNotificationData> data =
        GWUnlockedAchievementNotificationData::dataWithAchievement(Ref<Object>(achievement), percentComplete);
    if (!allowNotice(data.get())) {
        handleDisallowedNotification(data.get());
        return;
    }
    View* window = host().topApplicationWindow();
    if (!window) return;
    onNotificationWillShow(data.get());
    GWAchievementNotificationView::showAchievementNotice(data.get(), window);
}

bool GWNotification::allowNotice(GWNotificationData* notice) {
    if (host().isDisabled()) return false;
    GWNotificationDelegate* delegate = host().notificationDelegate();
    if (delegate && delegate->implements(GWNotificationDelegate::Operation::IsNotificationAllowed))
        return delegate->isGameweaveNotificationAllowed(notice);
    return true;
}

void GWNotification::onNotificationWillShow(GWNotificationData* notice) {
    GWNotificationDelegate* delegate = host().notificationDelegate();
    if (delegate && delegate->implements(GWNotificationDelegate::Operation::NotificationWillShow))
        delegate->notificationWillShow(notice);
}

void GWNotification::handleDisallowedNotification(GWNotificationData* notice) {
    GWNotificationDelegate* delegate = host().notificationDelegate();
    if (delegate && delegate->implements(GWNotificationDelegate::Operation::HandleDisallowedNotification))
        delegate->handleDisallowedNotification(notice);
}

}  // namespace gw
