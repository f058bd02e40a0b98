#include "sdk/core/banners/GWNotification.h"

#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/banners/GWNotificationDelegate.h"
#include "sdk/core/banners/GWNotificationHost.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"

namespace gw {
namespace {

GWNotificationHost& host() {
    return GWNotificationHost::current();
}

}  // namespace

GWNotification& GWNotification::sharedInstance() {
    static GWNotification* instance = [] {
        auto* made = new GWNotification;  // lives for the process
        installServerNotificationHandler();
        return made;
    }();
    return *instance;
}

void GWNotification::installServerNotificationHandler() {}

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
    (void)status;
    if (!notice || host().isDashboardHubOpen()) return;
    if (!allowNotice(notice)) {
        handleDisallowedNotification(notice);
        return;
    }
    if (!host().topApplicationWindow()) return;
    onNotificationWillShow(notice);
}

void GWNotification::showBackgroundNoticeForLoader(const Ref<OAuthAPIRequestLoader>& request,
                                                   GWNotificationData* notice) {
    if (!request) return;
    if (notice && !allowNotice(notice)) {
        request->loadSynchronously(false);
        handleDisallowedNotification(notice);
        return;
    }
    request->loadSynchronously(false);
}

void GWNotification::showServerNotification(GWServerNotification* notice) {
    (void)notice;
}

void GWNotification::showChallengeNotice(Object* challengeToUser) {
    (void)challengeToUser;
}

void GWNotification::showAchievementNotice(Object* achievement, double percentComplete) {
    (void)achievement, (void)percentComplete;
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
