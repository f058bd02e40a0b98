/*
 * Lists a game's leaderboards in a table, for one player or compared with another, and opens the
 * chosen one on the score page. The table asks for its rows through the index actions, which pass
 * the game and the comparison player to GWLeaderboardService; a change of profile users loads the
 * list again. The cell shows a board's name beside an optional icon.
 */
#include "sdk/dashboard/game/GWLeaderboardController.h"

#include <algorithm>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "sdk/dashboard/game/GWGameViews.h"
#include "sdk/dashboard/game/GWHighScoreController.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/scores/GWLeaderboard.h"
#include "sdk/services/scores/GWLeaderboardService.h"

namespace gw {

Object* GWLeaderboardController::getService() { return GWLeaderboardService::sharedInstance(); }

void GWLeaderboardController::viewWillAppear(bool animated) {
    // A title set before the page appears is kept.
    if (title().empty()) setTitle("Leaderboards");
    GWTableSequenceControllerHelper::viewWillAppear(animated);
}

void GWLeaderboardController::populateResourceMap(GWResourceControllerMap* map) { map->addResource("GWLeaderboard", "Leaderboard"); }

void GWLeaderboardController::profileUsersChanged(GWUser*, GWUser*) { reloadDataFromServer(); }

void GWLeaderboardController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    GWUser* other = getPageComparisonUser();
    // The resource map is replaced only when the page switches between one player and a
    // comparison. The new map starts empty, so it has to be populated before the reply's rows are
    // looked up in it.
    if (bool(other) != mIsComparison) {
        mIsComparison = bool(other);
        mResourceMap = new GWResourceControllerMap();
        populateResourceMap(mResourceMap.get());
    }
    GWLeaderboardService::getLeaderboardsForApplication(mGameProfileInfo ? mGameProfileInfo->resourceId().value_or("") : "",
                                                        other ? other->resourceId().value_or("") : "", success, failure);
}

void GWLeaderboardController::doIndexActionWithPage(int, const GWDelegate& success, const GWDelegate& failure) {
    // The page number is ignored: every page request asks for the same list.
    doIndexActionOnSuccess(success, failure);
}

std::string GWLeaderboardController::getNoDataFoundMessage() {
    return "There are no leaderboards for " + (mGameProfileInfo ? mGameProfileInfo->name() : std::string());
}

void GWLeaderboardController::onCellWasClicked(Object* resource, IndexPath) {
    auto* board = dynamic_cast<GWLeaderboard*>(resource);
    NavigationController* nav = navigationController();
    if (!board || !nav) return;
    Ref<ViewController> page = GWControllerLoader::load("HighScore", nullptr);
    // The page is loaded by name, so its type is checked before the board and profile are handed
    // over; if it is something else, nothing is pushed.
    auto* scores = dynamic_cast<GWHighScoreController*>(page.get());
    if (!scores) return;
    scores->setLeaderboard(Ref<GWLeaderboard>(board));
    scores->setGameProfileInfo(mGameProfileInfo);
    nav->pushViewController(page, true);
}

void GWLeaderboardCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    setFrame(Rect(0, 0, 320, 50));
    mLeaderboardIcon = make<ImageView>(Rect(10, 9, 32, 32));
    contentView()->addSubview(mLeaderboardIcon);
    mTitleLabel = gwAddLabel(contentView(), Rect(52, 0, 250, 50), 16, true, gwGameTitleColor());
}

void GWLeaderboardCell::onResourceChanged(Object* resource) {
    if (auto* board = dynamic_cast<GWLeaderboard*>(resource)) mTitleLabel->setText(board->name());
}

void GWLeaderboardCell::layoutSubviews() {
    GWTableCellHelper::layoutSubviews();
    const bool icon = mLeaderboardIcon->image() != nullptr;
    mLeaderboardIcon->setHidden(!icon);
    // The icon ends at 42, so with an image the title starts at 52 and without one it takes the
    // icon's place at 10. In a 320 point row that leaves widths of 258 and 300, and a row too
    // narrow for either gives 0, not a negative width.
    const double x = icon ? mLeaderboardIcon->frame().maxX() + 10 : mLeaderboardIcon->frame().x();
    mTitleLabel->setFrame(Rect(x, 0, std::max(0.0, contentView()->bounds().width() - x - 10), contentView()->bounds().height()));
}

}  // namespace gw
