/*
 * Builds one player's page, fills it from a profile download and turns button taps into service
 * calls. user() settles whose page it is anew at each call, so the handlers fetch the player once
 * and stop when there is none. The two headers for friends and games also record that a download
 * worked: viewDidAppear asks while both are absent, and the list buttons do nothing without
 * theirs. Each request puts up the loading screen, and its success and failure callbacks both take
 * it down first. The follow flag on the GWUser changes after the server's answer, and the friend
 * button is then rebuilt from it.
 */
#include "sdk/dashboard/social/profile/GWProfileController.h"

#include "platform/ui/ScrollView.h"
#include "sdk/core/GWPaginatedSeriesHeader.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/conversations/GWConversationController.h"
#include "sdk/dashboard/social/forums/GWForumThreadViewController.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/helpers/GWAbuseReporter.h"
#include "sdk/gameweave/helpers/GameweaveRootController.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWConversation.h"
#include "sdk/services/community/GWConversationService.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/social/GWFriendsService.h"
#include "sdk/services/social/GWProfileService.h"
#include "sdk/ui/GWPageContext.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {
GWProfileController::GWProfileController() = default;

void GWProfileController::showProfileForUser(GWUser* user) {
    NavigationController* nav = GameweaveDashboardLaunch::getActiveNavigationController();
    if (!user || !nav) return;
    // Null comes back both when the player's page is already on top and when the loader gives no
    // fitting page; in either case nothing is pushed.
    Ref<GWProfileController> page = getProfileControllerForUser(user, nav);
    if (page) pushInContextOfUser(page, user, nav);
}

Ref<GWProfileController> GWProfileController::getProfileControllerForUser(GWUser* user, NavigationController* nav) {
    if (!user) return nullptr;
    // Just the top page is compared, so a profile of the same player deeper in the stack does not
    // stop a new one. Without a `nav` the check is skipped.
    if (auto* visible = nav ? dynamic_cast<GWProfileController*>(nav->topViewController()) : nullptr) {
        GWUser* shown = visible->user();
        if (shown && shown->resourceId() == user->resourceId()) return nullptr;
    }
    // The loader decides which class stands for "Profile". The cast gives null when that class
    // does not derive from GWProfileController, so callers must check the result.
    auto page = dynamicRefCast<GWProfileController>(GWControllerLoader::load("Profile", nullptr));
    // A first title, which viewWillAppear replaces: "Ann" becomes "Ann's Profile".
    if (page) page->setTitle(user->name());
    return page;
}

void GWProfileController::pushInContextOfUser(const Ref<GWProfileController>& profile, GWUser* user, NavigationController* nav) {
    if (!profile || !nav) return;
    // Given before the push, so that the page knows its player when it appears. On a stack without
    // a context user this is the player that user() returns.
    profile->setUser(Ref<GWUser>(user));
    // A framed stack would otherwise make the page about the player of the page under it.
    if (auto* framed = dynamic_cast<GWFramedNavigationController*>(nav))
        framed->pushViewControllerInContextOfUser(profile, true, Ref<GWUser>(user));
    else
        nav->pushViewController(profile, true);
}

GWUser* GWProfileController::user() const {
    // The context user wins even when setUser gave another player. The context is asked at each
    // call, so the answer can change during the page's life, and it is null when neither source
    // has a player.
    if (GWPageContext* context = GWPageContext::of(this))
        if (GWUser* contextUser = context->currentUser()) return contextUser;
    return mUser.get();
}

void GWProfileController::setForumThreadView(GWForumThreadViewController* page) {
    // The Ref keeps the thread page alive as long as this page holds it. onFlag uses it only
    // together with mReportUserForumPost.
    mForumThreadView = Ref<GWForumThreadViewController>(page);
}

Ref<Object> GWProfileController::getBannerResource() { return Ref<Object>(user()); }

bool GWProfileController::bannerProfilePictureTouched() {
    GWUser* shown = user();
    // A touch on another player's picture does nothing, yet the method still returns true.
    if (shown && shown->isLocalUser()) GWSocialPages::pushPage(this, "SelectProfilePicture");
    return true;
}

void GWProfileController::loadView() {
    // The page scrolls: under the banner of a landscape dashboard its buttons are taller than the frame.
    auto root = make<ScrollView>(Rect(0, 0, 320, 416));
    // The content height must cover the lowest row. The panel starts at 110 and is 140 high, so it
    // ends at 250, within the 260 of kContentHeight; a further row needs a larger constant.
    root->setContentSize(Size{320, kContentHeight});
    root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->setBackgroundColor(Color::white(0.93));
    mFriendsButton = GWDefaultButton::greenButton(Rect(10, 12, 140, 36));
    mFriendsButton->setTitle("Friends");
    mFriendsButton->addTarget(this, [this](Control&) { onFriendsClicked(); }, TouchUpInside);
    root->addSubview(mFriendsButton);
    mFriendsSubtextLabel = GWSocialPages::addLabel(root.get(), Rect(160, 10, 150, 40), 12, false, Color::black(), 2);
    mGamesButton = GWDefaultButton::greenButton(Rect(10, 58, 140, 36));
    mGamesButton->setTitle("Games");
    mGamesButton->addTarget(this, [this](Control&) { onGamesClicked(); }, TouchUpInside);
    root->addSubview(mGamesButton);
    mGamesSubtextLabel = GWSocialPages::addLabel(root.get(), Rect(160, 56, 150, 40), 12, false, Color::black(), 2);

    // Holds the buttons that make sense for another player only, so that hiding this one view
    // removes them all from the local player's own page. Frames inside it count from its top: the
    // message button at 46 lies at 156 on the page.
    mActionPanelView = make<View>(Rect(0, 110, 320, 140));
    mActionPanelView->setAutoresizingMask(FlexibleWidth);
    mMessageButton = GWDefaultButton::greenButton(Rect(10, 46, 300, 36));
    mMessageButton->setTitle("Send Message");
    mMessageButton->addTarget(this, [this](Control&) { onInstantMessage(); }, TouchUpInside);
    mActionPanelView->addSubview(mMessageButton);
    mFlagButton = GWDefaultButton::redBorderedButton(Rect(10, 92, 300, 36));
    mFlagButton->setTitle("Report Player");
    mFlagButton->addTarget(this, [this](Control&) { onFlag(); }, TouchUpInside);
    mActionPanelView->addSubview(mFlagButton);
    root->addSubview(mActionPanelView);
    // Must come after the panel is made, since the button is added to it. "Add Friend" is a
    // starting state; viewWillAppear sets the real one.
    updateFriendButtonState(false);
    setView(root);
}

void GWProfileController::viewWillAppear(bool animated) {
    GWViewController::viewWillAppear(animated);
    // Runs at each appearance, so the title and button also catch up when the player returns from
    // a page pushed on top of this one.
    GWUser* shown = user();
    setTitle(shown ? shown->name() + "'s Profile" : std::string("Profile"));
    // The panel and the button are set before the profile comes, as after it: otherwise a download
    // that failed left "Add Friend" and "Report Player" on the player's own profile.
    if (shown) {
        mActionPanelView->setHidden(shown->isLocalUser());
        updateFriendButtonState(shown->followedByLocalUser());
    }
}

void GWProfileController::viewDidAppear(bool animated) {
    GWViewController::viewDidAppear(animated);
    GWUser* shown = user();
    // One header is enough to skip the request, so coming back from the friends list does not
    // download again. A reply with neither section leaves both null, and the next appearance asks
    // once more.
    if (mFriendsInfo || mGamesInfo || !shown) return;
    // Shown before the request starts, so that a callback's hideLoadingScreen cannot run ahead of
    // it.
    showLoadingScreen();
    GWProfileService::getProfileForUser(shown->userId(), GWDelegate(this, &GWProfileController::profileDownloadSucceeded),
                                        GWDelegate(this, &GWProfileController::profileDownloadFailed));
}

void GWProfileController::onGamesClicked() {
    // The tap is ignored while the download is still running, after it failed, and when the count
    // is 0, as there is nothing to list.
    if (!mGamesInfo || mGamesInfo->totalObjects() == 0) return;
    if (Ref<ViewController> games = GWSocialPages::pushPage(this, "PlayedGame")) games->setTitle("Games Played");
}

void GWProfileController::onFriendsClicked() {
    if (!mFriendsInfo || mFriendsInfo->totalObjects() == 0) return;
    GWSocialPages::pushPage(this, "Friends");
}

void GWProfileController::onToggleFollowing() {
    GWUser* shown = user();
    // The panel is hidden for the local player, but this method is public and so checks for
    // itself.
    if (!shown || shown->isLocalUser()) return;
    showLoadingScreen();
    GWDelegate success(this, &GWProfileController::onFollowChangedState);
    GWDelegate failure(this, &GWProfileController::onFollowFailedChangingState);
    // The flag is read here to choose the direction and is left unchanged until the server
    // confirms. onFollowChangedState depends on that, and after a failure the flag and button
    // still agree.
    if (shown->followedByLocalUser()) GWFriendsService::makeLocalUserStopFollowing(shown->userId(), success, failure);
    else GWFriendsService::makeLocalUserFollow(shown->userId(), success, failure);
}

void GWProfileController::onInstantMessage() {
    GWUser* shown = user();
    if (!shown) return;
    showLoadingScreen();
    GWConversationService::startConversationWithUser(shown->userId(), GWDelegate(this, &GWProfileController::conversationStarted),
                                                     GWDelegate(this, &GWProfileController::conversationError));
}

void GWProfileController::onFlag() {
    GWUser* shown = user();
    if (!shown || shown->isLocalUser()) return;
    // A report about a post needs both the post and the thread page. With only one of them set,
    // the player alone is reported, over the root controller.
    if (mReportUserForumPost && mForumThreadView) {
        GWAbuseReporter::reportAbuseByUserForumPost(shown->userId(), mReportUserForumPost->resourceId().value_or(""),
                                                   mForumThreadView.get());
    } else {
        GWAbuseReporter::reportAbuseByUser(shown->userId(), GameweaveRootController::get());
    }
}

namespace {
// The page header of the reply's section `identifier`; null without such a section or header.
Ref<GWPaginatedSeriesHeader> profileSectionHeader(GWPaginatedSeries& sections, const std::string& identifier) {
    // The first section with this identifier and a page decides, even if its header is null. A
    // matching section without a page is passed over.
    for (const Ref<GWTableSectionDescription>& section : sections.objectsOf<GWTableSectionDescription>())
        if (section->identifier() == identifier && section->page()) return section->page()->header();
    return nullptr;
}
}  // namespace

void GWProfileController::profileDownloadSucceeded(GWPaginatedSeries& sections) {
    hideLoadingScreen();
    // Stored before the player is looked up, so the download counts as done even if there is no
    // player at that moment.
    mFriendsInfo = profileSectionHeader(sections, "friends");
    mGamesInfo = profileSectionHeader(sections, "games");
    GWUser* shown = user();
    if (!shown) return;
    // The player's record in the reply tells how he and the local player follow each other now. The
    // player the page was opened with may come from a list that does not say (a score, a chat line):
    // his flags then read "not followed", and the button offered "Add Friend" for a friend, whose tap
    // asked the server to follow him again instead of letting him go.
    for (const Ref<GWTableSectionDescription>& section : sections.objectsOf<GWTableSectionDescription>()) {
        if (section->identifier() != "profile" || !section->page()) continue;
        // The record in the reply may be another object than `shown`, so it is matched by resource
        // id and its flags are copied over. The comma makes both setters the body of the one `if`;
        // splitting them into two statements needs braces.
        for (const Ref<GWUser>& player : section->page()->objectsOf<GWUser>())
            if (player->resourceId() == shown->resourceId())
                shown->setFollowedByLocalUser(player->followedByLocalUser()), shown->setFollowsLocalUser(player->followsLocalUser());
    }
    // Must follow the loop, which may just have corrected the flag that the button is drawn from.
    mActionPanelView->setHidden(shown->isLocalUser());
    updateFriendButtonState(shown->followedByLocalUser());
    showTexts();
}

void GWProfileController::profileDownloadFailed(Object*) {
    hideLoadingScreen();
    // Both headers stay absent, so the next showing asks again.
    mFriendsInfo.reset();
    mGamesInfo.reset();
}

void GWProfileController::onFollowChangedState(Object*) {
    hideLoadingScreen();
    GWUser* shown = user();
    if (!shown) return;
    // The reply is not read. Success means that the change asked for took place, so the new state
    // is the opposite of the flag that onToggleFollowing left alone.
    const bool followed = !shown->followedByLocalUser();
    shown->setFollowedByLocalUser(followed);
    updateFriendButtonState(followed);
    const uint32_t pending = GameweaveUserOptions::pendingFriendsCount();
    if (followed) {
        GWSocialPages::postFriendChange(true, shown);
        // A player who follows the local one without being followed back counts as pending.
        // Following him settles that, so 3 becomes 2. The count is unsigned: without the test for
        // zero, 0 - 1 would wrap to 4294967295.
        if (shown->followsLocalUser() && pending > 0) GameweaveUserOptions::setPendingFriendsCount(pending - 1);
    } else {
        GWSocialPages::postFriendChange(false, shown);
        // The reverse case: a friend who is let go but still follows the local player is pending
        // again, so 2 becomes 3.
        if (shown->followsLocalUser()) GameweaveUserOptions::setPendingFriendsCount(pending + 1);
    }
}

void GWProfileController::onFollowFailedChangingState(Object*) { hideLoadingScreen(); }

void GWProfileController::conversationStarted(GWPaginatedSeries& reply) {
    hideLoadingScreen();
    auto* conversation = reply.onlyObjectOf<GWConversation>();
    // The id is dereferenced below, so it must be present. When something is missing here, the
    // player simply stays on the profile.
    if (!conversation || !conversation->resourceId() || !navigationController()) return;
    navigationController()->pushViewController(
        GWConversationController::conversationWithId(*conversation->resourceId(), Ref<GWUser>(conversation->otherUser())), true);
}

void GWProfileController::conversationError(Object*) {
    hideLoadingScreen();
    GWSocialPages::showAlert("Error", "An error occurred. Please try again later.", "Ok");
}

void GWProfileController::updateFriendButtonState(bool followed) {
    // The button is made again in the style of the state: red to remove a friend, green to add one.
    Rect frame = mToggleFriendButton ? mToggleFriendButton->frame() : Rect(10, 0, 300, 36);
    // The old button has to leave the panel first, or both would lie on top of each other. Its
    // frame was taken over before, so a rebuilt button keeps the place and size of the last one;
    // the fixed frame serves the first call, from loadView.
    if (mToggleFriendButton) mToggleFriendButton->removeFromSuperview();
    Ref<GWDefaultButton> button;
    if (followed) button = make<GWRedBorderedButton>(frame);
    else button = make<GWGreenBorderedButton>(frame);
    button->setupButton();
    mToggleFriendButton = button;
    for (unsigned state : {StateNormal, StateHighlighted, StateDisabled, StateSelected})
        mToggleFriendButton->setTitle(followed ? "Remove Friend" : "Add Friend", state);
    // The new button starts without a target, so the tap is connected again at each rebuild.
    mToggleFriendButton->addTarget(this, [this](Control&) { onToggleFollowing(); }, TouchUpInside);
    mActionPanelView->addSubview(mToggleFriendButton);
}

void GWProfileController::showTexts() {
    GWUser* shown = user();
    if (!shown) return;
    const bool local = shown->isLocalUser();
    // The subject and verb change together. One friend on the local player's page reads "You have
    // 1 friend", three on Ann's read "Ann has 3 friends", and none reads "Ann has not added any
    // friends".
    const std::string subject = local ? "You" : shown->name();
    const std::string verb = local ? "have" : "has";
    // A section absent from the reply counts as 0. This method is called after a successful
    // download, so a failed one does not claim that the player has no friends.
    const uint32_t friends = mFriendsInfo ? mFriendsInfo->totalObjects() : 0;
    const uint32_t games = mGamesInfo ? mGamesInfo->totalObjects() : 0;
    mFriendsSubtextLabel->setText(friends > 0 ? subject + " " + verb + " " + std::to_string(friends) + (friends == 1 ? " friend" : " friends")
                                              : subject + " " + verb + " not added any friends");
    mGamesSubtextLabel->setText(games > 0 ? subject + " " + verb + " played " + std::to_string(games) + (games == 1 ? " game" : " games")
                                          : subject + " " + verb + " not played any games");
}

}  // namespace gw
