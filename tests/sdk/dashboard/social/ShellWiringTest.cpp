// The social pages inside the dashboard shell, as the product installs them: loaded by name onto the
// dashboard's framed stack, with their player banners, the context player of a pushed profile, a
// report over the dashboard's root controller, the message box under the frame and the keyboard
// allowance, the inbox's compose button opening the shell's friend picker, a conversation begun with
// the friend picked there or with the player an inbox was made for, the forums' way to a chat room with
// its box under the frame (the bar kept after a line sent and Back, the lines in order on coming back,
// the room kept through an outage and telling it in a player's words, the players counted afresh after
// Back), the offline page going when the server is back and staying gone after Back, and a message the
// presence server pushes waiting under the inbox's badge.

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/PopupPresenter.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/dashboard/shell/GWFanClubCell.h"
#include "sdk/dashboard/shell/GWBannerFrame.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/shell/GWFriendPickerController.h"
#include "sdk/dashboard/shell/GWPlayerBannerCell.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/announcements/GWAnnouncementDetailController.h"
#include "sdk/dashboard/social/chat/GWChatRoomController.h"
#include "sdk/dashboard/social/chat/GWSelectChatRoomDefinitionController.h"
#include "sdk/dashboard/social/conversations/GWConversationController.h"
#include "sdk/dashboard/social/forums/GWForumTopicListController.h"
#include "sdk/dashboard/social/forums/GWPostNewMessage.h"
#include "sdk/dashboard/social/inbox/GWInboxCells.h"
#include "sdk/dashboard/social/inbox/GWInboxController.h"
#include "sdk/dashboard/social/inbox/GWInboxTopLevelController.h"
#include "sdk/dashboard/social/players/GWFriendsController.h"
#include "sdk/dashboard/social/players/GWMyWeaveController.h"
#include "sdk/dashboard/social/profile/GWProfileController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/presence/GWPresenceHost.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWForumThread.h"
#include "sdk/services/community/GWForumTopic.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/navigation/GWServerWatch.h"
#include "sdk/ui/widgets/GWBadgeView.h"
#include "server/gameweave/ForumStore.h"
#include "server/gameweave/SocialRecords.h"
#include "tests/platform/foundation/StoreTestSupport.h"
#include "tests/sdk/dashboard/social/SocialShellFixture.h"

namespace gw::testing {
namespace {

class ShellWiringTest : public SocialShellFixture {
protected:
    void SetUp() override {
        SocialShellFixture::SetUp();
        openDashboard();
    }
    GWFramedNavigationController* framed() const {
        return dynamic_cast<GWFramedNavigationController*>(GameweaveDashboardLaunch::getActiveNavigationController());
    }
    GWUser* bannerUser() const {
        auto* banner = dynamic_cast<GWPlayerBannerCell*>(framed()->bannerView()->bannerSubview());
        return banner ? banner->user() : nullptr;
    }
    // The Chat Rooms page of a world with one room, "Everyone", reached from the forums as a player
    // does; null when it did not open.
    GWSelectChatRoomDefinitionController* openChatRooms() {
        const int64_t everyone = server->state().chat.addDefinition("Everyone", "global_room");
        everyoneRoom = server->state().chat.addInstance(everyone, "Everyone", 50);
        Ref<GWForumTopicListController> topics = GWForumTopicListController::topicBrowser();
        framed()->pushViewController(topics, true);
        loop().advance(1.0);
        if (!loop().runUntil([&] { return topics->sections().has_value(); }) || !driver.tapTableRow(topics->tableView(), {0, 0}))
            return nullptr;
        loop().advance(1.0);
        auto* rooms = dynamic_cast<GWSelectChatRoomDefinitionController*>(framed()->topViewController());
        if (!rooms || !loop().runUntil([&] { return rooms->sections().has_value(); })) return nullptr;
        return rooms;
    }
    // Taps the kind of room on `rooms` and answers the room it opens (null when none did).
    GWChatRoomController* enterRoomFrom(GWSelectChatRoomDefinitionController* rooms) {
        TableView* table = rooms->tableView();
        for (int section = 0; section < table->numberOfSections(); ++section)
            for (int row = 0; row < table->numberOfRowsInSection(section); ++row)
                if (dynamic_cast<GWChatRoomDefinition*>(rooms->getCellAtIndexPath({section, row}).get())) {
                    if (!driver.tapTableRow(table, {section, row}) ||
                        !loop().runUntil([&] { return dynamic_cast<GWChatRoomController*>(framed()->topViewController()) != nullptr; }))
                        return nullptr;
                    loop().advance(1.0);
                    return dynamic_cast<GWChatRoomController*>(framed()->topViewController());
                }
        return nullptr;
    }
    // The error page on top of the dashboard's stack, or null.
    GWDeadEndErrorController* errorPage() const { return dynamic_cast<GWDeadEndErrorController*>(framed()->topViewController()); }
    // Every alert shown now, as "title: message".
    static std::vector<std::string> alerts() {
        std::vector<std::string> shown;
        for (View* popup : PopupPresenter::popups())
            if (auto* alert = dynamic_cast<AlertView*>(popup)) shown.push_back(alert->title() + ": " + alert->message());
        return shown;
    }
    // Taps Back and lets the pages slide.
    void back() {
        ASSERT_TRUE(driver.tap(framed()->navigationBar()->backButton()));
        loop().advance(1.0);
    }
    // Lets `seconds` of virtual time pass, the server's replies handled as they come.
    void wait(double seconds) {
        for (double waited = 0; waited < seconds; waited += 0.5) {
            loop().advance(0.5);
            loop().runUntil([] { return false; }, 0.02);
        }
    }

    int64_t everyoneRoom = 0;  // the room of openChatRooms' world

    // `view`'s frame in the coordinates of its ancestor `in` (no transforms between them).
    // A conversation with Ann begun on `nav`, once its first page is in; null when it did not start.
    Ref<GWConversationController> conversationWithAnn(GWFramedNavigationController* nav) {
        auto page = GWConversationController::conversationWithId(std::nullopt, annUser());
        nav->pushViewController(page, true);
        loop().advance(1.0);
        if (!loop().runUntil([&] { return page->conversationId().has_value() && page->hasCompletedInitialIndex(); })) return nullptr;
        return page;
    }
    static Rect frameIn(View* view, View* in) {
        Rect f = view->frame();
        double x = f.x(), y = f.y();
        for (View* v = view->superview(); v && v != in; v = v->superview()) {
            x += v->frame().x() - v->bounds().x();
            y += v->frame().y() - v->bounds().y();
        }
        return Rect(x, y, f.width(), f.height());
    }
};

TEST_F(ShellWiringTest, MyWeaveAndAProfileStandInTheFrameWithTheirPlayersAndAReportShows) {
    GWFramedNavigationController* nav = framed();
    ASSERT_NE(nav, nullptr);
    Ref<ViewController> hub = GWControllerLoader::load("MyWeave", nullptr);
    ASSERT_TRUE(dynamic_cast<GWMyWeaveController*>(hub.get()));
    nav->pushViewController(hub, true);
    loop().advance(1.0);
    EXPECT_TRUE(nav->visibilityDoes().showBanner);
    ASSERT_NE(bannerUser(), nullptr);
    EXPECT_TRUE(bannerUser()->isLocalUser());

    // A profile of another player is about him, not about the player of the page under it.
    GWProfileController::showProfileForUser(annUser().get());
    loop().advance(1.0);
    auto* profile = dynamic_cast<GWProfileController*>(nav->topViewController());
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(loop().runUntil([&] { return profile->friendsInfo() != nullptr; }));
    ASSERT_NE(nav->currentUser(), nullptr);
    EXPECT_EQ(nav->currentUser()->resourceId(), std::to_string(ann));
    EXPECT_EQ(profile->user()->resourceId(), std::to_string(ann));
    EXPECT_EQ(profile->title(), "Ann's Profile");
    ASSERT_NE(bannerUser(), nullptr);
    EXPECT_EQ(bannerUser()->resourceId(), std::to_string(ann));

    // The report's confirmation comes up over the dashboard's root controller.
    // Its buttons are lower than the landscape frame under the banner: the player scrolls down.
    auto* scroller = dynamic_cast<ScrollView*>(profile->actionPanelView()->superview());
    ASSERT_NE(scroller, nullptr);
    EXPECT_FALSE(driver.pressButton("Report Player"));
    scroller->setContentOffset(Point{0, scroller->contentSize().height - scroller->bounds().height()});
    ASSERT_TRUE(driver.pressButton("Report Player"));
    loop().advance(1.0);
    ASSERT_TRUE(driver.pressButton("Yes, Report"));
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("users/" + std::to_string(ann) + "/abuse_flags.xml", "POST") == 1; }));
}

// The player's own friends list, left for a friend's profile and come back to, is still his own.
TEST_F(ShellWiringTest, TheOwnFriendsListStaysTheOwnAfterAFriendsProfile) {
    GWFramedNavigationController* nav = framed();
    ASSERT_NE(nav, nullptr);
    Ref<ViewController> list = GWControllerLoader::load("Friends", nullptr);
    auto* friends = dynamic_cast<GWFriendsController*>(list.get());
    ASSERT_NE(friends, nullptr);
    nav->pushViewController(list, true);
    loop().advance(1.0);
    EXPECT_EQ(friends->title(), "Weave Friends");

    GWProfileController::showProfileForUser(annUser().get());
    loop().advance(1.0);
    ASSERT_NE(dynamic_cast<GWProfileController*>(nav->topViewController()), nullptr);
    nav->popViewController(true);
    loop().advance(1.0);
    ASSERT_EQ(nav->topViewController(), friends);
    EXPECT_EQ(friends->title(), "Weave Friends");
    EXPECT_TRUE(friends->user()->isLocalUser());
}

TEST_F(ShellWiringTest, AConversationsBoxLiesUnderTheFrameAndTakesTypedText) {
    GWFramedNavigationController* nav = framed();
    ASSERT_NE(nav, nullptr);
    Ref<GWConversationController> page = conversationWithAnn(nav);
    ASSERT_NE(page, nullptr);

    // The stack shows the box as its bottom view, under the page's list and inside the window.
    View* box = page->messageBox()->view();
    EXPECT_TRUE(nav->visibilityDoes().showBottomView);
    EXPECT_EQ(nav->customBottomView(), box);
    const Rect boxInStack = frameIn(box, nav->view());
    const Rect listInStack = frameIn(page->tableView(), nav->view());
    EXPECT_GT(boxInStack.height(), 0);
    EXPECT_NEAR(boxInStack.maxY(), nav->view()->bounds().height(), 0.5);
    EXPECT_LE(listInStack.maxY(), boxInStack.y() + 0.5);

    // The root controller moves the frame up by the page's own allowance when the keyboard comes.
    root()->adjustControllerToCompensateForKeyboard(nav, true);
    EXPECT_TRUE(nav->isKeyboardShown());
    EXPECT_EQ(nav->keyboardHeight(), GWConversationController::kKeyboardAdjustment);
    root()->adjustControllerToCompensateForKeyboard(nav, false);
    EXPECT_FALSE(nav->isKeyboardShown());

    GWExpandableSinglelineTextField* field = page->messageBox()->messageField();
    ASSERT_TRUE(driver.tap(field));
    for (char c : std::string("gg")) Keyboard::type(KeyPress{KeyPress::Kind::Text, std::string(1, c)});
    EXPECT_EQ(field->text(), "gg");
    ASSERT_TRUE(driver.pressButton("Send"));
    const std::string path = "discussions/" + *page->conversationId() + "/posts.xml";
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo(path, "POST") == 1; }));
}

// With the keyboard up the conversation's box rests on it: the stack's frame shrinks by the keyboard's
// height and the bar slides away; a field that grows with its text grows the box upwards; the keyboard
// gone, all comes back.
TEST_F(ShellWiringTest, TheConversationsBoxRestsOnTheKeyboardAndGrowsWithItsText) {
    GWFramedNavigationController* nav = framed();
    ASSERT_NE(nav, nullptr);
    Ref<GWConversationController> page = conversationWithAnn(nav);
    ASSERT_NE(page, nullptr);
    View* box = page->messageBox()->view();
    const double bottom = nav->view()->bounds().height();
    ASSERT_NEAR(frameIn(box, nav->view()).maxY(), bottom, 0.5);
    ASSERT_FALSE(nav->isNavigationBarHidden());

    GWExpandableSinglelineTextField* field = page->messageBox()->messageField();
    ASSERT_TRUE(driver.tap(field));
    loop().advance(0.5);
    const double keyboard = Keyboard::userInfo()["height"].asDouble();
    ASSERT_GT(keyboard, 0);
    EXPECT_TRUE(nav->isKeyboardShown());
    EXPECT_EQ(nav->keyboardHeight(), keyboard);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_NEAR(frameIn(box, nav->view()).maxY(), bottom - keyboard, 0.5);

    const double oneLine = box->frame().height();
    for (int i = 0; i < 12; ++i)
        for (char c : std::string("brains ")) Keyboard::type(KeyPress{KeyPress::Kind::Text, std::string(1, c)});
    loop().advance(0.5);
    EXPECT_GT(box->frame().height(), oneLine);
    EXPECT_NEAR(frameIn(box, nav->view()).maxY(), bottom - keyboard, 0.5);
    EXPECT_LE(frameIn(page->tableView(), nav->view()).maxY(), frameIn(box, nav->view()).y() + 0.5);

    field->resignFirstResponder();
    loop().advance(0.5);
    EXPECT_FALSE(nav->isKeyboardShown());
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_NEAR(frameIn(box, nav->view()).maxY(), bottom, 0.5);
}

TEST_F(ShellWiringTest, TheInboxComposeButtonOpensTheShellsFriendPicker) {
    GWFramedNavigationController* nav = framed();
    ASSERT_NE(nav, nullptr);
    Ref<ViewController> inbox = GWControllerLoader::load("InboxIMConversations", nullptr);
    ASSERT_NE(inbox, nullptr);
    nav->pushViewController(inbox, true);
    loop().advance(1.0);
    ASSERT_NE(inbox->rightBarButton(), nullptr);
    ASSERT_TRUE(driver.tap(inbox->rightBarButton()));
    loop().advance(1.0);
    auto* modal = dynamic_cast<NavigationController*>(root()->modalViewController());
    ASSERT_NE(modal, nullptr);
    auto* picker = dynamic_cast<GWFriendPickerController*>(modal->viewControllers().front().get());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->promptText(), "Select a friend to message");
    // Closing it gives the button back.
    picker->cancel();
    loop().advance(1.0);
    EXPECT_TRUE(inbox->rightBarButton()->isEnabled());

    // A page that goes while its picker is up is told nothing afterwards.
    ASSERT_TRUE(driver.tap(inbox->rightBarButton()));
    loop().advance(1.0);
    modal = dynamic_cast<NavigationController*>(root()->modalViewController());
    ASSERT_NE(modal, nullptr);
    Ref<GWFriendPickerController> second(dynamic_cast<GWFriendPickerController*>(modal->viewControllers().front().get()));
    ASSERT_NE(second, nullptr);
    nav->popViewController(false);
    loop().advance(1.0);
    inbox.reset();
    second->cancel();
    loop().advance(1.0);
}

// A player who follows nobody finds the import page in the picker's place; its ways to find friends
// lead on within the picker's own stack.
TEST_F(ShellWiringTest, AnEmptyPickersImportPageFindsByNameOnThePickersStack) {
    struct Caller : GWFriendPickerDelegate {
        void pickerFinishedWithSelectedUser(GWUser*) override {}
    } caller;
    GWFriendPickerController::launchPickerWithDelegate(&caller, "Select Friend");
    loop().advance(1.0);
    auto* modal = dynamic_cast<NavigationController*>(root()->modalViewController());
    ASSERT_NE(modal, nullptr);
    auto* picker = dynamic_cast<GWFriendPickerController*>(modal->viewControllers().front().get());
    ASSERT_NE(picker, nullptr);
    TableView* table = picker->tableView();
    ASSERT_TRUE(loop().runUntil([&] { return table->tableFooterView() != nullptr; }));
    loop().advance(1.0);
    // The import page stands below the prompt, at the list's end.
    Button* findByName = nullptr;
    std::function<void(View*)> look = [&](View* v) {
        if (auto* b = dynamic_cast<Button*>(v); b && b->title() == "Find by Name") findByName = b;
        for (const auto& sub : v->subviews()) look(sub.get());
    };
    look(table->tableFooterView());
    ASSERT_NE(findByName, nullptr);
    table->setContentOffset(Point{0, std::max(0.0, table->contentSize().height - table->bounds().height())}, false);
    ASSERT_TRUE(driver.tap(findByName));
    loop().advance(1.0);
    ASSERT_EQ(modal->viewControllers().size(), 2u);
    EXPECT_EQ(modal->topViewController()->className(), "GWFindUserController");
    EXPECT_EQ(modal->topViewController()->title(), "Find User");
    picker->setDelegate(nullptr);
}

// On a framed stack an announcement's header is measured on the page inside the frame's inset
// wrapper, so that its text is laid out as wide as it is shown.
TEST_F(ShellWiringTest, AnAnnouncementsHeaderIsAsWideAsThePageInsideTheFrame) {
    server::DiscussionRecord d;
    d.kind = server::DiscussionRecord::Kind::Announcement;
    d.applicationId = 1;
    d.userId = ann;
    d.subject = "Patch notes";
    d.createdAt = d.updatedAt = server->state().now();
    std::string body;
    for (int i = 0; i < 40; ++i) body += "The mayor now walks one square further. ";
    const int64_t id = server->state().forums.startDiscussion(d, body);
    auto announcement = make<GWAnnouncement>();
    announcement->setResourceId(std::to_string(id));
    announcement->setTitle("Patch notes");
    auto detail = GWAnnouncementDetailController::announcementDetail(announcement);
    ASSERT_NE(detail, nullptr);
    framed()->pushViewController(detail, true);
    loop().advance(1.0);
    ASSERT_TRUE(loop().runUntil([&] { return detail->firstPost() && detail->bodyLabel() && detail->bodyLabel()->text() == body; }));
    loop().advance(1.0);
    const double inside = detail->tableView()->bounds().width();
    ASSERT_LT(inside, detail->view()->bounds().width());  // the wrapper's insets
    EXPECT_EQ(detail->tableView()->tableHeaderView()->frame().width(), inside);
    const double measured = detail->bodyLabel()->font().sizeOf(body, inside - 24).height;
    EXPECT_EQ(detail->bodyLabel()->frame().height(), measured);
}

TEST_F(ShellWiringTest, TheForumsLeadToTheChatRoomsAndARoomOpensWithItsBoxUnderTheFrame) {
    const int64_t everyone = server->state().chat.addDefinition("Everyone", "global_room");
    server->state().chat.addInstance(everyone, "Everyone", 50);
    server->state().forums.addTopic(1, "General Discussion");
    GWFramedNavigationController* nav = framed();
    ASSERT_NE(nav, nullptr);
    Ref<GWForumTopicListController> topics = GWForumTopicListController::topicBrowser();
    nav->pushViewController(topics, true);
    loop().advance(1.0);
    ASSERT_TRUE(loop().runUntil([&] { return topics->sections().has_value(); }));
    EXPECT_EQ(topics->title(), "Forums & Chat");
    // Above the forums, the way to the chat rooms.
    ASSERT_EQ(topics->tableView()->numberOfRowsInSection(0), 2);
    ASSERT_TRUE(driver.findByText("Chat Rooms"));
    ASSERT_TRUE(driver.findByText("General Discussion"));
    ASSERT_TRUE(driver.tapTableRow(topics->tableView(), {0, 0}));
    loop().advance(1.0);
    auto* rooms = dynamic_cast<GWSelectChatRoomDefinitionController*>(nav->topViewController());
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(rooms->title(), "Chat Rooms");
    ASSERT_TRUE(loop().runUntil([&] { return rooms->sections().has_value() && driver.findByText("Everyone"); }));

    // Its one room is joined at once and shown with its message box under the frame.
    ASSERT_TRUE(driver.tapTableRow(rooms->tableView(), {0, 0}));
    ASSERT_TRUE(loop().runUntil([&] { return dynamic_cast<GWChatRoomController*>(nav->topViewController()) != nullptr; }));
    loop().advance(1.0);
    auto* room = dynamic_cast<GWChatRoomController*>(nav->topViewController());
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->title(), "Everyone");
    EXPECT_TRUE(nav->visibilityDoes().showBottomView);
    ASSERT_NE(room->messageBox(), nullptr);
    TextField* field = room->messageBox()->textEntryField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->alpha(), 1.0);
    const Rect boxInStack = frameIn(room->messageBox()->view(), nav->view());
    EXPECT_NEAR(boxInStack.maxY(), nav->view()->bounds().height(), 0.5);
    nav->popToRootViewController(false);
    loop().advance(1.0);
}

TEST_F(ShellWiringTest, AfterALineSentInARoomBackKeepsTheBarForEveryPageAndTheRoomShowsItsLinesInOrder) {
    GWFramedNavigationController* nav = framed();
    ASSERT_NE(nav, nullptr);
    GWSelectChatRoomDefinitionController* rooms = openChatRooms();
    ASSERT_NE(rooms, nullptr);
    // What the bar shows now: its title and its back button's, "" for a bar that is off screen.
    const auto bar = [&]() -> std::string {
        NavigationBar* navBar = nav->navigationBar();
        if (!ViewDriver::isOnScreen(navBar) || navBar->frame().maxY() <= 0) return "";
        const std::string back = ViewDriver::isOnScreen(navBar->backButton()) ? ViewDriver::textOf(navBar->backButton()) : "";
        return navBar->titleLabel()->text() + " < " + back;
    };

    GWChatRoomController* room = enterRoomFrom(rooms);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(bar(), "Everyone < Chat Rooms");
    TextField* field = room->messageBox()->textEntryField();
    size_t posts = 0;
    for (const char* line : {"first line", "second line"}) {
        ASSERT_TRUE(driver.typeText(field, line));
        ASSERT_TRUE(driver.pressReturn());
        // The box takes the next line once its post is answered (it sends one at a time).
        ASSERT_TRUE(loop().runUntil([&] {
            return requestsTo("chat_messages.xml", "POST") == posts + 1 && !room->messageBox()->isSubmitting();
        }));
        ++posts;
        loop().advance(3.0);  // the chat period
        ASSERT_TRUE(loop().runUntil([&] { return driver.findByText(line) != nullptr; }));
    }
    ASSERT_TRUE(driver.tap(nav->navigationBar()->backButton()));
    loop().advance(1.0);
    ASSERT_EQ(nav->topViewController(), rooms);
    EXPECT_EQ(bar(), "Chat Rooms < Forums & Chat");

    // The pages opened after it keep theirs.
    nav->pushViewController(GWControllerLoader::load("MyWeave", nullptr), true);
    loop().advance(1.0);
    EXPECT_NE(bar(), "");
    nav->popViewController(true);
    loop().advance(1.0);
    EXPECT_EQ(bar(), "Chat Rooms < Forums & Chat");

    // Back in the room: its bar, and its lines oldest first, as they were said.
    room = enterRoomFrom(rooms);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(bar(), "Everyone < Chat Rooms");
    loop().advance(3.0);
    ASSERT_TRUE(loop().runUntil([&] { return driver.findByText("first line") && driver.findByText("second line"); }));
    EXPECT_LT(ViewDriver::frameOnDisplay(driver.findByText("first line")).y(),
              ViewDriver::frameOnDisplay(driver.findByText("second line")).y());
    nav->popToRootViewController(false);
    loop().advance(1.0);
}

// In an outage the room stays where it is and says on itself that the server is out of reach: its polls
// bring no error page, and a line said meanwhile, a post like any other, brings the offline page and an
// alert in the player's words, and is back in the box when the player returns to the room. Coming back
// to the room from another page rejoins it; that failure is not told again, since the player has left
// the offline page once; once the server answers, the room is joined again.
TEST_F(ShellWiringTest, InAnOutageTheRoomStaysAndSaysItselfThatTheServerIsOutOfReach) {
    GWFramedNavigationController* nav = framed();
    ASSERT_NE(nav, nullptr);
    GWSelectChatRoomDefinitionController* rooms = openChatRooms();
    ASSERT_NE(rooms, nullptr);
    Ref<GWChatRoomController> room(enterRoomFrom(rooms));
    ASSERT_TRUE(room);
    ASSERT_TRUE(room->noticeLabel()->isHidden());
    stopServerWhenQuiet();
    // The room's next poll finds no server: the notice, and the room stays.
    wait(4.0);
    ASSERT_TRUE(loop().runUntil([&] { return !room->noticeLabel()->isHidden(); }));
    EXPECT_TRUE(ViewDriver::isOnScreen(room->noticeLabel()));
    EXPECT_EQ(room->noticeLabel()->text(), GWChatRoomController::kUnreachableText);
    wait(7.0);
    EXPECT_EQ(nav->topViewController(), room.get());

    // A line said meanwhile is a form's post like any other: the road's offline page comes over the
    // room and the form's alert in the player's words with it; back in the room, the line is in the box.
    TextField* field = room->messageBox()->textEntryField();
    ASSERT_TRUE(driver.typeText(field, "hello?"));
    ASSERT_TRUE(driver.pressReturn());
    ASSERT_TRUE(loop().runUntil([&] { return !alerts().empty(); }));
    EXPECT_EQ(alerts(), std::vector<std::string>{"Oops! There was a problem:: Could not connect to the server. (URLErrorDomain[-1004])"});
    EXPECT_TRUE(driver.pressButton("Ok."));
    wait(2.0);
    ASSERT_NE(errorPage(), nullptr);
    EXPECT_TRUE(errorPage()->isOfflinePage());
    back();
    wait(2.0);
    EXPECT_EQ(nav->topViewController(), room.get());
    EXPECT_EQ(field->text(), "hello?");

    // A page over the room and back: the rejoin finds nobody either. The player has left the offline
    // page this stack brought, so the room's own failures for want of the server are not told again:
    // the room stays on top, and neither pops nor says "Room Full!".
    nav->pushViewController(GWControllerLoader::load("MyWeave", nullptr), true);
    wait(2.0);
    const size_t joinsBefore = requestsTo("chat_room_instances/join");
    back();
    wait(4.0);
    EXPECT_EQ(errorPage(), nullptr);
    EXPECT_EQ(nav->topViewController(), room.get());
    EXPECT_TRUE(alerts().empty()) << alerts().front();

    // The server is back: the room is joined again.
    server->start();
    wait(GWServerWatch::kIntervalSeconds + 1.0);
    ASSERT_TRUE(loop().runUntil([&] { return errorPage() == nullptr; }));
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("chat_room_instances/join") > joinsBefore; }));
    wait(4.0);
    EXPECT_EQ(nav->topViewController(), room.get());
    EXPECT_TRUE(room->noticeLabel()->isHidden());
    EXPECT_TRUE(alerts().empty());
    nav->popToRootViewController(false);
    loop().advance(1.0);
}

// The offline page a failed page load brings goes by itself once the server answers again. Back
// leaves it: the page it covered stays, its own failures for want of the server are not told again;
// a page opened from there tells its failure anew.
TEST_F(ShellWiringTest, TheOfflinePageGoesWhenTheServerAnswersAndBackLeavesIt) {
    GWFramedNavigationController* nav = framed();
    ASSERT_NE(nav, nullptr);
    GWSelectChatRoomDefinitionController* rooms = openChatRooms();
    ASSERT_NE(rooms, nullptr);
    test::LogCapture log;
    const auto failures = [&] { return log.count("GWActionRequest: a request failed"); };
    stopServerWhenQuiet();
    // Choosing the kind of room asks for its rooms: nobody answers, the offline page says so.
    ASSERT_TRUE(driver.tapTableRow(rooms->tableView(), {0, 0}));
    ASSERT_TRUE(loop().runUntil([&] { return failures() == 1; }));
    wait(1.0);
    ASSERT_NE(errorPage(), nullptr);
    EXPECT_EQ(errorPage()->message(), "Could not connect to the server. (URLErrorDomain[-1004])");
    EXPECT_TRUE(errorPage()->isOfflinePage()) << "the page tells the server cannot be reached";

    // Back: the rooms stay on top, and nothing more is told.
    back();
    EXPECT_EQ(nav->topViewController(), rooms);
    wait(10.0);
    EXPECT_EQ(nav->topViewController(), rooms);
    EXPECT_TRUE(alerts().empty()) << alerts().front();

    // Another page opened from there: its failure is news, and told.
    Ref<GWForumTopicListController> topics = GWForumTopicListController::topicBrowser();
    nav->pushViewController(topics, true);
    wait(1.0);
    ASSERT_TRUE(loop().runUntil([&] { return failures() == 2; }));
    wait(1.0);
    ASSERT_NE(errorPage(), nullptr);

    // The server is back: the offline page goes by itself, without a tap.
    server->start();
    wait(GWServerWatch::kIntervalSeconds + 1.0);
    ASSERT_TRUE(loop().runUntil([&] { return errorPage() == nullptr; }));
    wait(1.0);
    EXPECT_EQ(nav->topViewController(), topics.get());
    nav->popToRootViewController(false);
    loop().advance(1.0);
}

// A forum reply while the server is stopped: every Post is told, in the alert in which each form tells
// a failed post. The first brings the offline page over the form as well; once the player has left it
// with Back, the stack tells no more of the outage on the form, and the alert alone tells each Post.
// The text stays, and once the server is back Post sends it.
TEST_F(ShellWiringTest, EveryPostOfAReplyInAnOutageIsToldAndThePostAfterItGoes) {
    GWFramedNavigationController* nav = framed();
    ASSERT_NE(nav, nullptr);
    server::DiscussionRecord talk;
    talk.topicId = server->state().forums.addTopic(1, "General Discussion");
    talk.userId = ann;
    talk.subject = "Talk";
    const int64_t discussion = server->state().forums.startDiscussion(talk, "anyone?");
    auto topic = make<GWForumTopic>();
    topic->setResourceId(std::to_string(talk.topicId));
    auto thread = make<GWForumThread>();
    thread->setResourceId(std::to_string(discussion));
    Ref<GWPostNewMessage> form = GWPostNewMessage::postNewMessageInThread(thread, topic);
    nav->pushViewController(form, true);
    wait(1.0);
    form->bodyField()->setText("are you there?");
    test::LogCapture log;
    stopServerWhenQuiet();
    for (size_t press = 1; press <= 3; ++press) {
        SCOPED_TRACE("Post " + std::to_string(press));
        ASSERT_TRUE(driver.pressButton("Post"));
        ASSERT_TRUE(loop().runUntil([&] { return log.count("GWActionRequest: a request failed") == press; }));
        wait(1.0);
        EXPECT_EQ(alerts(), std::vector<std::string>{"Oops! There was a problem:: Could not connect to the server. (URLErrorDomain[-1004])"});
        if (press == 1) {
            ASSERT_NE(errorPage(), nullptr) << "the request road's offline page comes over the form";
            EXPECT_EQ(errorPage()->message(), "Could not connect to the server. (URLErrorDomain[-1004])");
            EXPECT_TRUE(errorPage()->isOfflinePage());
        } else {
            EXPECT_EQ(nav->topViewController(), form.get()) << "the player left the offline page for the form";
        }
        EXPECT_TRUE(driver.pressButton("Ok."));
        wait(1.0);
        if (press == 1) back();
        EXPECT_EQ(nav->topViewController(), form.get());
        EXPECT_EQ(form->bodyField()->text(), "are you there?");
    }
    server->start();
    ASSERT_TRUE(driver.pressButton("Post"));
    ASSERT_TRUE(loop().runUntil([&] { return server->state().forums.postCount(discussion) == 2; }));
    wait(1.0);
    EXPECT_NE(nav->topViewController(), form.get()) << "the form goes once the server took the reply";
    EXPECT_TRUE(alerts().empty()) << alerts().front();
    nav->popToRootViewController(false);
    loop().advance(1.0);
}

TEST_F(ShellWiringTest, AMessagePushedWaitsUnderTheInboxBadgeOrReloadsTheInboxListOnTop) {
    const int64_t me = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
    server::DiscussionRecord talk;
    talk.kind = server::DiscussionRecord::Kind::Conversation;
    talk.userId = ann;
    talk.otherUserId = me;
    talk.subject = "Conversation with you";
    const int64_t id = server->state().forums.startDiscussion(talk, "");
    server->state().forums.subscribe(me, id, 0);
    server->state().forums.addPost(id, ann, "Rematch?");
    // The message as the presence server pushes it.
    auto post = make<GWForumPost>();
    post->setAuthor(annUser());
    post->setBody("Rematch?");
    post->setDiscussionId(std::to_string(id));
    post->setIsDiscussionConversation(true);

    GWFramedNavigationController* nav = framed();
    ASSERT_NE(nav, nullptr);
    Ref<ViewController> page = GWControllerLoader::load("InboxTopLevel", nullptr);
    auto* menu = dynamic_cast<GWInboxTopLevelController*>(page.get());
    ASSERT_NE(menu, nullptr);
    nav->pushViewController(page, true);
    loop().advance(1.0);
    auto conversationsBadge = [&] {
        return dynamic_cast<GWFanClubCell*>((*menu->sections())[0]->staticCells()[1].get())->badgeView();
    };
    EXPECT_TRUE(conversationsBadge()->isHidden());
    EXPECT_TRUE(GWPresenceHost::current().showForumPostInDashboard(*post));
    EXPECT_FALSE(conversationsBadge()->isHidden());
    EXPECT_EQ(conversationsBadge()->value(), 1);

    // On the list itself the message shows at once: the list loads again.
    ASSERT_TRUE(driver.tapTableRow(menu->tableView(), {0, 1}));
    loop().advance(1.0);
    auto* list = dynamic_cast<GWInboxIMConversationsController*>(nav->topViewController());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("subscriptions.xml") == 1 && list->sections().has_value(); }));
    EXPECT_TRUE(GWPresenceHost::current().showForumPostInDashboard(*post));
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("subscriptions.xml") == 2; }));
    loop().advance(1.0);

    // With the dashboard closed the banner alone tells of it: the counts are the server's to give.
    Gameweave::dismissDashboard();
    loop().advance(1.0);
    ASSERT_FALSE(GameweaveDashboardLaunch::isShowingFullScreen());
    GameweaveUserOptions::setUnreadIMCount(0, 0, 0);
    EXPECT_FALSE(GWPresenceHost::current().showForumPostInDashboard(*post));
    post->setIsDiscussionConversation(false);
    EXPECT_FALSE(GWPresenceHost::current().showForumPostInDashboard(*post));
    EXPECT_EQ(GameweaveUserOptions::unreadIMCount(), 0u);
    EXPECT_EQ(GameweaveUserOptions::unreadPostCount(), 0u);
}

TEST_F(ShellWiringTest, AConversationBegunFromComposeOrForAPlayerIsPushed) {
    const int64_t me = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
    server::follow(server->state().database, me, ann, 0);
    GWFramedNavigationController* nav = framed();
    ASSERT_NE(nav, nullptr);
    Ref<ViewController> inbox = GWControllerLoader::load("InboxIMConversations", nullptr);
    nav->pushViewController(inbox, true);
    loop().advance(1.0);
    ASSERT_TRUE(driver.tap(inbox->rightBarButton()));
    loop().advance(1.0);
    auto* modal = dynamic_cast<NavigationController*>(root()->modalViewController());
    ASSERT_NE(modal, nullptr);
    auto* picker = dynamic_cast<GWFriendPickerController*>(modal->viewControllers().front().get());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(loop().runUntil([&] { return picker->sections().has_value() && driver.findByText("Ann"); }));
    ASSERT_TRUE(driver.tap(driver.findByText("Ann")));
    // The picker goes, the conversation with Ann is started on the server and its page pushed.
    auto conversationOnTop = [&] {
        loop().advance(0.1);
        auto* page = dynamic_cast<GWConversationController*>(nav->topViewController());
        return page && page->conversationId().has_value() && root()->modalViewController() == nullptr;
    };
    ASSERT_TRUE(loop().runUntil(conversationOnTop));
    auto* conversation = dynamic_cast<GWConversationController*>(nav->topViewController());
    EXPECT_EQ(conversation->title(), "Ann");
    EXPECT_EQ(requestsTo("discussions.xml", "POST"), 1u);
    EXPECT_TRUE(inbox->rightBarButton()->isEnabled());

    // An inbox made for a player begins the conversation as soon as it is shown.
    nav->popToRootViewController(false);
    loop().advance(1.0);
    nav->pushViewController(GWInboxController::initAndBeginConversationWith(annUser()), true);
    ASSERT_TRUE(loop().runUntil(conversationOnTop));
    EXPECT_EQ(nav->topViewController()->title(), "Ann");
    EXPECT_EQ(requestsTo("discussions.xml", "POST"), 2u);
    ASSERT_GE(nav->viewControllers().size(), 2u);
    EXPECT_NE(dynamic_cast<GWInboxController*>(nav->viewControllers()[nav->viewControllers().size() - 2].get()), nullptr);
}

}  // namespace
}  // namespace gw::testing
