/*
 * Shows a game's profile as a panel of buttons leading to its leaderboards, achievements,
 * challenges and community pages. On appearing, the page downloads the profile unless it holds
 * one; the reply is stored, handed to the framed navigation and drawn by _refreshView, which
 * rebuilds the panel from the profile, the screen and the online state. A button loads its page by
 * name, gives it the game's context through setPushControllerData and pushes it. Badges are set on
 * a redraw and by notifications in between. loadView must come first, since the badge handlers use
 * the buttons it makes.
 */
#include "sdk/dashboard/game/GWGameProfileController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/dashboard/game/GWAchievementListController.h"
#include "sdk/dashboard/game/GWChallengeListController.h"
#include "sdk/dashboard/game/GWGamePageLinks.h"
#include "sdk/dashboard/game/GWLeaderboardController.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveHooks.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWAchievementService.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/services/scores/GWLeaderboardService.h"
#include "sdk/services/social/GWClientApplicationService.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

constexpr const char* kForumWarning =
    "We will never ask for your password or contact information in forums or chat. Posting of profanity, hateful, or "
    "threatening material may result in account suspension or removal.";

// A grid button of `size` (the panel places its buttons and keeps their size: in landscape they are
// lower, so that two rows fit between the banner and the tabs).
Ref<Button> makeButton(const std::string& title, Size size, const void* owner, std::function<void()> action) {
    auto b = make<Button>(Rect(0, 0, size.width, size.height));
    b->setTitle(title);
    b->setTitleColor(Color::white(1));
    // The action is copied into the handler, so it outlives this call; `owner` only identifies
    // whose target it is.
    b->addTarget(owner, [action](Control&) { action(); }, TouchUpInside);
    return b;
}

// How far a grid button's badge stands in from the button's top and right edges.
constexpr double kGameProfileBadgeInset = 4;

Ref<GWBadgeButton> makeBadgeButton(const std::string& title, Size buttonSize, const void* owner, std::function<void()> action) {
    auto b = make<GWBadgeButton>(Rect(0, 0, buttonSize.width, buttonSize.height));
    b->setTitle(title);
    b->setTitleColor(Color::white(1));
    b->addTarget(owner, [action](Control&) { action(); }, TouchUpInside);
    // The badge in the button's top right corner, on the tile itself: the tiles touch, so a badge
    // hanging over the corner would sit where four of them meet.
    Ref<GWBadgeView> badge = GWBadgeView::redBadge();
    const Size size = GWBadgeView::minimumSize();
    // The frame is measured from the right edge: on a button 154 wide, a badge 20 wide would start
    // at 154 - 20 - 4 = 130.
    badge->setFrame(Rect(buttonSize.width - size.width - kGameProfileBadgeInset, kGameProfileBadgeInset, size.width, size.height));
    // The button is built in code and not from a layout, so its outlet is connected by hand, and
    // before awakeFromLayout, which would otherwise run without the badge.
    b->connectOutlet("badgeView", badge.get());
    b->awakeFromLayout();
    return b;
}

Ref<Picture> stretched(const std::string& name, int leftCap, int topCap) {
    Ref<Picture> p = GWImageLoader::loadImage(name);
    // An image that fails to load gives null, which the callers pass on as the button's
    // background.
    return p ? p->stretchable(leftCap, topCap) : nullptr;
}

void gameProfileControllerAlert(const std::string& title, const std::string& message, const std::string& button) {
    make<AlertView>(title, message, nullptr, button, std::vector<std::string>{})->show();
}

}  // namespace

// The badge observers capture a bare pointer to the page and must not outlive it.
GWGameProfileController::~GWGameProfileController() { NotificationCenter::defaultCenter().removeOwner(this); }

// Showing a game -------------------------------------------------------------------------------------------

void GWGameProfileController::showGameProfileWithClientApplicationId(const std::string& clientApplicationId, GWUser* compareToUser) {
    const bool large = GWDashboardHost::current().isLargeScreen();
    Ref<ViewController> page = GWControllerLoader::load(large ? "GameProfileWithNavBar" : "GameProfile", nullptr);
    auto* profile = dynamic_cast<GWGameProfileController*>(page.get());
    NavigationController* nav = GameweaveDashboardLaunch::getActiveNavigationController();
    // Without an active navigation stack nothing is shown; the loaded page is simply released.
    if (!profile || !nav) return;
    profile->setClientApplicationId(clientApplicationId);
    if (large) {
        // Asking for the view makes loadView run now. The button panel does not exist before that,
        // and the next line needs it.
        profile->view();
        profile->buttonPanel()->withNavBar = true;
    }
    auto* framed = dynamic_cast<GWFramedNavigationController*>(nav);
    // Only another player opens a comparison. A null user, the local player or a stack that is not
    // framed gets the plain push.
    if (compareToUser && !GWGamePageLinks::isLocalUserId(compareToUser->userId()) && framed)
        framed->pushViewControllerInContextOfLocalUserComparedTo(page, true, Ref<GWUser>(compareToUser));
    else
        nav->pushViewController(page, true);
}

void GWGameProfileController::showGameProfileWithLocalApplication() {
    showGameProfileWithClientApplicationId(GameweaveUserOptions::clientApplicationId());
}

void GWGameProfileController::setPushControllerData(ViewController* controller, GWGameProfilePageInfo* info) {
    // The types are tried from particular to general: GWLoadableController stands last, so a page
    // with typed setters is never handled by name. A null `info` still reaches the leaderboards as
    // null, but leaves an achievement list as it was.
    if (auto* boards = dynamic_cast<GWLeaderboardController*>(controller)) {
        boards->setGameProfileInfo(Ref<GWGameProfilePageInfo>(info));
    } else if (auto* achievements = dynamic_cast<GWAchievementListController*>(controller)) {
        if (!info) return;
        achievements->setApplicationName(info->name());
        achievements->setApplicationId(info->resourceId().value_or(""));
        achievements->setApplicationIconUrl(info->iconUrl());
        achievements->setDoesUserHaveApplication(info->ownedByLocalPlayer());
    } else if (auto* challenges = dynamic_cast<GWChallengeListController*>(controller)) {
        // Without a profile the id is cleared, not left at an earlier value, and the list still
        // opens on the pending challenges.
        challenges->setClientApplicationId(info ? info->resourceId() : std::nullopt);
        challenges->setListType(GWChallengeListController::Pending);
    } else if (auto* other = dynamic_cast<GWLoadableController*>(controller)) {
        // The pages of other areas take the game's context through their setters by name.
        const std::string kind = controller->className();
        // Matching on the class name and setting by name spares this area the headers of those
        // pages. The strings must therefore follow any renaming there, as the compiler cannot
        // check them.
        if (kind == "GWSelectChatRoomDefinitionController") {
            other->performSetter("setIncludeGlobalRooms", Value(false));
            other->performSetter("setIncludeDeveloperRooms", Value(true));
            other->performSetter("setIncludeApplicationRooms", Value(true));
        } else if (kind == "GWWhosPlayingController" && info) {
            other->performSetter("setApplicationName", Value(info->name()));
            other->performSetter("setApplicationId", Value(info->resourceId().value_or("")));
            other->performSetter("setApplicationIconUrl", Value(info->iconUrl()));
        }
    }
}

// Page life ------------------------------------------------------------------------------------------------

void GWGameProfileController::loadView() {
    auto v = make<View>(Rect(0, 0, 320, 416));
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mBackgroundView = make<View>(v->bounds());
    mBackgroundView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mBackgroundView->setBackgroundColor(Color::rgb(0.16, 0.27, 0.2));
    v->addSubview(mBackgroundView);
    // The panel starts out with room for the full grid of six; _refreshView configures it again
    // for the layout it picks.
    mButtonPanel = GWButtonPanel::panelWithFrame(v->bounds(), 6, buttonSize(false), Size{0, 0}, nullptr);
    mButtonPanel->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    v->addSubview(mButtonPanel);
    const Size grid = buttonSize(false), wide = buttonSize(true);
    mLeaderboardsButton = makeButton("Leaderboards", grid, this, [this] { pressedLeaderboards(); });
    mAchievementsButton = makeButton("Achievements", grid, this, [this] { pressedAchievements(); });
    mChallengesButton = makeBadgeButton("Challenges", grid, this, [this] { pressedChallenges(); });
    mDiscussionsButton = makeButton("Discussions", grid, this, [this] { pressedDiscussions(); });
    mFanClubButton = makeBadgeButton("Fan Club", grid, this, [this] { pressedFanClub(); });
    mWhosPlayingButton = makeButton("Who's Playing", grid, this, [this] { pressedWhosPlaying(); });
    // The three buttons that do not depend on the game's features exist twice, as grid tiles and
    // as wide rows. Each redraw hides both sets and shows only the ones it places.
    mDiscussionsLongButton = makeButton("Discussions", wide, this, [this] { pressedDiscussions(); });
    mFanClubLongButton = makeBadgeButton("Fan Club", wide, this, [this] { pressedFanClub(); });
    mWhosPlayingLongButton = makeButton("Who's Playing", wide, this, [this] { pressedWhosPlaying(); });
    // Wide rows all look alike, so their images are set once here. Grid tiles get theirs on each
    // redraw, because the picture depends on the row a tile lands in.
    for (Button* b : {mDiscussionsLongButton.get(), static_cast<Button*>(mFanClubLongButton.get()), mWhosPlayingLongButton.get()}) {
        b->setBackgroundImage(stretched("GWButtonBevel.png", 0, 1), StateNormal);
        b->setBackgroundImage(stretched("GWButtonBevelHit.png", 0, 1), StateHighlighted);
    }
    setView(v);
}

// After this, every redraw uses the grid, even for a game without leaderboards, achievements and
// challenges. The panel itself changes only at the next _refreshView.
void GWGameProfileController::removeLongButtons() {
    mDiscussionsLongButton.reset();
    mFanClubLongButton.reset();
    mWhosPlayingLongButton.reset();
}

void GWGameProfileController::viewDidLoad() {
    GWViewController::viewDidLoad();
    mButtonPanel->configureMaxButtonCount(6, buttonSize(false), Size{0, 0}, nullptr);
}

void GWGameProfileController::viewDidAppear(bool animated) {
    // A failed download leaves the profile null, so coming back to the page tries again.
    if (!mGameProfileInfo) _downloadGameProfileInfo();
    // Equal values mean the state has changed since the last redraw. Drawn offline (true) and now
    // online (true) switches to the online dashboard; drawn online (false) and now offline (false)
    // switches to the offline one.
    if (Gameweave::isOnline() == mWasOfflineLastRefresh) {
        const bool online = Gameweave::isOnline();
        // The zero delay lets the appearance finish before the dashboard is switched under it. The
        // block captures only the flag, so it does not matter whether the page still exists when
        // it runs.
        RunLoop::main().performAfterDelay(0, [online] {
            if (online)
                GameweaveHooks::switchToOnlineDashboard();
            else
                GameweaveHooks::switchToOfflineDashboard();
        });
    }
    GWViewController::viewDidAppear(animated);
}

bool GWGameProfileController::isBannerAvailableNow() {
    NavigationController* nav = navigationController();
    // Only a page at the root of its stack has the banner; once a second page is pushed, the count
    // is 2 and the answer is no.
    return nav && nav->viewControllers().size() < 2;
}

bool GWGameProfileController::showsRunningGame() const {
    if (!mGameProfileInfo) return false;
    Ref<GWGameProfilePageInfo> local = GameweaveUserOptions::localGameProfileInfo();
    // A login reply's game profile may come without its id: the running game's id stands for it.
    const std::string running =
        local && local->resourceId() ? *local->resourceId() : GameweaveUserOptions::clientApplicationId();
    // An absent id equals no string, so a profile that came without one is not taken for the
    // running game.
    return mGameProfileInfo->resourceId() == running;
}

// The profile ----------------------------------------------------------------------------------------------

void GWGameProfileController::_downloadGameProfileInfo() {
    // An empty id or the running game's own loads without the loading screen. Both replies hide it
    // all the same.
    if (!mClientApplicationId.empty() && mClientApplicationId != GameweaveUserOptions::clientApplicationId())
        showLoadingScreen();
    GWClientApplicationService::getGameProfilePageInfo(mClientApplicationId, GWDelegate(this, &GWGameProfileController::_downloadedGameProfile),
                                                       GWDelegate(this, &GWGameProfileController::_failedDownloadingGameProfile));
}

void GWGameProfileController::_downloadedGameProfile(GWPaginatedSeries& series) {
    hideLoadingScreen();
    mGameProfileInfo = Ref<GWGameProfilePageInfo>(series.firstObjectOf<GWGameProfilePageInfo>());
    // This also runs when the series held no profile, so the frame's context then becomes null
    // together with the page's. A page outside a framed stack skips it.
    if (auto* framed = dynamic_cast<GWFramedNavigationController*>(navigationController())) framed->changeGameContext(mGameProfileInfo);
    if (mGameProfileInfo && !mGameProfileInfo->shortName().empty()) setTitle(mGameProfileInfo->shortName());
    _refreshView();
}

void GWGameProfileController::_failedDownloadingGameProfile(Object*) {
    hideLoadingScreen();
    // The old profile is dropped, not kept, so the redraw shows only the buttons that need no
    // feature of the game.
    mGameProfileInfo.reset();
    _refreshView();
}

// The users themselves are not looked at: any change fetches the profile again, and the present
// one stays on the page until the reply.
void GWGameProfileController::profileUsersChanged(GWUser*, GWUser*) { _downloadGameProfileInfo(); }

// Drawing --------------------------------------------------------------------------------------------------

Size GWGameProfileController::buttonSize(bool longLayout) const {
    // The large screen is tested first, so its sizes hold in both orientations. On small screens a
    // wide row spans a full grid row: 2 × 154 = 308 upright and 3 × 156 = 468 in landscape.
    if (GWDashboardHost::current().isLargeScreen()) return longLayout ? Size{628, 99} : Size{210, 149};
    if (GWDashboardHost::current().isInLandscapeMode()) return longLayout ? Size{468, 65} : Size{156, 97};
    return longLayout ? Size{308, 65} : Size{154, 118};
}

void GWGameProfileController::setGridImages(Button* button, int row) const {
    const bool landscape = GWDashboardHost::current().isInLandscapeMode();
    // Six tiles make three rows of two upright, so row 1 is "Middle" and row 2 "Bottom". In
    // landscape they make two rows of three, and row 1 is already "Bottom".
    const std::string position = row == 0 ? "Top" : (row == 1 && !landscape) ? "Middle" : "Bottom";
    button->setBackgroundImage(stretched("GWGameProfileButton" + position + ".png", 1, 1), StateNormal);
    button->setBackgroundImage(stretched("GWGameProfileButton" + position + "Hit.png", 1, 1), StateHighlighted);
}

void GWGameProfileController::refreshView() { _refreshView(); }

void GWGameProfileController::_refreshView() {
    // A reply can arrive before the view is loaded, when there are no buttons yet. The profile is
    // stored by then, so nothing is lost by leaving.
    if (!isViewLoaded()) return;
    // Assumes online until the offline branch at the end says otherwise; viewDidAppear compares
    // this flag with the current state.
    mWasOfflineLastRefresh = false;
    // Everything is hidden first, and `place` shows again what belongs to the current layout. The
    // null test is for the long buttons, which removeLongButtons may have dropped.
    for (Button* b : {mLeaderboardsButton.get(), mAchievementsButton.get(), static_cast<Button*>(mChallengesButton.get()),
                      mDiscussionsButton.get(), static_cast<Button*>(mFanClubButton.get()), mWhosPlayingButton.get(),
                      mDiscussionsLongButton.get(), static_cast<Button*>(mFanClubLongButton.get()), mWhosPlayingLongButton.get()})
        if (b) b->setHidden(true);
    mButtonPanel->removeAllButtons();
    mButtonPanel->setHeaderView(nullptr);
    const bool leaderboards = mGameProfileInfo && mGameProfileInfo->hasLeaderboards();
    const bool achievements = mGameProfileInfo && mGameProfileInfo->hasAchievements();
    const bool challenges = mGameProfileInfo && mGameProfileInfo->hasChallenges();
    const bool discussions = GameweaveSession::allowUserGeneratedContent();
    const bool running = showsRunningGame();
    // The position advances only when a button is placed, so a missing feature leaves no gap:
    // without leaderboards, achievements take position 0.
    auto place = [&](const Ref<Button>& b, size_t& position) {
        b->setHidden(false);
        mButtonPanel->setButton(b, position++);
    };
    size_t position = 0;
    const bool hasLongButtons = mDiscussionsLongButton && mFanClubLongButton && mWhosPlayingLongButton;
    // With none of the three features at most three buttons remain, and they fill the page as
    // single rows. If one long button is missing, the grid is used instead.
    if (hasLongButtons && !leaderboards && !achievements && !challenges) {
        mUsingLongButtons = true;
        mButtonPanel->configureMaxButtonCount(3, buttonSize(true), Size{0, 0}, nullptr);
        mButtonPanel->fixedNumColumns = 1;
        mButtonPanel->centeredVertically = false;
        if (discussions) place(mDiscussionsLongButton, position);
        // Only the running game's page takes this count; on another game's page the badge is left
        // as it is.
        if (running) mFanClubLongButton->setBadgeNumber(int(GWAnnouncementService::unreadAnnouncements()));
        place(mFanClubLongButton, position);
        place(mWhosPlayingLongButton, position);
    } else {
        mUsingLongButtons = false;
        const int columns = GWDashboardHost::current().isInLandscapeMode() ? 3 : 2;
        mButtonPanel->configureMaxButtonCount(6, buttonSize(false), Size{0, 0}, nullptr);
        mButtonPanel->fixedNumColumns = columns;
        mButtonPanel->centeredVertically = true;
        auto placeInGrid = [&](const Ref<Button>& b) {
            // The row has to be worked out before `place` moves the position on. Position 3 is row
            // 3 / 2 = 1 upright, and also 3 / 3 = 1 in landscape, where that is the bottom row.
            setGridImages(b.get(), int(position) / columns);
            place(b, position);
        };
        if (leaderboards) placeInGrid(mLeaderboardsButton);
        if (achievements) placeInGrid(mAchievementsButton);
        if (challenges) {
            if (running) mChallengesButton->setBadgeNumber(int(GameweaveUserOptions::unviewedChallengesCount()));
            placeInGrid(mChallengesButton);
        }
        if (discussions) placeInGrid(mDiscussionsButton);
        if (running) mFanClubButton->setBadgeNumber(int(GWAnnouncementService::unreadAnnouncements()));
        placeInGrid(mFanClubButton);
        placeInGrid(mWhosPlayingButton);
    }
    if (!Gameweave::isOnline()) {
        for (Button* b : {static_cast<Button*>(mChallengesButton.get()), mDiscussionsButton.get(), mWhosPlayingButton.get(),
                          static_cast<Button*>(mFanClubButton.get())})
            mButtonPanel->disableButton(b, nullptr);
        // These two pages stay open offline as long as their service reports something to show,
        // whichever game's profile is on the page. The alert comes only when both have nothing.
        const bool noAchievements = !GWAchievementService::hasAchievements();
        const bool noLeaderboards = !GWLeaderboardService::hasLeaderboards();
        if (noAchievements) mButtonPanel->disableButton(mAchievementsButton.get(), nullptr);
        if (noLeaderboards) mButtonPanel->disableButton(mLeaderboardsButton.get(), nullptr);
        mWasOfflineLastRefresh = true;
        if (noAchievements && noLeaderboards)
            gameProfileControllerAlert("No offline support",
                  "No offline functionality has been enabled for " + (mGameProfileInfo ? mGameProfileInfo->shortName() : std::string()), "OK");
    }
}

// Badges ---------------------------------------------------------------------------------------------------

void GWGameProfileController::registerForBadgeNotifications() {
    // A second registration would run each handler twice per notification.
    if (mObservingBadges) return;
    mObservingBadges = true;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(GWNSNotificationUnviewedChallengeCountChanged, nullptr, [this](const Notification& n) { _unviewedChallengesChanged(n); }, this);
    center.addObserver(GWNSNotificationUnreadAnnouncementCountChanged, nullptr,
                       [this](const Notification& n) { _unreadAnnouncementsChanged(n); }, this);
}

namespace {

unsigned countIn(const Notification& n, const char* key) {
    // A notification without the count reads as 0, which clears the badge number.
    return unsigned(n.userInfo.get(key).asInt(0));
}

}  // namespace

void GWGameProfileController::_unviewedChallengesChanged(const Notification& n) {
    // Without a loaded profile, or for a game without challenges, the count has no button to go
    // on.
    if (!mGameProfileInfo || !mGameProfileInfo->hasChallenges()) return;
    const unsigned count = countIn(n, GWNSNotificationInfoUnviewedChallengeCount);
    mChallengesButton->setBadgeNumber(int(count));
    // The page's own badge is the sum of both counts: 3 unviewed challenges and 2 on the fan club
    // give "5". A game with challenges is drawn as a grid, so the grid's fan club button holds the
    // other number.
    setBadgeValue(std::to_string(count + unsigned(mFanClubButton->badgeNumber())));
}

void GWGameProfileController::_unreadAnnouncementsChanged(const Notification& n) {
    const unsigned count = countIn(n, GWNSNotificationInfoUnreadAnnouncementCount);
    // The second test matters when the long buttons were removed after the last redraw: the flag
    // is still set then, but the button is gone.
    GWBadgeButton* fanClub = mUsingLongButtons && mFanClubLongButton ? mFanClubLongButton.get() : mFanClubButton.get();
    fanClub->setBadgeNumber(int(count));
    setBadgeValue(std::to_string(count + unsigned(mChallengesButton->badgeNumber())));
}

// Actions --------------------------------------------------------------------------------------------------

Ref<ViewController> GWGameProfileController::pushControllerByName(const std::string& name) {
    Ref<ViewController> page = GWControllerLoader::load(name, nullptr);
    // An unknown name pushes nothing, and the null result tells the caller so.
    if (page) pushController(page);
    return page;
}

void GWGameProfileController::pushController(const Ref<ViewController>& page) {
    // The context is set before the push, so the page already knows its game when it comes on
    // screen. The profile may still be null here, and setPushControllerData copes with that for
    // each kind of page.
    setPushControllerData(page.get(), mGameProfileInfo.get());
    if (NavigationController* nav = navigationController()) nav->pushViewController(page, true);
}

void GWGameProfileController::pressedLeaderboards() { pushControllerByName("Leaderboard"); }

void GWGameProfileController::pressedAchievements() {
    Ref<ViewController> page = pushControllerByName("AchievementList");
    // This follows the push, when the list has its game's name, id and icon. The cast also covers
    // a page that failed to load.
    if (auto* list = dynamic_cast<GWAchievementListController*>(page.get())) list->postPushAchievementListController();
}

void GWGameProfileController::pressedChallenges() { pushControllerByName("ChallengeList"); }

void GWGameProfileController::pressedDiscussions() {
    // The rules are told the first time in each run of the game.
    static bool toldForumRules = false;
    // The flag is shared by all pages of this class, so opening another game's profile does not
    // bring the warning back.
    if (!toldForumRules) {
        toldForumRules = true;
        gameProfileControllerAlert("", kForumWarning, "Ok");
    }
    pushControllerByName("ForumTopicList");
}

void GWGameProfileController::pressedFanClub() { pushControllerByName("FanClub"); }

void GWGameProfileController::pressedWhosPlaying() { pushControllerByName("WhosPlaying"); }

void GWGameProfileController::pressedEnableGameweave() {
    showLoadingScreen();
    // The delegates are added before the modal is presented, so that an outcome reported at once
    // still finds them.
    GameweaveLogin::addBootstrapDelegates(GWDelegate(this, &GWGameProfileController::_switchToOnlineMode),
                                          GWDelegate(this, &GWGameProfileController::_stayInOfflineMode));
    GameweaveLogin::presentUserWeaveApprovalModal(GWDelegate(),
                                                  GWDelegate(this, &GWGameProfileController::hideLoadingScreen));
}

void GWGameProfileController::_switchToOnlineMode(Object*) {
    GameweaveHooks::switchToOnlineDashboard();
    // The loading screen put up by pressedEnableGameweave stays until this download answers;
    // success and failure both take it down.
    _downloadGameProfileInfo();
}

// No download follows here, so the loading screen has to be taken down directly before the page is
// redrawn from what it holds.
void GWGameProfileController::_stayInOfflineMode(Object*) {
    hideLoadingScreen();
    _refreshView();
}

}  // namespace gw
