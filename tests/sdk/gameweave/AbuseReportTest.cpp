// Abuse reports: the confirmation sheet over the SDK's root controller and the report the loopback
// server stores.

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/ViewDriver.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/helpers/GWAbuseReporter.h"
#include "sdk/gameweave/helpers/GWLoadingScreenPage.h"
#include "tests/sdk/gameweave/RootControllerScreen.h"
#include "tests/sdk/gameweave/SdkSessionFixture.h"

namespace gw::testing {
namespace {

// Records the loading-screen calls in the order they arrive, so a test can check that "show" comes
// before "hide" and that neither is repeated.
struct ForumPage : ViewController, GWLoadingScreenPage {
    void showLoadingScreen() override { events.push_back("show"); }
    void hideLoadingScreen() override { events.push_back("hide"); }
    std::vector<std::string> events;
};

class AbuseReportTest : public SdkSessionFixture {
protected:
    // The base fixture comes first because the login and the server state below depend on it. The
    // reported player is added straight to the server's user table, and its id is kept as decimal
    // text, the form the reporter's calls take.
    void SetUp() override {
        SdkSessionFixture::SetUp();
        screen = std::make_unique<RootControllerScreen>();
        page = make<ForumPage>();
        startLoggedIn(false);
        troll = std::to_string(server->state().users.create("Troll").id);
    }
    // The root controller's screen goes before the session beneath it, the reverse of set-up.
    void TearDown() override {
        screen.reset();
        SdkSessionFixture::TearDown();
    }

    // Answers the sheet with `button` and waits until the reporter has finished.
    void answerSheet(const char* button) {
        // An ASSERT that fails in here leaves this helper but not the test that called it, so the
        // caller's own checks still run.
        ActionSheet* sheet = ViewDriver().findOfType<ActionSheet>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), GWAbuseReporter::kConfirmTitle);
        ASSERT_TRUE(ViewDriver().pressButton(button));
        // The count of living reporters is the end signal for both buttons: after a cancel nothing
        // is posted, and after a report the reply has been handled, so page events and server
        // records can be compared without a further wait.
        ASSERT_TRUE(loop().runUntil([] { return GWAbuseReporter::reportersAlive() == 0; }));
        loop().advance(1);  // the sheet slides away
    }

    std::unique_ptr<RootControllerScreen> screen;
    Ref<ForumPage> page;
    std::string troll;
};

// Each case names the call to make and the fields its report must carry. The plain player report
// has no item, so its two flaggable fields must be missing from the request, not sent empty; the
// thread and post reports differ in the item type.
TEST_F(AbuseReportTest, AConfirmedReportReachesTheServer) {
    struct Case {
        const char* name;
        std::function<void(const std::string&, ViewController*)> report;
        const char* type;
        std::optional<std::string> itemId, itemType;
    } cases[] = {
        {"player", [](const std::string& u, ViewController* p) { GWAbuseReporter::reportAbuseByUser(u, p); }, "chat", {}, {}},
        {"thread", [](const std::string& u, ViewController* p) { GWAbuseReporter::reportAbuseByUserForumThread(u, "77", p); },
         "forum", "77", "Discussion"},
        {"post", [](const std::string& u, ViewController* p) { GWAbuseReporter::reportAbuseByUserForumPost(u, "912", p); },
         "forum", "912", "Post"},
    };
    // Page events and recorded requests are cleared for each case, which lets the checks expect
    // exactly one request. The stored flags are not cleared: back() is the newest one, and the
    // total after the loop is 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->events.clear();
        server->clearRequests();
        c.report(troll, page.get());
        // The reporter already exists while the sheet is still waiting for its answer.
        EXPECT_EQ(GWAbuseReporter::reportersAlive(), 1u);
        answerSheet(GWAbuseReporter::kReportTitle);

        auto sent = server->requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].path, "users/" + troll + "/abuse_flags.xml");
        EXPECT_EQ(sent[0].status, 200);
        EXPECT_EQ(sent[0].params.value("abuse_flag[abuse_type]"), c.type);
        EXPECT_EQ(sent[0].params.get("abuse_flag[flaggable_id]"), c.itemId);
        EXPECT_EQ(sent[0].params.get("abuse_flag[flaggable_type]"), c.itemType);

        server::AbuseFlag stored = server->state().abuseFlags.all().back();
        EXPECT_EQ(std::to_string(stored.userId), troll);
        // The server takes the reporter from the signed-in session; the request fields checked
        // above name just the kind and the item.
        EXPECT_EQ(std::to_string(stored.reporterId), GameweaveUserOptions::lastLoggedInUserId());
        EXPECT_EQ(stored.abuseType, c.type);
        EXPECT_EQ(page->events, (std::vector<std::string>{"show", "hide"}));
    }
    EXPECT_EQ(server->state().abuseFlags.all().size(), 3u);
}

// The page hears neither "show" nor "hide", so the loading screen belongs to the posting step and
// not to the question.
TEST_F(AbuseReportTest, CancellingPostsNothing) {
    GWAbuseReporter::reportAbuseByUserForumPost(troll, "912", page.get());
    answerSheet(GWAbuseReporter::kCancelTitle);
    EXPECT_EQ(requestsTo("users/" + troll + "/abuse_flags.xml"), 0u);
    EXPECT_TRUE(page->events.empty());
    EXPECT_TRUE(server->state().abuseFlags.all().empty());
}

TEST_F(AbuseReportTest, WithNothingToAskNoSheetIsShownAndNothingPosted) {
    GWAbuseReporter::reportAbuseByUser("", page.get());
    GWAbuseReporter::reportAbuseByUser(troll, nullptr);
    // The root controller is removed last, so that the empty user id and the null page above are
    // each turned down for their own reason while a root controller is still installed.
    GameweaveRootController::install({});
    GWAbuseReporter::reportAbuseByUser(troll, page.get());
    loop().runUntilIdle();
    EXPECT_EQ(ViewDriver().findOfType<ActionSheet>(), nullptr);
    EXPECT_EQ(GWAbuseReporter::reportersAlive(), 0u);
    EXPECT_TRUE(server->state().abuseFlags.all().empty());
    EXPECT_TRUE(page->events.empty());
}

TEST_F(AbuseReportTest, ARefusedReportOnlyHidesTheLoadingScreen) {
    // The first id is a number with no such player. The other two contain characters that mean
    // something in a URL: the "../bootstrap.xml?x=1" case must arrive as one odd id under
    // "users/", neither climbing to another path nor starting a query.
    for (std::string who : {std::string("999999"), std::string("../bootstrap.xml?x=1"), std::string("1/abuse_flags.xml")}) {
        SCOPED_TRACE(who);
        page->events.clear();
        server->clearRequests();
        GWAbuseReporter::reportAbuseByUser(who, page.get());
        answerSheet(GWAbuseReporter::kReportTitle);
        auto sent = server->requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].path, "users/" + who + "/abuse_flags.xml") << "the id stays inside its path segment";
        EXPECT_GE(sent[0].status, 400);
        // A refusal gives the page the same pair of events as a success, so the loading screen
        // does not stay up.
        EXPECT_EQ(page->events, (std::vector<std::string>{"show", "hide"}));
    }
    EXPECT_TRUE(server->state().abuseFlags.all().empty());
}

}  // namespace
}  // namespace gw::testing
