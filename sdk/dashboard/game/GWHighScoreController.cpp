/*
 * Shows the high scores of one leaderboard as a table and lays out each row. Online, a load sends
 * two requests, one for friends and one for everyone, and keeps each half until the other is in;
 * where the board has a Game Center category, Game Center's scores are awaited too. The merged
 * series then goes to the table in one step. Offline, the locally stored scores are fetched
 * through the table's own delegates. The tabs change the time scope and load again, and a row
 * passes a tap on its download button back to the page that owns it. The leaderboard has to be set
 * before a load, since its id goes into the requests.
 */
#include "sdk/dashboard/game/GWHighScoreController.h"

#include <cstdio>

#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/game/GWCombinedHighScores.h"
#include "sdk/dashboard/game/GWGamePageLinks.h"
#include "sdk/dashboard/game/GWGameViews.h"
#include "sdk/dashboard/game/GWHighScoreMapViewController.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveDelegate.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/gamecenter/GameweaveGameCenter.h"
#include "sdk/gameweave/gamecenter/GameweaveGameCenterBridge.h"
#include "sdk/kernel/GWStringUtility.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/scores/GWHighScore.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWLeaderboard.h"
#include "sdk/services/scores/GWLeaderboardService.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/tabbar/GWSegmentedView.h"
#include "sdk/ui/tabbar/GWTabBar.h"

namespace gw {

GWHighScoreController::~GWHighScoreController() = default;

Object* GWHighScoreController::getService() { return GWHighScoreService::sharedInstance(); }

void GWHighScoreController::populateResourceMap(GWResourceControllerMap* map) { map->addResource("GWHighScore", "HighScore"); }

// The users passed in are not needed: the load asks for the comparison user again when it builds
// its requests.
void GWHighScoreController::profileUsersChanged(GWUser*, GWUser*) { reloadDataFromServer(); }

// Accepts just the leaderboard id, as a string; any other selector or value type returns false and
// leaves the page unchanged.
bool GWHighScoreController::performSetter(const std::string& selector, const Value& value) {
    if (selector != "setLeaderboardId" || !value.isString()) return false;
    mLeaderboard = GWLeaderboardService::getLeaderboard(value.asString());
    return true;
}

void GWHighScoreController::viewDidLoad() {
    GWTableSequenceControllerHelper::viewDidLoad();
    // Scope 2 is "All Time", the tab that is added first, so the first load matches it.
    mTimeScope = 2;
    // Game Center may answer after both server halves are in; without this notification nothing
    // would then finish the load. The callback holds a bare `this`, so the observer is kept in a
    // member and dropped when the view unloads.
    mGameCenterObserver = NotificationCenter::defaultCenter().observe(GameweaveGameCenter::kScoresLoadedNotification, nullptr,
                                                                      [this](const Notification& n) { gameCenterScoresLoaded(n); });
}

void GWHighScoreController::viewDidUnload() {
    GWTableSequenceControllerHelper::viewDidUnload();
    mGameCenterObserver.reset();
}

// Harmless at any moment: the check returns at once unless both halves of a load are waiting.
void GWHighScoreController::gameCenterScoresLoaded(const Notification&) { checkLoadFinished(); }

void GWHighScoreController::viewWillAppear(bool animated) {
    GWTableSequenceControllerHelper::viewWillAppear(animated);
    const std::string name = mLeaderboard ? mLeaderboard->name() : "";
    setTitle(name);
    // Asked for each time the page appears; checkLoadFinished later tests whether the scores for
    // the chosen scope have come in.
    if (mLeaderboard) GameweaveGameCenterBridge::loadGameCenterScores(mLeaderboard->leaderboardId());
    if (Gameweave::isOnline() && GameweaveUserOptions::userDistanceUnit() != 1) {
        if (!mMapButton) mMapButton = GWSocialPages::barButton("", "GWMapButton.png", [this] { clickedMap(); });
        setRightBarButton(mMapButton);
    } else if (mMapButton) {
        // Offline, or with location sharing turned off since, the map has nothing to show.
        if (rightBarButton() == mMapButton.get()) setRightBarButton(nullptr);
        mMapButton.reset();
    }
    if (!Gameweave::isOnline())
        mNoDataFoundMessage = "All of your high scores for " + name + " will show up here. You have not posted any yet.";
}

// Fills the header with tabs, if the header is a tabbed one. Offline there is a single tab with an
// empty action, because the local scores are fetched without a time scope.
void GWHighScoreController::onTableHeaderCreated(Object*) {
    auto* tabs = tableHeader<GWTabbedPageHeaderController>();
    if (!tabs) return;
    tabs->setCallbackTarget(this);
    if (!Gameweave::isOnline()) {
        tabs->addTab("My Scores", &GWHighScoreController::nullyMethod);
        return;
    }
    if (!GWDashboardHost::current().isInLandscapeMode() && tabs->tabBar()) {
        tabs->tabBar()->textAlignment = TextAlignment::Left;
        tabs->tabBar()->labelPadding = Rect(28, 0, 0, 0);
    }
    tabs->addTab("All Time", &GWHighScoreController::setTimeScopingAll);
    tabs->addTab("Today", &GWHighScoreController::setTimeScopingDay);
    tabs->addTab("This week", &GWHighScoreController::setTimeScopingWeek);
}

// The scope numbers follow the length of the period, not the order of the tabs: 0 is today, 1 this
// week, 2 all time. The number is an index into kTimeScopeConversion and is also what the Game
// Center calls receive, so the two uses must stay in step.
void GWHighScoreController::setTimeScopingDay() { setTimeScope(0); }
void GWHighScoreController::setTimeScopingWeek() { setTimeScope(1); }
void GWHighScoreController::setTimeScopingAll() { setTimeScope(2); }

void GWHighScoreController::setTimeScope(unsigned scope) {
    mNoDataFoundMessage = "No one has posted high scores for " + (mLeaderboard ? mLeaderboard->name() : std::string()) + " yet.";
    showLoadingScreen();
    mTimeScope = scope;
    doIndexActionOnSuccess(getOnSuccessDelegate(), getOnFailureDelegate());
}

// The page number is ignored: each online load asks for page 1 of both lists and replaces what was
// there.
void GWHighScoreController::doIndexActionWithPage(int, const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionOnSuccess(success, failure);
}

// Offline, the result goes to the delegates passed in. Online they are not used: the page's own
// callbacks collect the two halves, and checkLoadFinished hands the merged series to the table.
void GWHighScoreController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    const std::string board = mLeaderboard ? mLeaderboard->leaderboardId() : "";
    if (!Gameweave::isOnline()) return GWHighScoreService::getLocalHighScores(board, success, failure);
    // A call during a running load is dropped, so a second pair of requests cannot mix with the
    // first.
    if (mLoadingInProcess) return;
    mGlobalResources.reset();
    mFriendsResources.reset();
    GWUser* other = getPageComparisonUser();
    const std::string compared = other ? other->resourceId().value_or("") : "";
    const unsigned days = kTimeScopeConversion[mTimeScope];
    // Set before the requests go out, because the success callbacks discard a result that arrives
    // while the flag is false.
    mLoadingInProcess = true;
    // The page finishes the load itself, once both halves (and Game Center) are in.
    GWHighScoreService::getPage(1, board, compared, true, false, days, GWDelegate(this, &GWHighScoreController::onFriendsLoadSuccess),
                                GWDelegate(this, &GWHighScoreController::onLoadFailed));
    GWHighScoreService::getPage(1, board, compared, false, false, days, GWDelegate(this, &GWHighScoreController::onGlobalLoadSuccess),
                                GWDelegate(this, &GWHighScoreController::onLoadFailed));
}

// The halves may arrive in either order. Each callback stores its own and then checks, so
// whichever comes last completes the load.
void GWHighScoreController::onFriendsLoadSuccess(GWPaginatedSeries& series) {
    if (!mLoadingInProcess) return;  // the load already failed
    mFriendsResources = Ref<GWPaginatedSeries>(&series);
    checkLoadFinished();
}

void GWHighScoreController::onGlobalLoadSuccess(GWPaginatedSeries& series) {
    if (!mLoadingInProcess) return;
    mGlobalResources = Ref<GWPaginatedSeries>(&series);
    checkLoadFinished();
}

// Called by both success callbacks and by the Game Center notification, and acts when the last
// awaited part is there. For example, with friends and global scores in but Game Center still
// loading, it returns and keeps both halves; the notification then brings it back here. After a
// finished load the halves are null, so a further call does nothing.
void GWHighScoreController::checkLoadFinished() {
    if (!mGlobalResources || !mFriendsResources || !mLeaderboard) return;
    const std::string board = mLeaderboard->leaderboardId();
    // Game Center's scores of the scope are awaited only while they are being loaded.
    if (GameweaveGameCenterBridge::gameCenter() && GameweaveGameCenterBridge::getGameCenterLeaderboardCategory(board) &&
        !GameweaveGameCenterBridge::isGameCenterScoreLoadedForLeaderboardId(board, int(mTimeScope)))
        return;
    hideLoadingScreen();
    // Cleared before the data is handed on, so that a load started from there would not be dropped
    // as a duplicate.
    mLoadingInProcess = false;
    Ref<GWPaginatedSeries> combined =
        GWCombinedHighScores::combinedGameCenterForLeaderboardId(board, int(mTimeScope), mGlobalResources.get(), mFriendsResources.get());
    // The merged series has its own reference, so the halves can go. Clearing them also stops a
    // later notification from delivering the same load twice.
    mGlobalResources.reset();
    mFriendsResources.reset();
    onDataLoadedWrapper(combined.get(), false);
}

// One failed half ends the whole load, and the half already received is thrown away. A success
// that follows from the other request finds the flag false and is ignored; a second failure merely
// repeats these resets.
void GWHighScoreController::onLoadFailed(Object*) {
    hideLoadingScreen();
    mLoadingInProcess = false;
    mGlobalResources.reset();
    mFriendsResources.reset();
}

void GWHighScoreController::onCellWasClicked(Object* resource, IndexPath path) {
    auto* score = dynamic_cast<GWHighScore*>(resource);
    if (!score || !Gameweave::isOnline()) return;
    if (score->user())
        GWGamePageLinks::showProfileForUser(score->user());
    else if (tableView())
        tableView()->deselectRowAtIndexPath(path, false);
}

// Opens the map for the current leaderboard as a modal page. The leaderboard is set before the
// scores are requested, and nothing is shown without one. The dashboard's root controller presents
// it, or this page's navigation controller when there is no root.
void GWHighScoreController::clickedMap() {
    Ref<ViewController> page = GWControllerLoader::load("Mapping", nullptr);
    auto* map = dynamic_cast<GWHighScoreMapViewController*>(page.get());
    if (!map || !mLeaderboard) return;
    map->setLeaderboard(mLeaderboard->leaderboardId());
    map->getScores();
    auto framed = make<GWFramedNavigationController>(page);
    ViewController* presenter = GameweaveDashboardLaunch::getRootController();
    if (!presenter) presenter = navigationController();
    if (presenter) presenter->presentModalViewController(framed, true);
}

// Scores without a blob are ignored, so the loading screen is not raised with no callback to take
// it down. Both outcomes hide it again.
void GWHighScoreController::downloadBlobForHighScore(GWHighScore* score) {
    if (!score || !score->hasBlob()) return;
    showLoadingScreen();
    GWHighScoreService::downloadBlobForHighScore(score, GWDelegate(this, &GWHighScoreController::onBlobDownloadedForHighScore),
                                                 GWDelegate(this, &GWHighScoreController::onBlobFailedDownloading));
}

void GWHighScoreController::onBlobDownloadedForHighScore(Object* result) {
    hideLoadingScreen();
    auto* score = dynamic_cast<GWHighScore*>(result);
    GameweaveDelegate* game = Gameweave::getDelegate();
    // The game is told only if it implements the callback; a score whose blob is absent yields a
    // default GWData rather than no call.
    if (score && game && game->implementsUserDownloadedBlob()) game->userDownloadedBlob(score->blob().value_or(GWData()), score);
}

void GWHighScoreController::onBlobFailedDownloading(Object*) {
    hideLoadingScreen();
    make<AlertView>("Error!", "There was a problem downloading the data for this high score. Please try again later.", nullptr, "OK",
                    std::vector<std::string>{})
        ->show();
}

// Cell ------------------------------------------------------------------------------------------------------

void GWHighScoreCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    // The frames below are laid out for this 320 by 60 size, and the autoresizing masks adapt them
    // to wider rows.
    setFrame(Rect(0, 0, 320, 60));
    View* c = contentView();
    mProfilePictureView = make<GWImageView>(Rect(6, 6, 48, 48));
    c->addSubview(mProfilePictureView);
    // The followed mark sits on the picture's lower right corner.
    mRelationshipIndicator = make<GWUserRelationshipIndicator>(Rect(42, 42, 14, 14));
    mRelationshipIndicator->setHidden(true);
    c->addSubview(mRelationshipIndicator);
    // Name and score share a wider row: both grow, the name to the right and the score to the left.
    mNameLabel = gwAddLabel(c, Rect(62, 20, 110, 20), 14, true, gwGameTitleColor());
    mNameLabel->setAutoresizingMask(FlexibleWidth | FlexibleRightMargin);
    // A long name shrinks a little before it is cut short.
    mNameLabel->setAdjustsFontSizeToFitWidth(true);
    mNameLabel->setMinimumFontSize(11);
    mDistLabel = gwAddLabel(c, Rect(62, 36, 110, 16), 11, false, gwGameDetailColor());
    mDistLabel->setAutoresizingMask(FlexibleWidth | FlexibleRightMargin);
    mScoreLabel = gwAddLabel(c, Rect(176, 20, 110, 20), 14, true, Color::rgb(0.1, 0.35, 0.15));
    mScoreLabel->setTextAlignment(TextAlignment::Right);
    mScoreLabel->setAdjustsFontSizeToFitWidth(true);
    mScoreLabel->setMinimumFontSize(10);
    mScoreLabel->setAutoresizingMask(FlexibleLeftMargin | FlexibleWidth);
    mDownloadBlobButton = make<Button>(Rect(262, 15, 30, 30));
    mDownloadBlobButton->setImage(GWImageLoader::loadImage("GWDownloadBlobButton.png"));
    mDownloadBlobButton->addTarget(this, [this](Control&) { downloadBlobClicked(); }, TouchUpInside);
    mDownloadBlobButton->setAutoresizingMask(FlexibleLeftMargin);
    c->addSubview(mDownloadBlobButton);
    mDisclosureIndicator = make<ImageView>(Rect(296, 22, 12, 16));
    mDisclosureIndicator->setImage(GWImageLoader::loadImage("GWDisclosureIndicator.png"));
    mDisclosureIndicator->setAutoresizingMask(FlexibleLeftMargin);
    c->addSubview(mDisclosureIndicator);
    // Taps on rows do nothing offline, so the row shows no selection either.
    if (!Gameweave::isOnline()) setSelectionStyle(TableViewCell::SelectionStyle::None);
}

// Moves the score label's right edge to 10 points before `stop` and keeps its left edge. At the
// initial width the label starts at 176: the disclosure indicator at 296 gives a width of 110, the
// download button at 262 gives 76.
void GWHighScoreCell::setScoreLabelRightEdge(const View& stop) {
    Rect f = mScoreLabel->frame();
    const double width = stop.frame().x() - 10 - f.x();
    if (width != f.width()) mScoreLabel->setFrame(Rect(f.x(), f.y(), width, f.height()));
}

// Fills the row for a score. Game Center scores take a reduced layout and return early; the others
// show user, rank, distance and download button. Cells are reused, so what one kind of score hides
// or disables has to be set again for the other.
void GWHighScoreCell::onResourceChanged(Object* resource) {
    auto* score = dynamic_cast<GWHighScore*>(resource);
    if (!score) return;
    const double height = frame().height();
    // Places the name in the middle of the row when there is no distance line: a 20 point label in
    // a 60 point row gets y = 20.
    auto centreName = [&] {
        Rect n = mNameLabel->frame();
        mNameLabel->setFrame(Rect(n.origin.x, (height - n.height()) * 0.5, n.width(), n.height()));
    };
    if (score->gameCenterId()) {
        mProfilePictureView->useGameCenterProfilePicture();
        mNameLabel->setText("Loading...");
        const int rank = score->rank();
        if (score->gameCenterName()) {
            mNameLabel->setText(std::to_string(rank) + ". " + *score->gameCenterName());
        } else {
            // Both references keep the score and the cell alive until the name arrives, however
            // long that takes.
            Ref<GWHighScore> asked(score);
            Ref<GWHighScoreCell> cell(this);
            GameweaveGameCenterBridge::loadGameCenterPlayerName(
                *score->gameCenterId(), [cell, asked, rank](const std::optional<std::string>& name, const GameCenterResult& result) {
                    const bool failed = result.has_value() || !name;
                    // Stored on the score even when the cell has moved on, so the next time this
                    // score is shown the name needs no request.
                    if (!failed && !asked->gameCenterName()) asked->setGameCenterName(name);
                    // The cell may show another score by now.
                    if (cell->resource() != asked.get()) return;
                    cell->mNameLabel->setText(failed ? "Loading Error" : std::to_string(rank) + ". " + *name);
                });
        }
        mScoreLabel->setText(score->displayText());
        mDistLabel->setText("");
        centreName();
        mDisclosureIndicator->setHidden(true);
        mDownloadBlobButton->setHidden(true);
        mRelationshipIndicator->setHidden(true);
        // The indicator is hidden, but its frame still marks where the score text has to end.
        setScoreLabelRightEdge(*mDisclosureIndicator);
        // A Game Center player has no profile to open from here, so the row takes no touches.
        setUserInteractionEnabled(false);
        return;
    }
    // Undoes the lock left behind if this cell showed a Game Center score before.
    setUserInteractionEnabled(true);
    GWUser* user = score->user();
    GWGamePageLinks::useProfilePictureFromUser(mProfilePictureView.get(), user);
    const std::string scoreText = GWStringUtility::convertFromValidParameter(score->displayText()).value_or("");
    std::string distText;
    if (Gameweave::isOnline()) {
        const std::string name = user ? user->name() : "";
        // Rank -1 means there is no exact rank. A non-zero score then gets its approximate rank
        // text before the name, while a score of 0 reads "Not Ranked".
        if (score->rank() == -1) {
            if (score->score() != 0) {
                mNameLabel->setText(score->toHighRankText() + " " + name);
                mScoreLabel->setText(scoreText);
            } else {
                mNameLabel->setText(name);
                mScoreLabel->setText("Not Ranked");
            }
        } else {
            mNameLabel->setText(std::to_string(score->rank()) + ". " + name);
            mScoreLabel->setText(scoreText);
        }
        // A distance of 0 counts as none and leaves the line empty. The value is in miles: 2.5
        // prints "2.50 miles away" with unit 2, and is converted to about 4.02 kilometres
        // otherwise.
        if (score->distance() != 0) {
            char text[64];
            if (GameweaveUserOptions::userDistanceUnit() == 2)
                std::snprintf(text, sizeof text, "%.2f miles away", score->distance());
            else
                std::snprintf(text, sizeof text, "%.2f kms away", score->distance() * kMilesToKilometres);
            distText = text;
        }
        mRelationshipIndicator->setUser(user);
        mDisclosureIndicator->setHidden(false);
    } else {
        mNameLabel->setText(std::to_string(score->rank()) + ". " + (user ? user->name() : std::string("Unregistered User")));
        mScoreLabel->setText(scoreText);
        mDisclosureIndicator->setHidden(true);
    }
    mDistLabel->setText(distText);
    // Another game's scores offer no download: the data is for that game.
    bool downloadAllowed = mDisclosureIndicator && mDownloadBlobButton;
    // Compares the game the page belongs to with the running one. A page without profile info or
    // without an id leaves the download allowed; an id with no local profile to match it forbids
    // it.
    if (auto* page = dynamic_cast<GWHighScoreController*>(owningTable()); page && page->gameProfileInfo()) {
        Ref<GWGameProfilePageInfo> local = GameweaveUserOptions::localGameProfileInfo();
        const auto& id = page->gameProfileInfo()->resourceId();
        if (id && (!local || local->resourceId() != id)) downloadAllowed = false;
    }
    const bool download = downloadAllowed && score->hasBlob();
    mDownloadBlobButton->setHidden(!download);
    // The score text ends before whichever element comes first from its side: the download button
    // if shown, else the disclosure indicator.
    setScoreLabelRightEdge(download ? static_cast<View&>(*mDownloadBlobButton) : *mDisclosureIndicator);
    if (!distText.empty()) {
        mDistLabel->setHidden(false);
        Rect n = mNameLabel->frame(), d = mDistLabel->frame();
        // Two lines share the row: at height 60 the 20 point name goes to y = 13.3 and the 16
        // point distance to y = 36.7, which leaves about 3 points between them.
        mNameLabel->setFrame(Rect(n.origin.x, (height - n.height()) / 3, n.width(), n.height()));
        mDistLabel->setFrame(Rect(d.origin.x, (height - d.height()) * 2.5 / 3, d.width(), d.height()));
    } else {
        mDistLabel->setHidden(true);
        centreName();
    }
}

// The page does the download, since it owns the loading screen and the callbacks; in a table of
// another class the tap does nothing.
void GWHighScoreCell::downloadBlobClicked() {
    auto* page = dynamic_cast<GWHighScoreController*>(owningTable());
    auto* score = dynamic_cast<GWHighScore*>(resource());
    if (page && score) page->downloadBlobForHighScore(score);
}

}  // namespace gw
