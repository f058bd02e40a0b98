/*
 * Puts a leaderboard's page together from the global reply, the friends' reply and Game Center's
 * scores. It first copies the global sections, then merges Game Center into the second one and
 * notes the merged ranks, inserts the friends, gives the first section those ranks and finally
 * shortens long sections. The order matters: the merge finds its section by index before the
 * friends move it, and the ranks are read before rows are cut.
 */
#include "sdk/dashboard/game/GWCombinedHighScores.h"

#include <map>

#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/gameweave/gamecenter/GWHighScoreGameCenter.h"
#include "sdk/gameweave/gamecenter/GameweaveGameCenter.h"
#include "sdk/gameweave/gamecenter/GameweaveGameCenterBridge.h"
#include "sdk/services/scores/GWHighScore.h"

namespace gw {
namespace {

// `page`'s scores and Game Center's of `timeScope` in one ranked list of new entries, a series
// without a header.
Ref<GWPaginatedSeries> mergeScope(int timeScope, const GWPaginatedSeries* page) {
    return GameweaveGameCenterBridge::_combineGameCenterScope(timeScope, page);
}

// Carries over the title and the identifier and takes the page given, so that a section of the
// reply can get new rows without being changed itself.
Ref<GWTableSectionDescription> copySection(const GWTableSectionDescription* s, Ref<GWPaginatedSeries> page) {
    Ref<GWTableSectionDescription> copy = GWTableSectionDescription::sectionWithTitle(s->title(), std::move(page));
    copy->setIdentifier(s->identifier());
    return copy;
}

}  // namespace

Ref<GWPaginatedSeries> GWCombinedHighScores::combinedGameCenterForLeaderboardId(const std::string& leaderboardId, int timeScope,
                                                                                const GWPaginatedSeries* globals,
                                                                                const GWPaginatedSeries* friends) {
    // The reply's sections, each over a page of its own (the replies are left as they came).
    std::vector<Ref<GWTableSectionDescription>> sections;
    if (globals) {
        // The first object decides the shape of the reply: sections are copied one by one and
        // other objects among them skipped, while a plain list of scores becomes a single section
        // without a title.
        bool sectioned = globals->count() > 0 && dynamic_cast<GWTableSectionDescription*>(globals->objectAtIndex(0).get());
        if (sectioned) {
            for (const Ref<Object>& o : globals->objects())
                if (auto* s = dynamic_cast<GWTableSectionDescription*>(o.get()))
                    sections.push_back(copySection(s, s->page() ? GWPaginatedSeries::paginatedSeriesFromSeries(s->page().get()) : nullptr));
        } else if (globals->count() > 0) {
            sections.push_back(GWTableSectionDescription::sectionWithTitle(std::nullopt, GWPaginatedSeries::paginatedSeriesFromSeries(globals)));
        }
    }
    // Rank in the merged list by score id; stays empty when Game Center is not merged.
    std::map<std::string, int32_t> rankOf;
    GameweaveGameCenter* session = GameweaveGameCenterBridge::gameCenter();
    std::optional<std::string> category = GameweaveGameCenterBridge::getGameCenterLeaderboardCategory(leaderboardId);
    // The session holds the scores of its current category only, so a leaderboard of another
    // category, or of none, is left unmerged.
    if (session && category && *category == session->currentCategory()) {
        Ref<GWPaginatedSeries> merged;
        // With no "Everyone" section in the reply, one is made from Game Center's scores alone.
        if (sections.size() < 2) {
            merged = mergeScope(timeScope, nullptr);
            sections.push_back(GWTableSectionDescription::sectionWithTitle(std::string("Everyone"), merged));
        } else {
            merged = mergeScope(timeScope, sections[1]->page().get());
            sections[1] = copySection(sections[1].get(), merged);
        }
        // Read before the cut below, which shortens this same series: a player ranked 40 still
        // gets rank 40 although only 25 rows remain. The cast relies on the merged list holding
        // nothing but high scores.
        for (const Ref<Object>& o : merged->objects()) {
            auto* s = static_cast<GWHighScore*>(o.get());
            if (s->resourceId()) rankOf[*s->resourceId()] = s->rank();
        }
    }
    // The friends' reply comes in sections too (the player's best, then the friends' page): the
    // section holds the page, not sections within a section.
    const GWPaginatedSeries* friendsPage = friends;
    // If there are several sections the last one's page wins; without sections the reply itself is
    // the page.
    if (friends)
        for (const Ref<Object>& o : friends->objects())
            if (auto* s = dynamic_cast<GWTableSectionDescription*>(o.get())) friendsPage = s->page().get();
    // A missing page becomes an empty one, so there is always a "Friends" section.
    Ref<GWPaginatedSeries> friendsCopy =
        friendsPage ? GWPaginatedSeries::paginatedSeriesFromSeries(friendsPage) : GWPaginatedSeries::paginatedSeries();
    // Best and Everyone become Best, Friends, Everyone; with no sections yet the position is 0.
    sections.insert(sections.begin() + std::min<size_t>(1, sections.size()),
                    GWTableSectionDescription::sectionWithTitle(std::string("Friends"), friendsCopy));
    // Section 0 exists by now because of the insertion above. Scores not found in the merged list
    // keep their rank.
    if (!rankOf.empty() && sections[0]->page())
        for (const Ref<Object>& o : sections[0]->page()->objects())
            if (auto* s = dynamic_cast<GWHighScore*>(o.get()); s && s->resourceId() && rankOf.count(*s->resourceId()))
                GWHighScoreGameCenter::setOverrideRank(*s, rankOf[*s->resourceId()]);
    for (const Ref<GWTableSectionDescription>& s : sections) {
        // A page of 30 rows keeps its first 25; one of exactly 25 is left alone.
        if (!s->page() || s->page()->count() <= kMaxRowsPerSection) continue;
        GWPaginatedSeries::ObjectList cut(s->page()->objects().begin(), s->page()->objects().begin() + kMaxRowsPerSection);
        // Cut with its header kept: the rows go, what the page says of itself stays.
        const auto header = s->page()->header();
        s->page()->setObjects(std::move(cut));
        s->page()->setHeader(header);
    }
    GWPaginatedSeries::ObjectList list(sections.begin(), sections.end());
    Ref<GWPaginatedSeries> result = GWPaginatedSeries::paginatedSeriesFromArray(std::move(list));
    // The outer series speaks for the global reply, so it takes that header; the friends' header
    // is not used here.
    if (globals) result->setHeader(globals->header());
    return result;
}

}  // namespace gw
