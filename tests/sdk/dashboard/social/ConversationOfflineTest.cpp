// A conversation in the open dashboard while the Gameweave server is stopped and started again: the
// page's polls leave it where it is with a notice of its own (no error page takes the dashboard's
// stack); a message written meanwhile brings the offline page, as any form's post does, and is kept in
// the outbox, shown in place as waiting, and sent once the server answers, also after the player has
// left the page or the game, and stored once however many of its replies are lost; one the server then
// refuses comes back into the box; the posts stand in the order the server stored them. Replies that
// call for a page of their own bring it.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Keyboard.h"
#include "sdk/dashboard/social/conversations/GWConversationCells.h"
#include "sdk/dashboard/social/conversations/GWConversationController.h"
#include "sdk/dashboard/social/conversations/GWConversationWaitingMessage.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/community/GWConversationService.h"
#include "platform/ui/PopupPresenter.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/navigation/GWServerMaintenanceNoticeController.h"
#include "tests/sdk/dashboard/social/SocialShellFixture.h"

namespace gw::testing {
namespace {

class ConversationOfflineTest : public SocialShellFixture {
protected:
    void SetUp() override {
        SocialShellFixture::SetUp();
        openDashboard();
        nav = GameweaveDashboardLaunch::getActiveNavigationController();
        ASSERT_NE(nav, nullptr);
    }
    // No page of the dashboard's stack is an error page.
    bool hasErrorPage() const {
        for (const Ref<ViewController>& page : nav->viewControllers())
            if (dynamic_cast<GWDeadEndErrorController*>(page.get())) return true;
        return false;
    }
    // Opens the conversation with Ann (`id`: the one started before) and waits for its first page.
    Ref<GWConversationController> openConversation(std::optional<std::string> id = std::nullopt) {
        auto page = GWConversationController::conversationWithId(std::move(id), annUser());
        nav->pushViewController(page, true);
        loop().advance(1.0);
        EXPECT_TRUE(loop().runUntil([&] { return page->conversationId().has_value() && page->hasCompletedInitialIndex(); }));
        return page;
    }
    // Types `text` into the page's box and presses Send.
    void write(GWConversationController& page, const std::string& text) {
        GWExpandableSinglelineTextField* field = page.messageBox()->messageField();
        ASSERT_TRUE(driver.tap(field));
        for (char c : text) Keyboard::type(KeyPress{KeyPress::Kind::Text, std::string(1, c)});
        ASSERT_TRUE(driver.pressButton("Send"));
    }
    // A post is a form's like any other: when it finds nobody the offline page comes over the
    // conversation, and the player goes back from it to the conversation.
    void leaveTheOfflinePage(GWConversationController& page) {
        ASSERT_TRUE(loop().runUntil([&] {
            loop().advance(0.1);
            auto* shown = dynamic_cast<GWDeadEndErrorController*>(nav->topViewController());
            return shown && shown->isOfflinePage();
        }));
        loop().advance(0.5);
        nav->popViewController(true);
        loop().advance(1.0);
        ASSERT_EQ(nav->topViewController(), &page);
    }
    // The conversation's posts the server stored, oldest first.
    std::vector<std::string> storedPosts(const std::string& id) {
        std::vector<std::string> bodies;
        int64_t total = 0;
        for (const auto& post : server->state().forums.posts(std::stoll(id), 1, &total)) bodies.push_back(post.body);
        return bodies;
    }
    static size_t waiting(const std::string& id) { return GWConversationService::outbox()->waitingCount(id); }
    // The post keys of the messages posted to `path`, in the order they came.
    std::vector<std::string> keysPosted(const std::string& path) {
        std::vector<std::string> keys;
        for (const auto& request : server->requests())
            if (request.method == "POST" && request.path == path) keys.push_back(request.params.value("post[post_key]"));
        return keys;
    }
    // Lets the outbox try again (each try waits at most kMaxRetryDelay) until at least `tries` posts
    // reached `path`.
    void retryUntilPosted(const std::string& path, size_t tries) {
        for (size_t round = 0; round < 2 * tries && keysPosted(path).size() < tries; ++round) {
            loop().advance(GWConversationOutbox::kMaxRetryDelay);
            ASSERT_TRUE(loop().runUntil([] { return !GWConversationService::outbox()->isSending(); }));
        }
        ASSERT_GE(keysPosted(path).size(), tries);
    }
    // Lets the outbox try until nothing of conversation `id` waits. A try whose reply is lost on the
    // way (a connection cut on a loaded machine) is tried again on the virtual clock, as it would be
    // after its delay on the real one.
    void letTheOutboxSend(const std::string& id) {
        for (int round = 0; round < 8 && waiting(id) != 0; ++round) {
            loop().advance(GWConversationOutbox::kMaxRetryDelay);
            ASSERT_TRUE(loop().runUntil([] { return !GWConversationService::outbox()->isSending(); }));
        }
        ASSERT_EQ(waiting(id), 0u);
    }
    // The server answers again: the kept message `body` of conversation `id` goes, each of its posts
    // (at least `tries`) carried its one key, and it is stored once.
    void expectSentOnceUnderOneKey(const std::string& id, const std::string& body, size_t tries) {
        server->failures().clearAll();
        letTheOutboxSend(id);
        const std::vector<std::string> keys = keysPosted("discussions/" + id + "/posts.xml");
        ASSERT_GE(keys.size(), tries);
        EXPECT_FALSE(keys[0].empty());
        EXPECT_EQ(static_cast<size_t>(std::count(keys.begin(), keys.end(), keys[0])), keys.size());
        EXPECT_EQ(storedPosts(id), std::vector<std::string>{body});
    }
    // The page's bubbles, top to bottom: each message's text and what its date line reads.
    using Bubbles = std::vector<std::pair<std::string, std::string>>;
    static Bubbles bubbles(GWConversationController& page) {
        Bubbles shown;
        TableView& table = *page.tableView();
        for (int s = 0; s < table.numberOfSections(); ++s)
            for (int r = 0; r < table.numberOfRowsInSection(s); ++r) {
                Ref<TableViewCell> row = page.cellForRowAtIndexPath(table, {s, r});
                if (auto* cell = dynamic_cast<GWConversationCell*>(row.get()))
                    shown.emplace_back(cell->bodyLabel()->text(), cell->dateLabel()->text());
            }
        return shown;
    }
    // A conversation started with Ann; then the server stops, `text` is written there (and kept, as
    // nobody answers) and the player leaves the page. Answers the conversation's id.
    std::string writeDuringAnOutageAndLeave(const std::string& text) {
        auto page = openConversation();
        const std::string id = page->conversationId().value_or("");
        stopServerWhenQuiet();
        write(*page, text);
        EXPECT_TRUE(loop().runUntil([&] { return waiting(id) == 1; }));
        leaveTheOfflinePage(*page);
        nav->popViewController(true);
        loop().advance(1.0);
        return id;
    }

    NavigationController* nav = nullptr;
};

TEST_F(ConversationOfflineTest, AMessageWrittenWhileTheServerIsDownIsSentOnceItAnswersAfterThePageWasLeft) {
    auto page = openConversation();
    const std::string id = *page->conversationId();
    EXPECT_TRUE(page->noticeLabel()->isHidden());

    stopServerWhenQuiet();
    // The next poll finds nobody: the page stays and says so.
    loop().advance(3.0);
    ASSERT_TRUE(loop().runUntil([&] { return !page->noticeLabel()->isHidden(); }));
    EXPECT_NE(page->noticeLabel()->text().find("could not be reached"), std::string::npos);

    write(*page, "are you there?");
    ASSERT_TRUE(loop().runUntil([&] { return waiting(id) == 1; }));
    leaveTheOfflinePage(*page);
    EXPECT_EQ(page->messageBox()->messageField()->text(), "");
    EXPECT_NE(page->noticeLabel()->text().find("kept"), std::string::npos);
    // A second one waits behind the first, without a try of its own.
    write(*page, "hello?");
    EXPECT_EQ(waiting(id), 2u);
    EXPECT_EQ(page->messageBox()->messageField()->text(), "");
    // The polls that find nobody meanwhile leave the notice of the kept messages up.
    loop().advance(7.0);
    loop().runUntil([] { return false; }, 0.2);
    EXPECT_NE(page->noticeLabel()->text().find("kept"), std::string::npos) << page->noticeLabel()->text();

    // The player leaves the conversation; the outbox keeps trying, less and less often.
    nav->popViewController(true);
    loop().advance(1.0);
    page.reset();
    for (int i = 0; i < 30; ++i) {
        loop().advance(2.0);
        loop().runUntil([] { return false; }, 0.01);
    }
    EXPECT_EQ(waiting(id), 2u);
    EXPECT_FALSE(hasErrorPage());

    // Back: within the longest wait both go, in order, once each.
    server->start();
    letTheOutboxSend(id);
    EXPECT_EQ(storedPosts(id), (std::vector<std::string>{"are you there?", "hello?"}));
    EXPECT_FALSE(hasErrorPage());

    // The conversation opened again shows them, and no notice.
    page = openConversation(id);
    ASSERT_TRUE(loop().runUntil([&] { return driver.findByText("hello?") != nullptr; }));
    EXPECT_TRUE(page->noticeLabel()->isHidden());
}

// While the server is down the messages written are listed in place, after the messages sent before
// and newest at the bottom, marked as waiting; once the outbox has sent one, the post the server stored
// takes its place, and the page's polls do not show it a second time.
TEST_F(ConversationOfflineTest, AKeptMessageShowsInPlaceMarkedAsWaitingUntilItIsSent) {
    auto page = openConversation();
    const std::string id = *page->conversationId();
    write(*page, "before");
    ASSERT_TRUE(loop().runUntil([&] { return storedPosts(id).size() == 1; }));
    loop().advance(GameweaveUserOptions::getPollingFrequencyInChat());
    ASSERT_TRUE(loop().runUntil([&] { return bubbles(*page).size() == 1 && !page->poller()->isInPoll(); }));
    stopServerWhenQuiet();
    write(*page, "are you there?");
    ASSERT_TRUE(loop().runUntil([&] { return waiting(id) == 1; }));
    leaveTheOfflinePage(*page);
    write(*page, "hello?");
    const std::string mark = GWConversationWaitingMessage::kMark;
    const auto texts = [&] {
        std::vector<std::string> shown;
        for (const auto& [text, date] : bubbles(*page)) shown.push_back(text);
        return shown;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"before", "are you there?", "hello?"}));
    const Bubbles kept = bubbles(*page);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_NE(kept[0].second, mark);
    EXPECT_EQ(kept[1].second, mark);
    EXPECT_EQ(kept[2].second, mark);

    server->start();
    letTheOutboxSend(id);
    const Bubbles sent = bubbles(*page);
    EXPECT_EQ(texts(), (std::vector<std::string>{"before", "are you there?", "hello?"}));
    for (const auto& [text, date] : sent) {
        EXPECT_NE(date, mark) << text;
        EXPECT_FALSE(date.empty()) << text;
    }
    // The next polls bring nothing new to show.
    for (int i = 0; i < 3; ++i) {
        const size_t asked = server->requestCount();
        loop().advance(GameweaveUserOptions::getPollingFrequencyInChat());
        ASSERT_TRUE(loop().runUntil([&] { return server->requestCount() > asked && !page->poller()->isInPoll(); }));
    }
    EXPECT_EQ(bubbles(*page), sent);
}

// After an outage both sides list the conversation in the order the server stored it: Ann's message,
// stored while the player's was still kept, comes before his, even when the page's next poll brings it
// only after his has been sent and shown.
TEST_F(ConversationOfflineTest, AfterAnOutageThePostsStandInTheOrderTheServerStoredThem) {
    auto page = openConversation();
    const std::string id = *page->conversationId();
    stopServerWhenQuiet();
    write(*page, "mine");
    ASSERT_TRUE(loop().runUntil([&] { return waiting(id) == 1; }));
    leaveTheOfflinePage(*page);
    server->state().forums.addPost(std::stoll(id), ann, "hers");
    // The outbox gets through before the page polls again.
    page->poller()->stopPolling();
    ASSERT_TRUE(loop().runUntil([&] { return !page->poller()->isInPoll(); }));
    server->start();
    loop().advance(GWConversationOutbox::kMaxRetryDelay);
    ASSERT_TRUE(loop().runUntil([&] { return waiting(id) == 0; }));
    ASSERT_EQ(storedPosts(id), (std::vector<std::string>{"hers", "mine"}));
    ASSERT_EQ(bubbles(*page).size(), 1u);

    page->poller()->changePollingFrequency(GameweaveUserOptions::getPollingFrequencyInChat());
    loop().advance(GameweaveUserOptions::getPollingFrequencyInChat());
    ASSERT_TRUE(loop().runUntil([&] { return bubbles(*page).size() == 2 && !page->poller()->isInPoll(); }));
    const Bubbles shown = bubbles(*page);
    EXPECT_EQ(shown[0].first, "hers");
    EXPECT_EQ(shown[1].first, "mine");

    // The conversation opened afresh shows the same order.
    nav->popViewController(true);
    loop().advance(1.0);
    page = openConversation(id);
    ASSERT_TRUE(loop().runUntil([&] { return bubbles(*page).size() == 2; }));
    EXPECT_EQ(bubbles(*page)[0].first, "hers");
    EXPECT_EQ(bubbles(*page)[1].first, "mine");
}

// The server stores a message but its reply is lost, to the box's post and to the outbox's next three
// tries: every try carries the message's one key, and the message is stored and shown once.
TEST_F(ConversationOfflineTest, AMessageWhoseRepliesAreLostIsStoredOnce) {
    auto page = openConversation();
    const std::string id = *page->conversationId();
    const std::string path = "discussions/" + id + "/posts.xml";
    server->failures().set(path, server::FailureRule::of(server::FailureRule::Kind::Drop));
    write(*page, "once");
    ASSERT_TRUE(loop().runUntil([&] { return waiting(id) == 1 && !GWConversationService::outbox()->isSending(); }));
    retryUntilPosted(path, 4);
    EXPECT_EQ(waiting(id), 1u);
    expectSentOnceUnderOneKey(id, "once", 5);
    loop().advance(GameweaveUserOptions::getPollingFrequencyInChat());
    loop().runUntil([&] { return !page->poller()->isInPoll(); });
    ASSERT_EQ(bubbles(*page).size(), 1u);
    EXPECT_EQ(bubbles(*page)[0].first, "once");
}

// A message kept by a version that gave messages no key takes one at its first try and keeps it for
// every later one.
TEST_F(ConversationOfflineTest, AMessageKeptBeforeMessagesHadKeysTakesOneForAllItsTries) {
    const std::string id = openConversation()->conversationId().value_or("");
    const std::string path = "discussions/" + id + "/posts.xml";
    const std::string me = GameweaveUserOptions::lastLoggedInUserId();
    Gameweave::shutdown();
    loop().runUntilIdle();
    UserDefaults::standard().setArray(
        {Value::dict({{"id", 1}, {"user", me}, {"conversation", id}, {"body", "from before"}})}, GWConversationOutbox::kDefaultsKey);
    server->failures().set(path, server::FailureRule::of(server::FailureRule::Kind::Drop));
    startAndLogIn();
    retryUntilPosted(path, 2);
    expectSentOnceUnderOneKey(id, "from before", 3);
}

TEST_F(ConversationOfflineTest, AKeptMessageTheServerRefusesComesBackIntoTheBox) {
    const std::string id = writeDuringAnOutageAndLeave("too late");
    const std::string path = "discussions/" + id + "/posts.xml";

    // The conversation is refused when the server is back (it was deleted meanwhile, say).
    server->failures().set(path, server::FailureRule::withStatus(404, "<errors><error>Not found</error></errors>"));
    server->start();
    letTheOutboxSend(id);
    server->failures().clearAll();

    auto page = openConversation(id);
    EXPECT_EQ(page->messageBox()->messageField()->text(), "too late");
    EXPECT_NE(page->noticeLabel()->text().find("not sent"), std::string::npos);
    EXPECT_TRUE(storedPosts(id).empty());
}

// A post goes the request road of every form: a reply asking for an upgrade (426) or telling of
// maintenance (450) brings that page over the conversation, and the message, refused, is back in the
// box with the form's alert rather than kept for later.
TEST_F(ConversationOfflineTest, APostAnsweredWithAnUpgradeOrMaintenanceBringsThatPage) {
    struct Case {
        int status;
        const char* reply;
        bool maintenance;
        const char* shown;
    } cases[] = {
        {426, "<errors><error_message>Please upgrade %@ to keep playing.</error_message></errors>", false,
         "Please upgrade Brainloaf to keep playing."},
        {450, "<server_interruption_notice>Back at noon, brains willing.</server_interruption_notice>", true, ""},
    };
    auto page = openConversation();
    const std::string id = *page->conversationId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        server->failures().set("discussions/" + id + "/posts.xml", server::FailureRule::withStatus(c.status, c.reply).once());
        write(*page, "still there?");
        ASSERT_TRUE(loop().runUntil([&] {
            loop().advance(0.1);
            return dynamic_cast<GWDeadEndErrorController*>(nav->topViewController()) != nullptr;
        }));
        loop().advance(1.0);
        auto* shown = dynamic_cast<GWDeadEndErrorController*>(nav->topViewController());
        EXPECT_EQ(dynamic_cast<GWServerMaintenanceNoticeController*>(shown) != nullptr, c.maintenance);
        if (*c.shown) {
            EXPECT_TRUE(driver.findByText(c.shown));
        }
        EXPECT_EQ(page->messageBox()->messageField()->text(), "still there?");
        EXPECT_EQ(waiting(id), 0u);
        EXPECT_TRUE(storedPosts(id).empty());
        while (!PopupPresenter::popups().empty()) {
            auto* alert = dynamic_cast<AlertView*>(PopupPresenter::popups().front());
            ASSERT_TRUE(alert);
            alert->dismissWithClickedButtonIndex(0, false);
            loop().advance(0.3);
        }
        nav->popToViewController(page.get(), false);
        loop().advance(1.0);
        page->messageBox()->messageField()->setText("");
    }
}

TEST_F(ConversationOfflineTest, AKeptMessageOutlivesTheGameAndGoesWithTheNextSession) {
    const std::string id = writeDuringAnOutageAndLeave("still here");

    // The game ends during the outage and starts again once the server is back.
    Gameweave::shutdown();
    loop().runUntilIdle();
    server->start();
    startAndLogIn();
    letTheOutboxSend(id);
    EXPECT_EQ(storedPosts(id), std::vector<std::string>{"still here"});
}

}  // namespace
}  // namespace gw::testing
