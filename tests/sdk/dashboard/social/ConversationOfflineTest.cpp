// A conversation in the open dashboard while the Gameweave server is stopped and started again: the
// page stays with a notice of its own, a message written meanwhile goes back into the box with its
// failure shown on the conversation (no error page takes the dashboard's stack), and it is sent once
// the server is back.

#include <gtest/gtest.h>

#include "platform/ui/Keyboard.h"
#include "sdk/dashboard/social/conversations/GWConversationController.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "tests/sdk/dashboard/social/SocialShellFixture.h"

namespace gw::testing {
namespace {

class ConversationOfflineTest : public SocialShellFixture {
protected:
    void SetUp() override {
        SocialShellFixture::SetUp();
        openDashboard();
    }
    // No page of the dashboard's stack is an error page.
    static bool hasErrorPage(NavigationController* nav) {
        for (const Ref<ViewController>& page : nav->viewControllers())
            if (dynamic_cast<GWDeadEndErrorController*>(page.get())) return true;
        return false;
    }
};

TEST_F(ConversationOfflineTest, AMessageWrittenWhileTheServerIsDownStaysInTheBoxOnItsPageAndIsSentOnceItIsBack) {
    NavigationController* nav = GameweaveDashboardLaunch::getActiveNavigationController();
    ASSERT_NE(nav, nullptr);
    auto page = GWConversationController::conversationWithId(std::nullopt, annUser());
    nav->pushViewController(page, true);
    loop().advance(1.0);
    ASSERT_TRUE(loop().runUntil([&] { return page->conversationId().has_value() && page->hasCompletedInitialIndex(); }));
    const std::string path = "discussions/" + *page->conversationId() + "/posts.xml";
    EXPECT_TRUE(page->noticeLabel()->isHidden());

    server->stop();
    // The next poll finds nobody: the page stays and says so.
    loop().advance(3.0);
    ASSERT_TRUE(loop().runUntil([&] { return !page->noticeLabel()->isHidden(); }));
    EXPECT_NE(page->noticeLabel()->text().find("could not be reached"), std::string::npos);

    GWExpandableSinglelineTextField* field = page->messageBox()->messageField();
    ASSERT_TRUE(driver.tap(field));
    for (char c : std::string("are you there?")) Keyboard::type(KeyPress{KeyPress::Kind::Text, std::string(1, c)});
    ASSERT_TRUE(driver.pressButton("Send"));
    ASSERT_TRUE(loop().runUntil([&] { return field->text() == "are you there?"; }));
    EXPECT_NE(page->noticeLabel()->text().find("not sent"), std::string::npos);
    EXPECT_FALSE(page->noticeLabel()->isHidden());
    loop().advance(4.0);
    // The failures stayed on the conversation: it is still on top, and no error page came.
    EXPECT_EQ(nav->topViewController(), page.get());
    EXPECT_FALSE(hasErrorPage(nav));
    EXPECT_EQ(field->text(), "are you there?");

    // Back: the next poll takes the notice away, and the kept message goes with the next Send.
    server->start();
    loop().advance(3.0);
    ASSERT_TRUE(loop().runUntil([&] { return page->noticeLabel()->isHidden(); }));
    ASSERT_TRUE(driver.pressButton("Send"));
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo(path, "POST") == 1; }));
    loop().advance(3.0);
    ASSERT_TRUE(loop().runUntil([&] { return driver.findByText("are you there?") != nullptr; }));
    EXPECT_TRUE(page->noticeLabel()->isHidden());
    EXPECT_EQ(nav->topViewController(), page.get());
    EXPECT_FALSE(hasErrorPage(nav));
}

}  // namespace
}  // namespace gw::testing
