// Merging Game Center's scores into a page of the SDK's scores.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sdk/gameweave/gamecenter/GameCenterScoreMerge.h"

namespace gw::testing {
namespace {

// Checks which scores a merged page holds, where each comes from and in what order, first on fixed
// pages and then on 200 generated ones. A merged entry carries a source and an index into that
// source's own input, so the tests look the values up in the two vectors they passed in. The fixed
// pages are compared as text, the generated ones by properties that hold whatever the numbers are.
constexpr uint32_t kSecond = 1700000000;

// Without seconds the score lies at second 0. Equal values at second 0 are both listed, as S80 and
// G80 in the first case show, so cases that are not about duplicates can leave the time out.
GameCenterScore gc(int64_t value, double seconds = 0) {
    GameCenterScore s;
    s.value = value;
    s.date = Date::fromSecondsSince1970(seconds);
    return s;
}

// "S100 G90 ..." : the merged page as sources and values; ranks must be 1, 2, 3, ...
std::string describe(const std::vector<MergedScoreEntry>& merged, const std::vector<SdkScoreKey>& sdk,
                     const std::vector<GameCenterScore>& games) {
    std::string text;
    for (size_t i = 0; i < merged.size(); ++i) {
        EXPECT_EQ(merged[i].rank, int64_t(i) + 1);
        bool fromSdk = merged[i].source == MergedScoreEntry::Source::Sdk;
        // at() throws on an index outside its input, so a bad index fails the test instead of
        // reading past the vector.
        int64_t value = fromSdk ? sdk.at(merged[i].index).value : games.at(merged[i].index).value;
        text += (text.empty() ? "" : " ") + std::string(fromSdk ? "S" : "G") + std::to_string(value);
    }
    return text;
}

TEST(GameCenterScoreMerge, MergesByValueInTheLeaderboardsOrderWithTheSdkFirstOnTies) {
    struct Case {
        const char* name;
        std::vector<SdkScoreKey> sdk;
        std::vector<GameCenterScore> games;
        bool descending;
        const char* expected;
    } cases[] = {
        {"descending", {{100, 0}, {80, 0}}, {gc(80), gc(90)}, true, "S100 G90 S80 G80"},
        {"ascending", {{10, 0}, {30, 0}}, {gc(40), gc(20), gc(10)}, false, "S10 G10 G20 S30 G40"},
        {"no SDK page", {}, {gc(5), gc(7)}, true, "G7 G5"},
        {"nothing from Game Center", {{3, 0}}, {}, true, "S3"},
        {"a score on both services is listed once", {{100, kSecond}, {80, 0}}, {gc(100, kSecond + 0.75), gc(90)}, true,
         "S100 G90 S80"},
        {"same value, another second", {{100, kSecond}}, {gc(100, kSecond + 1)}, true, "S100 G100"},
        {"same second, another value", {{100, kSecond}}, {gc(99, kSecond)}, true, "S100 G99"},
        {"two scores in one second: only the matching one goes", {{100, kSecond}},
         {gc(100, kSecond), gc(70, kSecond), gc(100, kSecond)}, true, "S100 G100 G70"},
    };
    // Times match by whole second: 1700000000.75 counts as the SDK's 1700000000, while 1700000001
    // does not. One SDK score removes at most one Game Center score, so of two equal 100s in the
    // same second one stays.
    for (const Case& c : cases) {
        EXPECT_EQ(describe(mergeGameCenterScores(c.sdk, c.games, c.descending), c.sdk, c.games), c.expected) << c.name;
    }
}

TEST(GameCenterScoreMerge, ASortedPageStaysSortedAndLosesNothing) {
    // The fixed seed gives the same pages on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        bool descending = round % 2 == 0;
        std::vector<SdkScoreKey> sdk(random() % 8);
        // Twenty values and three seconds are few enough for ties and duplicates to turn up often.
        for (auto& s : sdk) s = {int64_t(random() % 20), uint32_t(kSecond + random() % 3)};
        // The SDK page goes in sorted, while the Game Center scores below stay in random order.
        std::sort(sdk.begin(), sdk.end(), [&](auto& a, auto& b) { return descending ? a.value > b.value : a.value < b.value; });
        std::vector<GameCenterScore> games(random() % 8);
        for (auto& g : games) g = gc(int64_t(random() % 20), kSecond + double(random() % 3));

        auto merged = mergeGameCenterScores(sdk, games, descending);
        // The subtraction is unsigned: a merged page longer than both inputs together wraps to a
        // huge number and fails the next check too.
        size_t dropped = sdk.size() + games.size() - merged.size();
        EXPECT_LE(dropped, std::min(sdk.size(), games.size()));
        std::vector<size_t> sdkOrder;
        std::vector<bool> gameSeen(games.size());
        for (size_t i = 0; i < merged.size(); ++i) {
            const auto& e = merged[i];
            if (e.source == MergedScoreEntry::Source::Sdk) {
                sdkOrder.push_back(e.index);
            } else {
                // A Game Center score may be dropped as a duplicate but must not be listed twice.
                ASSERT_FALSE(gameSeen[e.index]);
                gameSeen[e.index] = true;
            }
            if (i == 0) continue;
            const auto& p = merged[i - 1];
            int64_t a = p.source == MergedScoreEntry::Source::Sdk ? sdk[p.index].value : games[p.index].value;
            int64_t b = e.source == MergedScoreEntry::Source::Sdk ? sdk[e.index].value : games[e.index].value;
            EXPECT_TRUE(descending ? a >= b : a <= b);
        }
        ASSERT_EQ(sdkOrder.size(), sdk.size()) << "every SDK score stays";
        EXPECT_TRUE(std::is_sorted(sdkOrder.begin(), sdkOrder.end())) << "in page order";
    }
}

}  // namespace
}  // namespace gw::testing
