/*
 * Fills leaderboard definitions and aggregation links from two sources. Reply elements are
 * described by the field maps from getDataMap, which pair an element name with a setter, while
 * rows of the local table are read column by column in initWithLocalSQL. Each map is built on
 * first use and then shared by all objects of its class, so it must hold nothing that belongs to
 * one object.
 */
#include "sdk/services/scores/GWLeaderboard_Sync.h"

#include <cmath>

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWDateFormatter.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/kernel/GWSqlQuery.h"

namespace gw {

namespace {
ClassRegistrar<GWLeaderboard_Sync> syncRegistrar("GWLeaderboard_Sync");
ClassRegistrar<GWLeaderboardAggregation> aggregationRegistrar("GWLeaderboardAggregation");

// A column without text gives a null pointer, from which a std::string must not be built, so it
// becomes an empty string here.
std::string leaderboardSyncTextOf(const GWSqlQuery& row, const char* column) {
    const char* text = row.getText(column);
    return text ? text : "";
}
}  // namespace

std::optional<long long> GWLeaderboard_Sync::parseReachedAt(const std::string& text) {
    // One formatter a thread: the date library's formatters are not shared between threads.
    thread_local const Ref<GWDateFormatter> formatter = make<GWDateFormatter>("yyy-MM-dd HH:mm:ss zzz", "GMT");
    // The pattern ends in a zone, so a bare "2011-05-01 12:30:00" (19 characters) is read as
    // "2011-05-01 12:30:00 GMT".
    const std::optional<Date> date = formatter->dateFromString(text.size() == 19 ? text + " GMT" : text);
    if (!date) return std::nullopt;
    // The cast alone would cut toward zero; floor keeps times before 1970 rounding down, so -0.5
    // gives -1 and not 0.
    return static_cast<long long>(std::floor(date->timeIntervalSince1970()));
}

// The query must select each column named here. Display text and custom data are not read from the
// row and stay empty.
Ref<GWLeaderboard_Sync> GWLeaderboard_Sync::initWithLocalSQL(const GWSqlQuery& row) {
    Ref<GWLeaderboard_Sync> board = make<GWLeaderboard_Sync>();
    board->setResourceId(leaderboardSyncTextOf(row, "id"));
    board->setName(leaderboardSyncTextOf(row, "name"));
    board->setActive(row.getBool("active"));
    board->setAllowPostingLowerScores(row.getBool("allow_posting_lower_scores"));
    board->setDescendingSortOrder(row.getBool("descending_sort_order"));
    board->setIsAggregate(row.getBool("is_aggregate"));
    board->setEndVersion(leaderboardSyncTextOf(row, "end_version"));
    board->setStartVersion(leaderboardSyncTextOf(row, "start_version"));
    board->setVisible(row.getBool("visible"));
    return board;
}

GWPointer<GWResourceDataMap> GWLeaderboard_Sync::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        using S = GWLeaderboard_Sync;
        m->addField("name", &S::setName);
        m->addField("active", &S::setActive);
        m->addField("allow_posting_lower_scores", &S::setAllowPostingLowerScores);
        m->addField("descending_sort_order", &S::setDescendingSortOrder);
        m->addField("is_aggregate", &S::setIsAggregate);
        // This field needs a parser rather than a plain setter. A text that cannot be parsed
        // leaves the time nil, replacing an earlier value. The cast relies on the map being
        // applied to GWLeaderboard_Sync objects only.
        m->addField("reached_at", [](GWResource& r, const GWResourceDataMap::FieldValue& v) {
            static_cast<S&>(r).setReachedAtText(v.text);
        });
        m->addField("score", &S::setScore);
        m->addField("end_version", &S::setEndVersion);
        m->addField("start_version", &S::setStartVersion);
        m->addField("visible", &S::setVisible);
        m->addField("display_text", &S::setDisplayText);
        m->addField("custom_data", &S::setCustomData);
        return m;
    }();
    return map;
}

GWPointer<GWResourceDataMap> GWLeaderboardAggregation::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        // The two ids give the link its direction: if scores on board 12 also feed board 40, this
        // one is 40 and the pushing one is 12.
        m->addField("aggregate_leaderboard_id", &GWLeaderboardAggregation::setAggregateLeaderboardId);
        m->addField("leaderboard_pushing_changes_id", &GWLeaderboardAggregation::setLeaderboardPushingChangesId);
        return m;
    }();
    return map;
}

}  // namespace gw
