// Chat against the loopback server: room definitions by kind, joining a room (and rejoining it),
// the last room from memory or from the server, and the room's messages arriving through the poller
// at the chat period of 3 s.
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/core/requests/GWPoller.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWChatRoom.h"
#include "sdk/services/community/GWChatServices.h"
#include "server/http/FormParameters.h"
#include "tests/sdk/services/LoopbackServiceFixture.h"

namespace gw::testing {
namespace {

// Gives each test a lobby room for two players, a rival user and a poller on the player's
// activities. A message takes the long way round: rivalSays writes into the server's feed, the
// poller fetches the feed, a notification is recorded, and messages() unpacks what was recorded.
class ChatTest : public LoopbackServiceFixture {
protected:
    // The base SetUp comes first because provider and gameweave are used below, and the message
    // service has to exist before sharedInstance() can register its resources on the poller.
    void SetUp() override {
        LoopbackServiceFixture::SetUp();
        GWChatMessageService::initializeService();
        GWChatRoomDefinitionService::initializeService();
        GWChatRoomInstanceService::initializeService();
        poller = make<GWPoller>(provider, "users/@me/activities.xml");
        GWChatMessageService::sharedInstance()->registerPolledResources(poller.get());
        // Keeps a copy of each notification, so the series in its userObject can still be read
        // after the post has returned.
        NotificationCenter::defaultCenter().addObserver("gameweave_chat_message_discovered", nullptr,
                                                        [this](const Notification& n) { discovered.push_back(n); });
        auto& chat = gameweave->state().chat;
        // One definition of each of three kinds lets a test tell a filtered list (1) from a full
        // one (3). The single instance takes 2 users, few enough for the rival and one more to
        // fill it.
        lobby = chat.addDefinition("Lobby", "global_room");
        chat.addDefinition("Makers", "developer_room");
        chat.addDefinition("Brainloaf", "application_room");
        room = chat.addInstance(lobby, "Lobby 1", 2);
        rival = gameweave->state().users.create("Rival").id;
    }
    // Polling stops before the services it feeds go away, the services go in the reverse order of
    // SetUp, and the poller is released only after the message service that was registered on it.
    void TearDown() override {
        poller->stopPolling();
        GWChatRoomInstanceService::shutdownService();
        GWChatRoomDefinitionService::shutdownService();
        GWChatMessageService::shutdownService();
        poller.reset();
        LoopbackServiceFixture::TearDown();
    }
    // The room as the server lists it, read by the SDK.
    Ref<GWChatRoomInstance> listedRoom() {
        auto definition = make<GWChatRoomDefinition>();
        definition->setResourceId(std::to_string(lobby));
        GWChatRoomInstanceService::getPage(1, definition.get(), caller->success(), caller->failure());
        // calls() is read after the request went out, so this wait counts on the answer coming
        // through the loop and not from inside getPage.
        waitForCalls(caller->calls() + 1);
        return Ref<GWChatRoomInstance>(dynamic_cast<GWChatRoomInstance*>(caller->series(caller->successes.size() - 1)->objectAtIndex(0).get()));
    }
    void join(GWChatRoomInstance* instance, bool rejoining) {
        // Counted before the request, so the wait ends at this join's own answer. A refusal counts
        // as well as a success, so the tests check caller->failures themselves.
        const size_t before = caller->calls();
        GWChatRoomInstanceService::attemptToJoinRoom(instance, rejoining, caller->success(), caller->failure());
        waitForCalls(before + 1);
    }
    // The rival says `text` in the room he is in.
    void rivalSays(const std::string& text) {
        // The message goes into the feed of every member, the rival included, so the player hears
        // it only if he joined first. The text is put into the XML as it is, so it must hold no
        // characters that XML reserves, such as an ampersand.
        gameweave->state().chat.join(rival, room);
        for (int64_t member : gameweave->state().chat.membersOf(room))
            gameweave->state().feed.add(member, "chat_message",
                                        "<message>" + text + "</message><date>2026-12-12T16:00:00Z</date>"
                                        "<local_user_owns_application>true</local_user_owns_application>"
                                        "<user><id>" + std::to_string(rival) + "</id><name>Rival</name></user>");
    }
    size_t polls() {
        size_t n = 0;
        for (const auto& r : gameweave->requests()) n += r.path == "users/@me/activities.xml";
        return n;
    }
    // Flattens the recorded notifications into messages, in the order they came. The pointers
    // belong to the series held by `discovered` and are good only as long as it keeps them.
    std::vector<GWChatMessage*> messages() {
        std::vector<GWChatMessage*> found;
        for (const Notification& n : discovered)
            if (auto* series = dynamic_cast<GWPaginatedSeries*>(n.userObject.get()))
                for (const Ref<Object>& o : *series)
                    if (auto* m = dynamic_cast<GWChatMessage*>(o.get())) found.push_back(m);
        return found;
    }

    Ref<GWPoller> poller;
    std::vector<Notification> discovered;
    int64_t lobby = 0, room = 0, rival = 0;
};

TEST_F(ChatTest, DefinitionsOfTheKindsAskedFor) {
    GWChatRoomDefinitionService::getPage(1, true, false, false, false, caller->success(), caller->failure());
    waitForCalls(1);
    ASSERT_EQ(caller->series()->count(), 1u);
    auto* global = dynamic_cast<GWChatRoomDefinition*>(caller->series()->objectAtIndex(0).get());
    ASSERT_TRUE(global);
    EXPECT_TRUE(global->isGlobalRoom());
    EXPECT_FALSE(global->isDeveloperRoom());
    const server::FormParameters sent = gameweave->requests().back().params;
    EXPECT_EQ(sent.value("include_developer_rooms"), "0");
    EXPECT_EQ(sent.value("include_global_rooms"), "1");

    // Every kind, with the player's room: titled sections, the room (once he has one) on top.
    const auto index = [&](size_t call) {
        GWChatRoomDefinitionService::sharedInstance()->getIndexOnSuccess(caller->success(), caller->failure());
        waitForCalls(call + 1);
        std::vector<std::string> sections;
        for (const Ref<Object>& o : *caller->series(call))
            if (auto* section = dynamic_cast<GWTableSectionDescription*>(o.get()))
                sections.push_back(section->title().value_or("") + " " + std::to_string(section->page()->count()));
        return sections;
    };
    EXPECT_EQ(index(1), (std::vector<std::string>{"All Rooms 3"}));
    gameweave->state().chat.join(userId, room);
    EXPECT_EQ(index(2), (std::vector<std::string>{"Last Visited Room 1", "All Rooms 3"}));

    // The room type is compared with case: "Global_Room" is not "global_room".
    auto upper = make<GWChatRoomDefinition>();
    upper->setRoomType("Global_Room");
    EXPECT_FALSE(upper->isGlobalRoom());
}

TEST_F(ChatTest, JoiningPollsAtOnceAndMessagesArriveAtTheChatPeriod) {
    Ref<GWChatRoomInstance> instance = listedRoom();
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->roomName(), "Lobby 1");
    EXPECT_EQ(instance->maxNumUsersInRoom(), 2);
    poller->changePollingFrequency(3.0);

    const size_t pollsBefore = polls();
    EXPECT_EQ(instance->numUsersInRoom(), 0);
    join(instance.get(), false);
    ASSERT_EQ(caller->failures.size(), 0u);
    // The last room is the room as the join's reply shows it: with the player in it.
    GWChatRoomInstance* last = GWChatRoomInstanceService::getCachedLastRoomJoined();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->resourceId(), instance->resourceId());
    EXPECT_EQ(last->numUsersInRoom(), 1);
    // Waiting for the poll to end, not only to be sent, keeps the rival's message out of its
    // reply, so the message has to come with the next timed poll.
    waitFor([&] { return polls() == pollsBefore + 1 && !poller->isInPoll(); });

    rivalSays("anyone for a game?");
    // 2.9 s is just short of the 3 s period and brings nothing; 0.2 s more makes 3.1 s, and the
    // timed poll is due.
    loop().advance(2.9);
    loop().runUntilIdle();
    EXPECT_TRUE(messages().empty());
    loop().advance(0.2);
    waitFor([&] { return !messages().empty(); });
    ASSERT_EQ(messages().size(), 1u);
    GWChatMessage* message = messages()[0];
    EXPECT_EQ(message->message(), "anyone for a game?");
    EXPECT_EQ(message->date(), "2026-12-12T16:00:00Z");
    EXPECT_TRUE(message->doesLocalPlayerOwnGame());
    auto* speaker = dynamic_cast<GWUser*>(message->user());
    ASSERT_TRUE(speaker);
    EXPECT_EQ(speaker->name(), "Rival");

    // A rejoin neither clears the cache nor polls at once.
    const size_t pollsAfter = polls();
    join(instance.get(), true);
    loop().runUntilIdle();
    EXPECT_EQ(polls(), pollsAfter);
}

TEST_F(ChatTest, LastRoomComesFromMemoryForTenSecondsThenFromTheServer) {
    Ref<GWChatRoomInstance> instance = listedRoom();
    join(instance.get(), true);
    const size_t requests = gameweave->requests().size();
    // No wait follows, because answers from memory arrive inside the call itself. Together with
    // the listing and the join they make 4 successes, so index 3 is the second load.
    for (int i = 0; i < 2; ++i) GWChatRoomInstanceService::loadLastRoomJoined(caller->success(), caller->failure());
    EXPECT_EQ(gameweave->requests().size(), requests);
    ASSERT_EQ(caller->successes.size(), 4u);
    EXPECT_EQ(caller->successes[3].get(), GWChatRoomInstanceService::getCachedLastRoomJoined());
    auto* remembered = dynamic_cast<GWChatRoomInstance*>(caller->successes[3].get());
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->resourceId(), instance->resourceId());

    loop().advance(10.0);
    GWChatRoomInstanceService::loadLastRoomJoined(caller->success(), caller->failure());
    waitForCalls(5);
    auto* shown = dynamic_cast<GWChatRoomInstance*>(caller->successes[4].get());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->resourceId(), std::to_string(room));
    EXPECT_EQ(gameweave->requests().back().path, "chat_room_instances/show");
}

TEST_F(ChatTest, FullRoomRefusesAndTheLastRoomStays) {
    auto second = gameweave->state().users.create("Third").id;
    ASSERT_TRUE(gameweave->state().chat.join(rival, room));
    ASSERT_TRUE(gameweave->state().chat.join(second, room));
    Ref<GWChatRoomInstance> instance = listedRoom();
    EXPECT_EQ(instance->numUsersInRoom(), 2);
    // The refusal leaves no cached last room, since none was set before, but roomJoining() still
    // points at the instance of the failed attempt.
    join(instance.get(), false);
    EXPECT_EQ(caller->failures.size(), 1u);
    EXPECT_EQ(GWChatRoomInstanceService::getCachedLastRoomJoined(), nullptr);
    EXPECT_EQ(GWChatRoomInstanceService::sharedInstance()->roomJoining(), instance.get());

    // Nobody in a room: the server shows none, and the last room is nil.
    loop().advance(11.0);
    GWChatRoomInstanceService::loadLastRoomJoined(caller->success(), caller->failure());
    waitForCalls(caller->calls() + 1);
    // Being in no room is answered as a success with a null object, not as a failure.
    EXPECT_EQ(caller->successes.back(), nullptr);
}

}  // namespace
}  // namespace gw::testing
