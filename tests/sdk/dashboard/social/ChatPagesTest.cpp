// The chat pages against the loopback server: choosing a kind of room joins its only room, messages
// typed into the box come back through the SDK's poller at the chat period, the poller stops while the
// room is covered and the room is joined again on return (or left with an alert when the seat is
// gone), and the failures that end on the error page.

#include <gtest/gtest.h>

#include "sdk/core/requests/GWPoller.h"
#include "sdk/dashboard/social/chat/GWChatRoomController.h"
#include "sdk/dashboard/social/chat/GWChatRoomMessageBoxController.h"
#include "sdk/dashboard/social/chat/GWSelectChatRoomDefinitionController.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/services/community/GWChatServices.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "tests/sdk/dashboard/social/SocialPagesFixture.h"

namespace gw::testing {
namespace {

class ChatPagesTest : public SocialPagesFixture {
protected:
    void SetUp() override {
        SocialPagesFixture::SetUp();
        lobby = state().chat.addDefinition("Lobby", "global_room");
        room = state().chat.addInstance(lobby, "Lobby 1", 3);
        rival = state().users.create("Rival").id;
    }
    // Opens the room selection (global rooms) and waits for its list.
    GWSelectChatRoomDefinitionController* openSelection() {
        Ref<GWSelectChatRoomDefinitionController> page = GWSelectChatRoomDefinitionController::roomSelection();
        page->setIncludeGlobalRooms(true);
        show(page);
        EXPECT_TRUE(until([&] { return page->sections().has_value(); }));
        return page.get();
    }
    // Taps the kind of room on row `row` and waits until a page other than the selection is on top.
    void chooseKind(GWSelectChatRoomDefinitionController* page, int row) {
        ASSERT_TRUE(driver.tapTableRow(page->tableView(), {0, row}));
        ASSERT_TRUE(until([&] { return top() != page; }));
        settle();
    }
    // What the rival says in the room, as the server hands it to everyone there.
    void rivalSays(const std::string& text) {
        server::XmlReplyWriter fields(false);
        fields.field("message", text).field("date", "2026-12-12T15:00:00Z");
        fields.open("user").field("id", rival).field("name", "Rival").close();
        for (int64_t member : state().chat.membersOf(room)) state().feed.add(member, "chat_message", fields.finish());
    }
    // The room list as shown: a line a section, its title and its rows (rooms and kinds of room).
    static std::vector<std::string> listing(GWSelectChatRoomDefinitionController* page) {
        std::vector<std::string> lines;
        TableView* table = page->tableView();
        for (int section = 0; section < table->numberOfSections(); ++section) {
            std::string line = page->titleForHeaderInSection(*table, section) + ":";
            for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
                Ref<Object> shown = page->getCellAtIndexPath({section, row});
                if (auto* room = dynamic_cast<GWChatRoomInstance*>(shown.get())) line += " room " + room->roomName();
                else if (auto* kind = dynamic_cast<GWChatRoomDefinition*>(shown.get())) line += " kind " + kind->roomName();
            }
            lines.push_back(line);
        }
        return lines;
    }
    double pollingPeriod() const {
        return GameweaveSession::poller() ? GameweaveSession::poller()->getPollingFrequency() : -1;
    }

    int64_t lobby = 0, room = 0, rival = 0;
};

TEST_F(ChatPagesTest, TypedMessagesArePostedAndComeBackThroughThePollerEveryThreeSeconds) {
    GWSelectChatRoomDefinitionController* selection = openSelection();
    chooseKind(selection, 0);  // its only room is joined at once
    auto* chat = dynamic_cast<GWChatRoomController*>(top());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->title(), "Lobby 1");
    EXPECT_EQ(state().chat.roomOf(me)->id, room);
    EXPECT_EQ(pollingPeriod(), 3.0);

    TextField* field = chat->messageBox()->textEntryField();
    ASSERT_TRUE(driver.typeText(field, "good game"));
    ASSERT_TRUE(driver.pressReturn());
    EXPECT_EQ(field->text(), "");  // emptied at once, no loading screen
    EXPECT_FALSE(nav->loadingController());
    ASSERT_TRUE(until([&] { return requestsTo("chat_messages.xml", "POST") == 1; }));
    rivalSays("well played");
    loop().advance(3.0);
    ASSERT_TRUE(until([&] { return driver.findByText("well played") && driver.findByText("good game"); }));
    const auto& posts = server->requests();
    auto post = std::find_if(posts.begin(), posts.end(), [](const auto& r) { return r.path == "chat_messages.xml"; });
    EXPECT_EQ(post->params.value("chat_message[message]"), "good game");

    // Blanks only: the server's refusal is shown and nothing reaches the room. (The box takes a line
    // once it has the answer to the one before; the poll's reply may have come first.)
    ASSERT_TRUE(until([&] { return !chat->messageBox()->isSubmitting(); }));
    ASSERT_TRUE(driver.typeText(field, "   "));
    ASSERT_TRUE(driver.pressReturn());
    ASSERT_TRUE(until([&] { return alertMessage().find("Message can't be blank") != std::string::npos; }));
    // The text of a post that did not get through is back in the box.
    EXPECT_EQ(field->text(), "   ");
}

TEST_F(ChatPagesTest, ThePollerStopsWhileTheRoomIsCoveredAndTheRoomIsJoinedAgainOnReturn) {
    chooseKind(openSelection(), 0);
    auto* chat = dynamic_cast<GWChatRoomController*>(top());
    ASSERT_TRUE(chat);
    const size_t joins = requestsTo("chat_room_instances/join");
    nav->pushViewController(make<ViewController>(), false);
    settle();
    EXPECT_EQ(pollingPeriod(), 0.0);
    nav->popViewController(false);
    settle();
    ASSERT_TRUE(until([&] { return requestsTo("chat_room_instances/join") == joins + 1; }));
    ASSERT_TRUE(until([&] { return pollingPeriod() == 3.0; }));

    // While covered the seat went to others: back on the room, the alert says so and the room closes.
    nav->pushViewController(make<ViewController>(), false);
    settle();
    state().chat.join(me, state().chat.addInstance(lobby, "Elsewhere", 3));
    for (const char* name : {"A", "B", "C"}) state().chat.join(state().users.create(name).id, room);
    nav->popViewController(false);
    ASSERT_TRUE(until([&] { return alertMessage() == "Sorry, you've lost your spot due to inactivity."; }));
    settle();
    EXPECT_NE(top(), chat);
    EXPECT_EQ(pollingPeriod(), 0.0);
}

TEST_F(ChatPagesTest, AVisitedRoomStandsOnTopOnceAndFailuresEndOnTheErrorPage) {
    GWSelectChatRoomDefinitionController* selection = openSelection();
    chooseKind(selection, 0);
    nav->popViewController(false);
    settle();
    ASSERT_EQ(top(), selection);
    // Shown again, the page lists the kinds it has without asking the server again, the room last
    // visited on top.
    ASSERT_TRUE(untilAnswered());
    settle();
    EXPECT_EQ(requestsTo("chat_room_definitions.xml"), 1u);
    // Each section titled, each room once: the room on its own on top, then the kinds of room.
    const std::vector<std::string> visited{"Last Visited Room: room Lobby 1", "All Rooms: kind Lobby"};
    EXPECT_EQ(listing(selection), visited);
    selection->viewWillAppear(false);  // shown again a second time: still one such section
    EXPECT_EQ(listing(selection), visited);
    selection->reloadDataFromServer();  // the server names the player's room itself
    ASSERT_TRUE(until([&] { return requestsTo("chat_room_definitions.xml") == 2; }));
    ASSERT_TRUE(untilAnswered());  // its reply handled, so that it cannot land after the next one's
    settle();
    selection->viewWillAppear(false);
    EXPECT_EQ(listing(selection), visited);

    // A kind without rooms, and a full room.
    state().chat.addDefinition("Quiet", "global_room");
    selection->reloadDataFromServer();
    ASSERT_TRUE(until([&] { return driver.findByText("Quiet"); }));
    TableView* table = selection->tableView();
    for (int section = 0; section < table->numberOfSections(); ++section)
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row)
            if (auto* def = dynamic_cast<GWChatRoomDefinition*>(selection->getCellAtIndexPath({section, row}).get());
                def && def->roomName() == "Quiet") {
                ASSERT_TRUE(driver.tapTableRow(table, {section, row}));
            }
    ASSERT_TRUE(until([&] { return dynamic_cast<GWDeadEndErrorController*>(top()); }));
    EXPECT_EQ(static_cast<GWDeadEndErrorController*>(top())->message(),
              "An error occurred when trying to download available rooms. Please try again.");
}

TEST_F(ChatPagesTest, AFullRoomIsReportedOnTheErrorPage) {
    for (const char* name : {"A", "B", "C"}) state().chat.join(state().users.create(name).id, room);
    chooseKind(openSelection(), 0);
    auto* error = dynamic_cast<GWDeadEndErrorController*>(top());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "The room you attempted to join is full. Please try another room.");
}

}  // namespace
}  // namespace gw::testing
