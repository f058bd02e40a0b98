// The server's dates of a player's score on a board ("reached_at") and of an unlock ("unlock_date"):
// "yyyy-MM-dd HH:mm:ss" with any zone the pattern takes, read as the same instant whatever the zone's
// spelling; a date without a zone is GMT; anything else is no date.

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/services/GWAchievement.h"
#include "sdk/services/scores/GWLeaderboard_Sync.h"

namespace gw {
namespace {

// 2010-05-04 13:45:10 in GMT, by the C library.
long long gmtInstant() {
    struct tm parts = {};
    parts.tm_year = 110;
    parts.tm_mon = 4;
    parts.tm_mday = 4;
    parts.tm_hour = 13;
    parts.tm_min = 45;
    parts.tm_sec = 10;
    return static_cast<long long>(timegm(&parts));
}

TEST(ServerDateTest, ADateTakesAnyZoneOfItsPattern) {
    const long long gmt = gmtInstant();
    const long long hour = 3600;
    struct Case {
        const char* text;
        std::optional<long long> seconds;
    };
    const Case cases[] = {
        {"2010-05-04 13:45:10", gmt},
        {"2010-05-04 13:45:10 GMT", gmt},
        {"2010-05-04 13:45:10 UTC", gmt},
        {"2010-05-04 13:45:10 +0000", gmt},
        {"2010-05-04 13:45:10 PST", gmt + 8 * hour},
        {"2010-05-04 13:45:10 PDT", gmt + 7 * hour},
        {"2010-05-04 13:45:10 EST", gmt + 5 * hour},
        {"2010-05-04 13:45:10 GMT-08:00", gmt + 8 * hour},
        {"2010-05-04 13:45:10 -0700", gmt + 7 * hour},
        {"2010-05-04 13:45:10 GMT+2", gmt - 2 * hour},
        {"2010-05-04 13:45:10 XYZ", std::nullopt},
        {"2010-05-04 13:45:10 PST and more", std::nullopt},
        {"2010-05-04", std::nullopt},
        {"2010-13-04 13:45:10 GMT", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(GWLeaderboard_Sync::parseReachedAt(c.text), c.seconds) << c.text;
}

TEST(ServerDateTest, ABoardsScoreAndAnUnlockReadTheirDates) {
    GWPointer<GWResourceNameMap> map(new GWResourceNameMap);
    map->addResource("leaderboard", "GWLeaderboard_Sync");
    map->addResource("achievement", "GWAchievement");
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithString(
        "<resources><leaderboard><id>11</id><score>25</score><reached_at>2010-05-04 13:45:10 PST</reached_at>"
        "</leaderboard><achievement><id>501</id><unlock_date>2010-05-04 13:45:10 PST</unlock_date></achievement>"
        "</resources>");
    Ref<GWPaginatedSeries> series = GWResource::resourcesFromXml(document.get(), map.get());
    ASSERT_EQ(series->count(), 2u);
    auto* board = dynamic_cast<GWLeaderboard_Sync*>(series->objectAtIndex(0).get());
    auto* achievement = dynamic_cast<GWAchievement*>(series->objectAtIndex(1).get());
    ASSERT_TRUE(board && achievement);
    EXPECT_EQ(board->reachedAt(), gmtInstant() + 8 * 3600);
    EXPECT_EQ(achievement->unlockDate(), gmtInstant() + 8 * 3600);
}

}  // namespace
}  // namespace gw
