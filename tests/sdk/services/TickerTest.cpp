// The ticker's pages and the push-notification token's registration against the loopback server.
#include <gtest/gtest.h>

#include "platform/foundation/Device.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/services/GWPushNotificationService.h"
#include "sdk/services/community/GWTicker.h"
#include "server/http/FormParameters.h"
#include "tests/sdk/services/LoopbackServiceFixture.h"

namespace gw::testing {
namespace {

// Checks the ticker's paging and error handling, and the way a push token is formatted, sent and
// stored, with both services running against the loopback server. Tests prepare the server's
// database or its failure rules, make a service call, wait for the caller's delegates, and then
// look at the answer, the server's rows or its request log. The services start after the base
// fixture is up and stop in reverse order before it goes down.
class TickerTest : public LoopbackServiceFixture {
protected:
    void SetUp() override {
        LoopbackServiceFixture::SetUp();
        GWTickerService::initializeService();
        GWPushNotificationService::initializeService();
    }
    void TearDown() override {
        GWPushNotificationService::shutdownService();
        GWTickerService::shutdownService();
        LoopbackServiceFixture::TearDown();
    }
};

TEST_F(TickerTest, PagesOfDatedMessages) {
    // Thirty rows make a second page of 5, as the first takes 25. The last entry of page 2 being
    // "news 1" shows that the newest come first.
    for (int i = 1; i <= 30; ++i)
        gameweave->state().database.execute("INSERT INTO tickers (message, date) VALUES (?, ?)",
                                            {"news " + std::to_string(i), std::string("Dec ") + std::to_string(i)});
    GWTickerService::getPage(2, caller->success(), caller->failure());
    waitForCalls();
    ASSERT_EQ(caller->successes.size(), 1u);
    ASSERT_EQ(caller->series()->count(), 5u);
    auto* oldest = dynamic_cast<GWTicker*>(caller->series()->objectAtIndex(4).get());
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->message(), "news 1");
    EXPECT_EQ(oldest->date(), "Dec 1");
    EXPECT_EQ(caller->series()->header()->totalObjects(), 30u);
}

TEST_F(TickerTest, FailedPageReachesTheCallerWithoutAnErrorScreen) {
    // Error screens are switched on in the host so that an empty `host.shown` says something about
    // the ticker call and not about the host's setting.
    host.errorScreens = true;
    gameweave->failures().set("tickers.xml", server::FailureRule::withStatus(500, "").once());
    GWTickerService::getPage(1, caller->success(), caller->failure());
    waitForCalls();
    EXPECT_EQ(caller->failures.size(), 1u);
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(TickerTest, DeviceTokenIsSentAsGroupsOfHexadecimalDigits) {
    std::vector<uint8_t> token(32);
    // Gives distinct bytes with a leading zero digit among them: 1, 8, 15, 22 become "01080f16".
    // The largest is 31 * 7 + 1 = 218, so none wraps.
    for (size_t i = 0; i < token.size(); ++i) token[i] = static_cast<uint8_t>(i * 7 + 1);
    // The formatted token is percent-encoded for the request, so it is decoded before its
    // characters are counted.
    const std::string formatted = server::percentDecode(GWPushNotificationService::formatDeviceToken(token), false);
    // 32 bytes are 64 digits; in groups of 8 that makes 8 groups with 7 spaces between them, 71
    // characters.
    EXPECT_EQ(formatted.size(), 71u);
    EXPECT_EQ(std::count(formatted.begin(), formatted.end(), ' '), 7);
    EXPECT_EQ(formatted.find_first_of("<>"), std::string::npos);
    EXPECT_EQ(formatted.substr(0, 9), "01080f16 ");

    GWPushNotificationService::setDeviceToken(token, caller->success(), caller->failure());
    waitForCalls();
    ASSERT_EQ(caller->successes.size(), 1u);
    auto row = gameweave->state().database.queryRow("SELECT token, environment, udid FROM push_tokens WHERE user_id = ?", {userId});
    ASSERT_TRUE(row);
    // The server stores the digits without the spaces, so they are removed here before comparing.
    std::string digits = formatted;
    digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
    EXPECT_EQ(server::ServerDatabase::textAt(*row, 0), digits);
    EXPECT_EQ(server::ServerDatabase::textAt(*row, 1), "production");
    EXPECT_EQ(server::ServerDatabase::textAt(*row, 2), Device::deviceId());
}

TEST_F(TickerTest, NoTokenFailsAtOnceWithoutARequest) {
    const size_t before = gameweave->requests().size();
    GWPushNotificationService::setDeviceToken(std::nullopt, caller->success(), caller->failure());
    // Checked before the loop runs: the failure delegate is called inside setDeviceToken itself.
    EXPECT_EQ(caller->failures.size(), 1u);
    // Lets any queued work finish, so that a request sent late would still show in the count.
    loop().runUntilIdle();
    EXPECT_EQ(gameweave->requests().size(), before);
}

}  // namespace
}  // namespace gw::testing
