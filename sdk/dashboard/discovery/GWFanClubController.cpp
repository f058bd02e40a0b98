/*
 * Builds the fan club's single section of rows and opens what a tapped row stands for. Each row
 * carries either a loader name or an operation, set in createCell and read back in
 * onCellWasClicked. Which rows exist depends on the running game and the session, while the viewed
 * report, the badge and the suggestion forum use the page's context game. Pages reach the
 * navigation stack through push.
 */
#include "sdk/dashboard/discovery/GWFanClubController.h"

#include "platform/ui/NavigationController.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/discovery/GWContextGame.h"
#include "sdk/dashboard/discovery/GWPlayedGameController.h"
#include "sdk/dashboard/social/forums/GWForumThreadListController.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/services/social/GWClientApplicationService.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {
namespace {
// Serves both as the row's loader name and as the key by which viewWillAppear finds that row for
// its badge, so the two must stay the same.
constexpr const char* kAnnouncementsPage = "AnnouncementBrowser";
}

void GWFanClubController::viewDidLoad() {
    GWTableStaticControllerHelper::viewDidLoad();
    setTitle("Fan Club");
}

GWTableControllerHelper::Sections GWFanClubController::buildTableSectionDescriptions() {
    GWTableSectionDescription::CellList cells;
    Ref<GWGameProfilePageInfo> running = GameweaveUserOptions::localGameProfileInfo();
    createCell(cells, "Add Game as Favorite", "GWFanClubIconStar.png", "FavoriteThisGame", nullptr);
    // Asks the running game, not the context game; while no running game is known the row is left
    // out.
    if (running && running->hasiPurchase())
        createCell(cells, "Invite a Friend to Play", "GWFanClubIconSendInvite.png", "", [this] {
            // The operation holds the controller by plain pointer. The controller's own sections
            // hold the cell that stores it, so a retaining reference would form a cycle and keep
            // both alive.
            inviteFriends();
            return Ref<ViewController>();
        });
    createCell(cells, "Developer Announcements", "GWFanClubIconDevAnnouncements.png", kAnnouncementsPage, nullptr);
    createCell(cells, "Subscribe to Newsletter", "GWFanClubIconNewsLetter.png", "NewsLetter", nullptr);
    if (GameweaveSession::allowUserGeneratedContent())
        createCell(cells, "Suggest a Feature", "GWFanClubIconIdea.png", "", [this] {
            createSuggestionBrowser();
            return Ref<ViewController>();
        });
    if (GameweaveUserOptions::appHasFeaturedApplication())
        createCell(cells, "More Games", "GWFanClubIconMoreGames.png", "", [this] {
            createDeveloperRecommendationsBrowser();
            return Ref<ViewController>();
        });
    return {GWTableSectionDescription::sectionWithTitle(std::nullopt, std::move(cells))};
}

void GWFanClubController::createCell(GWTableSectionDescription::CellList& cells, const std::string& title,
                                     const std::string& iconName, const std::string& controllerName,
                                     GWFanClubCell::CreateSelector create) {
    auto cell = dynamicRefCast<GWFanClubCell>(GWControllerLoader::loadCell("FanClub", this));
    // A cell that cannot be loaded, or is of another class, drops its row and the rest of the
    // table is still built.
    if (!cell) return;
    cell->titleLabel()->setText(title);
    cell->setControllerName(controllerName);
    cell->setCreateControllerSelector(std::move(create));
    cell->iconView()->setImage(iconName.empty() ? nullptr : GWImageLoader::loadImage(iconName));
    cells.push_back(cell);
}

void GWFanClubController::viewWillAppear(bool animated) {
    GWTableStaticControllerHelper::viewWillAppear(animated);
    Ref<GWGameProfilePageInfo> game = gwContextGame(this);
    // Reports the visit once per controller, so coming back from a pushed page does not count
    // again. Without a known game the id sent is empty.
    if (!mRegisteredView) {
        mRegisteredView = true;
        GWClientApplicationService::viewedFanClub(game ? game->resourceId().value_or("") : "");
    }
    // The unread count is asked for without naming a game, so it is shown only when the context
    // game is the local one. It is read at each appearance, which refreshes the badge after the
    // player returns from the announcements.
    if (!mSections || mSections->empty() || !game || !game->isLocalGameInfo()) return;
    for (const auto& row : (*mSections)[0]->staticCells()) {
        auto* cell = dynamic_cast<GWFanClubCell*>(row.get());
        // Searched by name because optional rows shift the positions: with all cells loaded, the
        // announcements are row 2 when the invite row is present and row 1 when it is not.
        if (!cell || cell->controllerName() != kAnnouncementsPage) continue;
        cell->badgeView()->setValue(static_cast<int>(GWAnnouncementService::unreadAnnouncements()));
        break;
    }
}

void GWFanClubController::onCellWasClicked(Object*, IndexPath path) {
    // A path outside the current sections or rows is ignored, as is a tap before the sections
    // exist.
    if (!mSections || path.section < 0 || static_cast<size_t>(path.section) >= mSections->size()) return;
    const auto& cells = (*mSections)[path.section]->staticCells();
    if (path.row < 0 || static_cast<size_t>(path.row) >= cells.size()) return;
    auto* cell = dynamic_cast<GWFanClubCell*>(cells[path.row].get());
    if (!cell) return;
    // An operation takes precedence: if a row had both, its loader name would not be used.
    if (cell->createControllerSelector()) {
        // Retains the controller until this method ends, since the operation changes the
        // navigation stack and the members are still used after it.
        Ref<GWFanClubController> keep(this);
        // A copy, so the function stays valid while it runs even if the cell is given another one
        // or goes away.
        GWFanClubCell::CreateSelector create = cell->createControllerSelector();
        push(create());
        tableView()->deselectRowAtIndexPath(path, true);
        return;
    }
    if (!cell->controllerName().empty()) push(GWControllerLoader::load(cell->controllerName(), nullptr));
}

void GWFanClubController::push(const Ref<ViewController>& page) {
    // Callers pass the loader's result unchecked: a null page, or a controller outside a
    // navigation stack, makes the tap do nothing.
    if (page && navigationController()) navigationController()->pushViewController(page, true);
}

void GWFanClubController::inviteFriends() { push(GWControllerLoader::load("SelectInviteType", nullptr)); }

void GWFanClubController::createSuggestionBrowser() {
    Ref<GWGameProfilePageInfo> game = gwContextGame(this);
    // No known game and a game without a suggestions forum both end as an empty string, which the
    // next line turns into nullopt, so the topic is not made with an empty id.
    const std::string forum = game ? game->suggestionsForumId() : "";
    push(GWForumThreadListController::threadBrowser(GWForumTopic::suggestionsTopic(forum.empty() ? std::nullopt : std::optional(forum))));
}

void GWFanClubController::createDeveloperRecommendationsBrowser() {
    auto page = dynamicRefCast<GWPlayedGameController>(GWControllerLoader::load("PlayedGame", nullptr));
    if (!page) return;
    // The page is configured before push, so its scope, discovery page name and title are in place
    // when it goes on the stack.
    page->setScope(2);
    page->setTargetDiscoveryPageName("developers_picks");
    page->setTitle("More Games");
    push(page);
}

}  // namespace gw
