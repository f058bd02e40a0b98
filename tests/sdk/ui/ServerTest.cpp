// The dashboard against the loopback Gameweave server, through the real provider and request road: a
// paged list of chat messages loads page after page from the server's paginated endpoint, and a form
// posts its tagged fields to a server path and lists the errors the server sends back.

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/Window.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/forms/GWFormControllerHelper.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "tests/sdk/core/RequestRoadSupport.h"
#include "tests/support/LoadedMachine.h"

namespace gw::testing {
namespace {

// Runs real pages against a server started inside the test. The registrars make the reply classes
// known by name, so that parsed XML can become objects of those types. The fixture adds two
// routes, starts the server, logs in for the access token both routes require, and only then lets
// a test show a page. Requests then go through the service or the form to a route, and the reply
// comes back through the event loop, so tests wait with settle until the page has changed.
const ClassRegistrar<TestChatMessage> kChatMessage("TestChatMessage");

const ClassRegistrar<TestBootstrap> kBootstrap("TestBootstrap");

// Found under the name "Message" that RoomPage maps its resources to, and registered in SetUp as
// GWMessageCell.
class MessageCell : public GWTableCellHelper {
public:
    void onResourceChanged(Object* r) override {
        auto* message = dynamic_cast<TestChatMessage*>(r);
        textLabel()->setText(message ? message->body() : "");
    }
};

// At 25 a page this makes three pages of 25, 25 and 10, so the last one is short.
constexpr int kMessages = 60;

// The messages of room 7, page by page.
class RoomPage : public GWTableSequenceControllerHelper {
public:
    void populateResourceMap(GWResourceControllerMap* map) override { map->addResource("TestChatMessage", "Message"); }
    void doIndexActionOnSuccess(const GWDelegate& s, const GWDelegate& f) override { doIndexActionWithPage(1, s, f); }
    void doIndexActionWithPage(int page, const GWDelegate& s, const GWDelegate& f) override {
        auto params = GWService::Parameters(new GWHttpNestedQueryStringWriter());
        params->io("page", page);
        TestChatService::sharedInstance()->getAction("chat_rooms/7/messages.xml", params, s, f, 0, nullptr);
    }
    // The list here asks for its pages by number and the server route reads only `page`, so
    // nothing is done for an offset.
    void doIndexActionWithOffset(int, const GWDelegate&, const GWDelegate&) override {}
    std::string getCellControllerNameForStreamingCells() override { return "Message"; }
    Object* getService() override { return TestChatService::sharedInstance(); }
    std::string getNoDataFoundMessage() override { return "No messages"; }
    std::string actionCellClassName() override { return "Message"; }
    void actionPressedForTag(int, IndexPath) override {}
};

// The player's name, posted as user[name].
class NameForm : public GWFormControllerHelper {
public:
    void loadView() override {
        auto v = make<View>(Rect(0, 0, 320, 416));
        auto field = make<TextField>(Rect(10, 40, 300, 30));
        // This tag ties the field to the form: populateViewDataMap binds "name" to tag 1, and the
        // test finds the field by the same number. Change them together.
        field->setTag(1);
        v->addSubview(field);
        setView(v);
    }
    void registerActionsNow() override {}
    std::string getFormSubmissionUrl() override { return "users/@me/profile.xml"; }
    std::string singularResourceName() override { return "user"; }
    // Counts accepted submissions. The form test sends one refused and one accepted name and
    // expects 1, so a refusal must not come through here.
    void onFormSubmitted() override { ++submitted; }
    void populateViewDataMap(GWViewDataMap* map) override { map->addFieldReference("name", 1); }
    int submitted = 0;
};

class ServerTest : public RequestRoadFixture {
protected:
    // The order matters: the routes are added and the server started before the base set-up,
    // because serverUrl() reads the running server's address through `gameweave`. The login comes
    // last, as it needs the server, the provider and the login service.
    void SetUp() override {
        server::GameweaveServer::Options options;
        options.guard = test::loopbackGuard();
        options.consumers = {{"product-key", "product-secret"}};
        gameweave = std::make_unique<server::GameweaveServer>(options);
        gameweave->routes().add("GET", "chat_rooms/:room/messages.xml", server::RouteAuth::AccessToken, [](server::ServerRequest& r) {
            const int64_t page = std::stoll(r.params.get("page").value_or("1"));
            // A request without a page number gets page 1. For page 3 the offset is 50.
            const auto info = server::PageInfo::of(kMessages, page, 25);
            server::XmlReplyWriter xml;
            xml.open("resources");
            server::writePaginationHeader(xml, info);
            // Ids run down from 60, so the newest message comes first: page 1 holds 60 to 36. On
            // page 3 the bound is min(75, 60) = 60, so i runs from 50 to 59 and gives ids 10 to 1.
            for (int64_t i = info.currentOffset; i < std::min<int64_t>(info.currentOffset + 25, kMessages); ++i)
                xml.open("chat_message").field("id", kMessages - i).field("body", "message " + std::to_string(kMessages - i)).close();
            return server::ServerReply::xml(xml.close().finish());
        });
        gameweave->routes().add("POST", "users/@me/profile.xml", server::RouteAuth::AccessToken, [](server::ServerRequest& r) {
            std::string name = r.params.get("user[name]").value_or("");
            // Three bytes or more are accepted with an empty resource list. A shorter name gets
            // status 422 with one error for the form as a whole ("base") and one for the field.
            if (name.size() >= 3) return server::ServerReply::xml("<resources/>");
            return server::ServerReply::xml("<errors><error field=\"base\" reason=\"Not saved\"/>"
                                            "<error field=\"name\" reason=\"is too short\"/></errors>",
                                            422);
        });
        gameweave->start();
        RequestRoadFixture::SetUp();
        TestLoginService::initializeService();
        ClassRegistry::registerClass("GWMessageCell", [] { return Ref<Object>(make<MessageCell>()); });
        // The application and the popup presenter are shared by the whole process, so they are
        // reset here and again in TearDown to keep one test's state out of the next.
        Application::shared().reset();
        PopupPresenter::reset();
        login();
    }
    void TearDown() override {
        // The pages and the window go first, while the services they use are still there; the
        // server stops last, after the request road is down.
        nav.reset();
        window.reset();
        PopupPresenter::reset();
        Application::shared().reset();
        RequestRoadFixture::TearDown();
        TestLoginService::shutdownService();
        gameweave->stop();
    }
    std::string serverUrl() override { return gameweave->baseUrl(); }

    void login() {
        auto params = GWService::Parameters(new GWHttpNestedQueryStringWriter());
        std::string udid = "device-1";
        params->io("udid", udid);
        // No access token exists yet, so this request goes out without one; its reply brings the
        // token and secret that the later requests use.
        ASSERT_TRUE(TestLoginService::sharedInstance()->_performAction("bootstrap.xml", params, "POST", caller->success(),
                                                                   caller->failure(), 0, nullptr, false));
        waitForCalls(1);
        auto* reply = dynamic_cast<TestBootstrap*>(caller->series()->objectAtIndex(0).get());
        ASSERT_TRUE(reply);
        provider->setAccessToken(reply->token(), reply->secret());
    }
    void show(const Ref<ViewController>& page) {
        window = make<Window>();
        nav = make<GWNavigationController>(page);
        window->addSubview(nav->view());
        window->makeKeyAndVisible();
        loop().runUntilIdle();
    }
    // Replies come over a real connection and take their own time, so the loop runs until the
    // condition holds rather than for a fixed span. The result says whether it came to hold, so
    // callers must assert it.
    bool settle(const std::function<bool()>& done) { return loop().runUntil(done); }

    std::unique_ptr<server::GameweaveServer> gameweave;
    Ref<Window> window;
    Ref<GWNavigationController> nav;
    ViewDriver driver;
};

TEST_F(ServerTest, APagedListLoadsPageAfterPageFromTheServer) {
    auto page = make<RoomPage>();
    show(page);
    // sections() stays empty until the first page has arrived and been put in the list.
    ASSERT_TRUE(settle([&] { return page->sections().has_value(); }));
    TableView* table = page->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 26);
    auto rowText = [&](int row, int tag) {
        table->scrollToRowAtIndexPath({0, row}, TableView::ScrollPosition::None, false);
        TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
        if (!cell) return std::string("(none)");
        if (!tag) return cell->textLabel()->text();
        return static_cast<Label*>(cell->viewWithTag(tag))->text();
    };
    EXPECT_EQ(rowText(0, 0), "message 60");
    EXPECT_EQ(rowText(25, 3), "Showing 25 of 60");

    // The last row is the load-more row each time. The second page makes 50 messages and that row,
    // 51; the third adds the last 10, which makes 61, so the row stays when nothing is left to
    // load.
    for (int expected : {51, 61}) {
        ASSERT_TRUE(driver.tapTableRow(table, {0, table->numberOfRowsInSection(0) - 1}));
        ASSERT_TRUE(settle([&] { return table->numberOfRowsInSection(0) == expected; }));
    }
    EXPECT_EQ(rowText(59, 0), "message 1");
    EXPECT_EQ(rowText(60, 2), "No More To Load");
    // The newest request the server saw is for page 3, so the list did not go on to ask for a
    // fourth.
    EXPECT_EQ(gameweave->requests().back().params.get("page"), "3");
}

TEST_F(ServerTest, AFormPostsItsFieldsAndListsTheServersErrors) {
    auto form = make<NameForm>();
    show(form);
    auto* field = static_cast<TextField*>(form->view()->viewWithTag(1));
    field->setText("Al");
    form->onSubmitForm(nullptr);
    ASSERT_TRUE(settle([&] { return !form->isSubmitting(); }));
    // The submission has ended, but the popup needs some loop time to come up before its text can
    // be found.
    loop().advance(0.5);
    // The "base" reason stands alone as the first line; the field's error follows as a list entry
    // with its name in front.
    EXPECT_TRUE(driver.findByText("Not saved\n- name: is too short\n"));
    EXPECT_EQ(gameweave->requests().back().params.get("user[name]"), "Al");
    // The error popup is closed before the form is sent again.
    ASSERT_TRUE(driver.pressButton("Ok"));
    loop().advance(0.5);

    field->setText("Alice");
    form->onSubmitForm(nullptr);
    ASSERT_TRUE(settle([&] { return form->submitted == 1; }));
    EXPECT_FALSE(form->isSubmitting());
    form->viewWillDisappear(false);
    form->viewDidDisappear(false);
}

// A refused action: the service answers nil and runs neither delegate; the dashboard host, whose
// forms wait for an end, answers the caller's failure delegate before the call returns. Nothing goes to
// the server.
TEST_F(ServerTest, ARefusedActionIsSilentThroughTheServiceAndFailsAtOnceThroughTheDashboardHost) {
    // The login in SetUp has already sent a request and run a success delegate, so the checks
    // compare with these counts and not with zero.
    const size_t sent = gameweave->requestCount();
    const size_t heard = caller->failures.size();
    const size_t won = caller->successes.size();
    host.approved = false;
    EXPECT_FALSE(TestChatService::sharedInstance()->getAction("chat_rooms/7/messages.xml", nullptr, caller->success(),
                                                             caller->failure(), 0, nullptr));
    EXPECT_EQ(caller->failures.size(), heard);
    GWDashboardHost::current().performAction("chat_rooms/7/messages.xml", GWHttpNestedQueryStringWriter(), "GET",
                                             caller->success(), caller->failure(), 0, "", true);
    // Checked with no loop turn in between, so the failure must have come within the call itself.
    EXPECT_EQ(caller->failures.size(), heard + 1);
    // Five seconds of loop time give a second failure, a late success or a delayed request the
    // chance to show up.
    loop().advance(5.0);
    EXPECT_EQ(caller->failures.size(), heard + 1) << "once";
    EXPECT_EQ(caller->successes.size(), won);
    EXPECT_EQ(gameweave->requestCount(), sent);
}

}  // namespace
}  // namespace gw::testing
