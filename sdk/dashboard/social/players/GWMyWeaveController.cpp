/*
 * The hub of the player's own tab: a column of buttons, each pushing another page, two of them
 * carrying a count badge. The counts are read once from the stored user options when the page is
 * constructed and afterwards follow the two count notifications. Each accepted notification also
 * writes the sum of both badges as the page's own badge value. The badges live as long as the
 * page, and loadView only places them.
 */
#include "sdk/dashboard/social/players/GWMyWeaveController.h"

#include "platform/ui/ScrollView.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/profile/GWProfileController.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWProfileService.h"
#include "sdk/ui/GWPageContext.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

// The badges are made here and not in loadView because a count notification may arrive before the
// view is loaded, and countChanged writes to them without a check.
GWMyWeaveController::GWMyWeaveController() {
    mFriendsBadge = GWBadgeView::redBadge();
    mInboxBadge = GWBadgeView::redBadge();
    mFriendsBadge->setValue(static_cast<int>(GameweaveUserOptions::pendingFriendsCount()));
    mInboxBadge->setValue(static_cast<int>(GameweaveUserOptions::unreadInboxTotal()));
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name : {GWNSNotificationPendingFriendCountChanged, GWNSNotificationUnreadInboxCountChanged})
        mObservers.push_back(center.observe(name, nullptr, [this](const Notification& n) { countChanged(n); }));
    // Made for the local player (no other context exists yet): the server hears of the visit.
    GWProfileService::viewedOwnProfilePage();
}

GWMyWeaveController::~GWMyWeaveController() = default;

// A notification without a dictionary changes nothing. The else branch takes whatever is not the
// pending friends count for the inbox count, which holds while the constructor observes just these
// two names; a third would need its own branch. With 2 pending friends and 3 unread items the
// page's badge reads "5".
void GWMyWeaveController::countChanged(const Notification& n) {
    if (!n.userInfo.isDictionary()) return;
    if (n.name == GWNSNotificationPendingFriendCountChanged)
        mFriendsBadge->setValue(static_cast<int>(n.userInfo[GWNSNotificationInfoPendingFriendCount].asInt()));
    else
        mInboxBadge->setValue(static_cast<int>(n.userInfo[GWNSNotificationInfoUnreadInboxCount].asInt()));
    setBadgeValue(std::to_string(mFriendsBadge->value() + mInboxBadge->value()));
}

Ref<Object> GWMyWeaveController::getBannerResource() { return Ref<Object>(GameweaveUserOptions::localUser()); }

void GWMyWeaveController::onBannerClicked() {
    // With no local player there is no profile to show, and the tap does nothing.
    if (Ref<GWUser> me = GameweaveUserOptions::localUser()) GWProfileController::showProfileForUser(me.get());
}

void GWMyWeaveController::onHelp() { GWSocialPages::pushPage(this, "Help"); }
void GWMyWeaveController::onSettings() { GWSocialPages::pushPage(this, "UserSetting"); }
void GWMyWeaveController::onMessageCenter() { GWSocialPages::pushPage(this, "InboxTopLevel"); }
void GWMyWeaveController::onMyGames() {
    // The title is set on the page just pushed, and only if the push gave one back.
    if (Ref<ViewController> games = GWSocialPages::pushPage(this, "PlayedGame")) games->setTitle("Weave Games");
}
void GWMyWeaveController::onMyFriends() { GWSocialPages::pushPage(this, "Friends"); }

void GWMyWeaveController::loadView() {
    // The buttons scroll: in landscape the page is shorter than they are.
    auto root = make<ScrollView>(Rect(0, 0, 320, 416));
    root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->setBackgroundColor(Color::white(0.93));
    struct Entry {
        const char* title;
        void (GWMyWeaveController::*action)();
        GWBadgeView* badge;
    };
    // The order here is the order on screen, from top to bottom. A null badge marks a button
    // without a count.
    const Entry entries[] = {{"My Friends", &GWMyWeaveController::onMyFriends, mFriendsBadge.get()},
                             {"Message Center", &GWMyWeaveController::onMessageCenter, mInboxBadge.get()},
                             {"My Games", &GWMyWeaveController::onMyGames, nullptr},
                             {"Settings", &GWMyWeaveController::onSettings, nullptr},
                             {"Help", &GWMyWeaveController::onHelp, nullptr}};
    // Starting at 12 leaves room for the first badge, which sits 8 points above its button, at 4.
    double y = 12;
    for (const Entry& entry : entries) {
        Ref<GWDefaultButton> button = GWDefaultButton::greenButton(Rect(20, y, 280, 44));
        button->setTitle(entry.title);
        button->setAutoresizingMask(FlexibleWidth);
        // Copied out of the entry because the table is local to loadView, while the button's
        // handler runs long after it has returned.
        auto action = entry.action;
        button->addTarget(this, [this, action](Control&) { (this->*action)(); }, TouchUpInside);
        root->addSubview(button);
        if (entry.badge) {
            // At the button's right end, over its corner: clear of the title whatever the width.
            entry.badge->setFrame(Rect(272, y - 8, 29, 29));
            entry.badge->setAutoresizingMask(FlexibleLeftMargin);
            // Added after its button so that it lies on top of it.
            root->addSubview(Ref<View>(entry.badge));
        }
        // A button of 44 and a gap of 12. Five entries bring y from 12 to 292, where the label
        // goes, and the content height to 324.
        y += 56;
    }
    mFriendsPlayingThisGame = make<Label>(Rect(20, y, 280, 20));
    mFriendsPlayingThisGame->setBackgroundColor(Color::clear());
    mFriendsPlayingThisGame->setAutoresizingMask(FlexibleWidth);
    root->addSubview(mFriendsPlayingThisGame);
    root->setContentSize({320, y + 32});
    setView(root);
}

}  // namespace gw
