/*
 * Builds leaderboard objects from local table rows or server replies and runs the game's
 * operations on a board. Score submission and page downloads go through GWHighScoreService, while
 * the player's submitted and best scores are read from the local store through
 * GWHighScoreServicePrivate. A page download comes back to the board object, is unwrapped by
 * scoreReplyObjects and ends at the one delegate that all boards share. That delegate is looked up
 * when the reply arrives, and clearing it also cancels the module's requests.
 */
#include "sdk/services/scores/GWLeaderboard.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWPaginatedSeriesHeader.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/kernel/GWSqlQuery.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/scores/GWHighScore.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"
#include "sdk/services/scores/GWLeaderboardService.h"

namespace gw {

namespace {

ClassRegistrar<GWLeaderboard> leaderboardRegistrar("GWLeaderboard");

// Answers a reference to the pointer itself, so setDelegate can assign through the call.
GWLeaderboardDelegate*& leaderboardDelegate() {
    static GWLeaderboardDelegate* delegate = nullptr;
    return delegate;
}

// A callback that does nothing (submitScore's).
struct Ignored : Object, GWCallbackable {
    void ignore(Object*) {}
};

}  // namespace

// The header is cleared first, so the early exits leave it null. The first object decides the
// shape: if it is a section, only the last section's page is used, so a reply of sections A and B
// yields B's objects and drops A's. A plain or empty series yields its own objects and header.
std::vector<Ref<Object>> scoreReplyObjects(Object* result, Ref<GWPaginatedSeriesHeader>* header) {
    if (header) *header = nullptr;
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    if (!series) return {};
    if (series->count() > 0) {
        if (dynamic_cast<GWTableSectionDescription*>(series->objectAtIndex(0).get())) {
            auto* last = dynamic_cast<GWTableSectionDescription*>(series->objectAtIndex(series->count() - 1).get());
            if (!last || !last->page()) return {};
            if (header) *header = last->page()->header();
            return last->page()->objects();
        }
    }
    if (header) *header = series->header();
    return series->objects();
}

GWLeaderboard::GWLeaderboard() = default;
GWLeaderboard::~GWLeaderboard() = default;

// Reads the row the query stands on without advancing or rewinding it; that is left to the caller.
// Null text columns become empty strings.
Ref<GWLeaderboard> GWLeaderboard::initWithLocalSQL(const GWSqlQuery& row, GWHighScore* localUserScore,
                                                   GWHighScore* comparedUserScore) {
    Ref<GWLeaderboard> board = make<GWLeaderboard>();
    const char* name = row.getText("name");
    board->setName(name ? name : "");
    const char* id = row.getText("id");
    board->setResourceId(std::string(id ? id : ""));
    board->setDescendingScoreOrder(row.getInt("descending_sort_order") != 0);
    board->setCurrentUsersScore(localUserScore);
    board->setComparedToUsersScore(comparedUserScore);
    return board;
}

// The map is built once, on the first call, and shared by all boards, so its setters take the
// target object as an argument instead of capturing one.
GWPointer<GWResourceDataMap> GWLeaderboard::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("name", &GWLeaderboard::setName);
        m->addField("descending_sort_order", &GWLeaderboard::setDescendingScoreOrder);
        m->addNestedResourceField(
            "current_user_high_score",
            [](GWResource& r, const auto& v) {
                // A nested resource of another type casts to null and clears the score.
                static_cast<GWLeaderboard&>(r).setCurrentUsersScore(dynamic_cast<GWHighScore*>(v.resource.get()));
            },
            "GWHighScore");
        m->addNestedResourceField(
            "compared_user_high_score",
            [](GWResource& r, const auto& v) {
                static_cast<GWLeaderboard&>(r).setComparedToUsersScore(dynamic_cast<GWHighScore*>(v.resource.get()));
            },
            "GWHighScore");
        return m;
    }();
    return map;
}

void GWLeaderboard::setCurrentUsersScore(GWHighScore* score) { mCurrentUserScore = Ref<GWHighScore>(score); }

void GWLeaderboard::setComparedToUsersScore(GWHighScore* score) { mComparedUserScore = Ref<GWHighScore>(score); }

GWUser* GWLeaderboard::comparedToUser() const { return mComparedUserScore ? mComparedUserScore->user() : nullptr; }

std::vector<Ref<GWHighScore>> GWLeaderboard::locallySubmittedScores() const {
    Ref<GWUser> user = GWServicesHost::current().localUser();
    std::vector<Ref<GWHighScore>> scores;
    for (const GWLocalHighScore& row : GWHighScoreServicePrivate::getHighScoresLocal(leaderboardId()))
        scores.push_back(GWHighScore::initWithLocalRow(row, user.get()));
    return scores;
}

// With nobody logged in, the last logged-in player's id is used, and the score built from the row
// is then given a null user. The board's sort order is passed along because it decides which score
// is best.
Ref<GWHighScore> GWLeaderboard::highScoreForCurrentUser() const {
    Ref<GWUser> user = GWServicesHost::current().localUser();
    const std::string userId = user ? user->userId() : GWServicesHost::current().lastLoggedInUserId();
    std::optional<GWLocalHighScore> best =
        GWHighScoreServicePrivate::getHighScoreForUser(userId, leaderboardId(), mDescendingScoreOrder);
    if (!best) return nullptr;
    return GWHighScore::initWithLocalRow(*best, user.get());
}

void GWLeaderboard::submitScore(GWHighScore* score) {
    if (!score) return;
    // One shared receiver, kept for the rest of the program, so it still exists when a reply comes
    // in late.
    static Ref<Ignored> ignored = make<Ignored>();
    GWHighScoreService::setHighScore(score->score(), leaderboardId(), GWDelegate(ignored.get(), &Ignored::ignore),
                                     GWDelegate(ignored.get(), &Ignored::ignore),
                                     {.displayText = score->displayText(), .customData = score->customData()});
}

// A filter other than kFilterFriends asks for everyone's scores. Registering the handle under
// kModule is what lets setDelegate(nullptr) cancel the download.
Ref<GWRequestHandle> GWLeaderboard::downloadHighScoresWithFilter(int32_t filter) {
    mFilter = filter;
    Ref<GWRequestHandle> handle = GWHighScoreService::getPage(
        1, GWHighScoreService::kDefaultPageSize, leaderboardId(), std::string(), filter == kFilterFriends, true, 0,
        GWDelegate(this, &GWLeaderboard::_downloadedHighScores), GWDelegate(this, &GWLeaderboard::_failedDownloadingHighScores));
    GWRequestHandlesForModule::addHandle(handle.get(), kModule);
    return handle;
}

// Objects that are not scores are skipped, so the delegate may be given an empty list.
void GWLeaderboard::_downloadedHighScores(Object* series) {
    std::vector<Ref<GWHighScore>> scores;
    for (const Ref<Object>& object : scoreReplyObjects(series))
        if (auto* score = dynamic_cast<GWHighScore*>(object.get())) scores.emplace_back(score);
    if (GWLeaderboardDelegate* d = leaderboardDelegate()) d->didDownloadHighScores(scores, this);
}

void GWLeaderboard::_failedDownloadingHighScores(Object*) {
    if (GWLeaderboardDelegate* d = leaderboardDelegate()) d->didFailDownloadHighScoresGWLeaderboard(this);
}

Ref<GWLeaderboard> GWLeaderboard::leaderboard(const std::string& leaderboardId) {
    return GWLeaderboardService::getLeaderboard(leaderboardId);
}

std::vector<Ref<GWLeaderboard>> GWLeaderboard::leaderboards() { return GWLeaderboardService::getLeaderboardsLocal(); }

// The pointer is cleared before the cancelling, so a handler that runs meanwhile finds no
// delegate. Swapping one delegate for another cancels nothing, and replies still under way go to
// the new one.
void GWLeaderboard::setDelegate(GWLeaderboardDelegate* delegate) {
    leaderboardDelegate() = delegate;
    if (!delegate) GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

GWLeaderboardDelegate* GWLeaderboard::delegate() { return leaderboardDelegate(); }

}  // namespace gw
