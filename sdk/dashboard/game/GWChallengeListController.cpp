/*
 * Shows one of three lists in one table; mListType decides the request, the table header, the
 * section title, the empty message and what a click opens. A tab or a change of players reloads
 * the table, and the request reads the list type, the game and the compared player at that moment,
 * so they have to be set before the load. A click on a type pushes another page of this same class
 * in History mode, and a click on a challenge pushes its detail page.
 */
#include "sdk/dashboard/game/GWChallengeListController.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "sdk/dashboard/game/GWChallengeDetailController.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/challenges/GWChallenge.h"
#include "sdk/services/challenges/GWChallengeToUser.h"
#include "sdk/ui/tabbar/GWSegmentedView.h"

namespace gw {

GWUser* GWChallengeListController::comparisonUser() const { return getPageComparisonUser(); }

// Empty both without a compared player and for one who has no id; the requests then go out without
// a second player.
std::optional<std::string> GWChallengeListController::comparisonUserId() const {
    GWUser* user = comparisonUser();
    return user ? user->resourceId() : std::nullopt;
}

// The type is changed before the reload because doIndexActionWithPage picks the request by it.
void GWChallengeListController::onPendingSelected() {
    mListType = Pending;
    reloadDataFromServer();
}

// The "History" tab leads to the list of types, not to list type History, which is reached only by
// clicking a type.
void GWChallengeListController::onHistorySelected() {
    mListType = Types;
    reloadDataFromServer();
}

// The two players passed in are not needed: the next request asks for the compared player again
// through comparisonUserId.
void GWChallengeListController::profileUsersChanged(GWUser*, GWUser*) { reloadDataFromServer(); }

// The history of one type has no tabs, since it is a page of its own pushed on top of the tabbed
// one.
std::optional<std::string> GWChallengeListController::getTableHeaderControllerName() {
    if (mListType == History) return std::nullopt;
    return "TabbedPageHeader";
}

void GWChallengeListController::onTableHeaderCreated(Object*) {
    auto* tabs = tableHeader<GWTabbedPageHeaderController>();
    if (!tabs) return;
    tabs->setCallbackTarget(this);
    tabs->addTab("Pending", &GWChallengeListController::onPendingSelected);
    tabs->addTab("History", &GWChallengeListController::onHistorySelected);
}

// Only the types list builds its own section headers. The index is checked first, and a section
// outside the current ones gets no header.
Ref<View> GWChallengeListController::viewForHeaderInSection(TableView& table, int section) {
    if (mListType != Types) return GWTableSequenceControllerHelper::viewForHeaderInSection(table, section);
    if (!mSections || section < 0 || section >= int(mSections->size())) return nullptr;
    GWTableSectionDescription* s = (*mSections)[size_t(section)].get();
    // The view is built once and kept on the section. Its text is not refreshed later, so the
    // section's title must be set before the first call, as onSectionsCreated does.
    if (!s->headerView()) {
        Ref<View> header = GWControllerLoader::loadView("ChallengeListSectionHeaderView", nullptr);
        if (auto* title = header ? dynamic_cast<Label*>(header->viewWithTag(1)) : nullptr) title->setText(s->title().value_or(""));
        s->setHeaderView(header);
    }
    return s->headerView();
}

// Pages count from 1, so the first load is page 1.
void GWChallengeListController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionWithPage(1, success, failure);
}

void GWChallengeListController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    const auto p = uint32_t(page);
    switch (mListType) {
        case Pending:
            GWChallengeService::getPendingChallengesForLocalUserAndApplication(mClientApplicationId, p, comparisonUserId(), success,
                                                                               failure);
            break;
        case History:
            // Needs the type set by the page that pushed this one; without a type, or with one
            // that has no id, an empty id is sent.
            GWChallengeService::getChallengeHistoryForType(
                mChallengeDefinitionStats ? mChallengeDefinitionStats->resourceId().value_or("") : "", mClientApplicationId, p,
                comparisonUserId(), success, failure);
            break;
        // Takes Types and any other value. This call wants the page before the game's id, unlike
        // the two above.
        default:
            GWChallengeDefinitionService::getChallengeDefinitionStatsForLocalUser(p, mClientApplicationId, comparisonUserId(), success,
                                                                                 failure);
    }
}

// Only a single section is named after the list; when there are several, they keep the titles they
// came with.
void GWChallengeListController::onSectionsCreated(const std::optional<Sections>& sections) {
    if (!sections || sections->size() != 1) return;
    const char* title = mListType == Pending ? "Pending Challenges" : mListType == History ? "Challenge History" : "Challenge Types";
    (*sections)[0]->setTitle(title);
}

void GWChallengeListController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWChallengeToUser", "ChallengeToUser");
    map->addResource("GWChallenge", "ChallengeSent");
    map->addResource("GWChallengeDefinitionStats", "ChallengeDefinitionStats");
}

Object* GWChallengeListController::getService() { return GWChallengeService::sharedInstance(); }

void GWChallengeListController::viewWillAppear(bool animated) {
    // A title given before the page appears is kept.
    if (title().empty()) setTitle("Challenges");
    GWTableSequenceControllerHelper::viewWillAppear(animated);
}

std::string GWChallengeListController::getNoDataFoundMessage() {
    if (GWUser* other = comparisonUser()) {
        if (mListType == Pending) return "There are no pending challenges between you and " + other->name() + ".";
        if (mListType == History) return "There have not been any challenges between you and " + other->name() + ".";
        return "There are no available challenge types for " + GameweaveSession::applicationDisplayName() +
               " at this moment.";
    }
    // Another game than the running one: the text names no game, because the display name used
    // below is that of the session's own application. A missing or empty id counts as the own
    // game.
    if (mClientApplicationId && !mClientApplicationId->empty() &&
        *mClientApplicationId != GameweaveUserOptions::clientApplicationId()) {
        if (mListType == Pending) return "You have no pending challenges for this game.";
        return "You have not sent or received any challenges of this type.";
    }
    return "You don't have any pending challenges for " + GameweaveSession::applicationDisplayName() + ".";
}

void GWChallengeListController::onCellWasClicked(Object* resource, IndexPath) {
    NavigationController* nav = navigationController();
    if (!nav) return;
    if (mListType == Types) {
        auto* stats = dynamic_cast<GWChallengeDefinitionStats*>(resource);
        if (!stats) return;
        Ref<ViewController> page = GWControllerLoader::load("ChallengeList", nullptr);
        auto* list = dynamic_cast<GWChallengeListController*>(page.get());
        if (!list) return;
        // The new page inherits the game and gets its list type and challenge type before the
        // push, so that it is complete when it appears.
        list->setClientApplicationId(mClientApplicationId);
        list->setListType(History);
        list->setChallengeDefinitionStats(Ref<GWChallengeDefinitionStats>(stats));
        nav->pushViewController(page, true);
        return;
    }
    // Stays empty when the clicked row leads to no challenge with an id, and then no page is
    // opened.
    std::optional<std::string> challengeId;
    bool completed = false;
    if (auto* copy = dynamic_cast<GWChallengeToUser*>(resource)) {
        // The detail lists the challenge's recipients: it is asked for by the challenge's id.
        challengeId = copy->challenge() ? copy->challenge()->resourceId() : std::nullopt;
        // Only a received copy in the history can be marked completed; pending rows and sent
        // challenges pass false.
        if (mListType == History) completed = copy->isCompleted();
    } else if (auto* sent = dynamic_cast<GWChallenge*>(resource); sent && mListType == History) {
        challengeId = sent->resourceId();
    }
    if (!challengeId) return;
    Ref<ViewController> page = GWControllerLoader::load("ChallengeDetail", nullptr);
    auto* detail = dynamic_cast<GWChallengeDetailController*>(page.get());
    if (!detail) return;
    detail->setClientApplicationId(mClientApplicationId);
    detail->setChallengeId(*challengeId);
    // Either Pending or History here, as Types has returned above.
    detail->setList(mListType);
    detail->setChallengeCompleted(completed);
    nav->pushViewController(page, true);
}

}  // namespace gw
