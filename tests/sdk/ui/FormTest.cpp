// Forms: tagged fields posted under the form's scope, the return key chaining by tag, the server's
// errors listed in the alert, and one submission at a time.

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "sdk/kernel/GWImageViewHttpServiceObserver.h"
#include "sdk/ui/forms/GWFormControllerHelper.h"
#include "sdk/ui/widgets/GWViewHelper.h"
#include "tests/platform/foundation/StoreTestSupport.h"
#include "tests/sdk/ui/DashboardTest.h"
#include "tests/support/FakeHttpServer.h"

namespace gw {
namespace {

class SecretField : public TextField {};

// A sign-up form: name (1), e-mail (2), a switch (3) and a field of another class (4).
class SignUp : public GWFormControllerHelper {
public:
    int submitted = 0, actions = 0;
    void loadView() override {
        auto v = make<View>(Rect(0, 0, 320, 416));
        auto scroll = make<ScrollView>(v->bounds());
        v->addSubview(scroll);
        const char* texts[] = {"Ann", "ann@example.com"};
        for (int tag = 1; tag <= 2; ++tag) {
            auto f = make<TextField>(Rect(10, 40.0 * tag, 300, 30));
            f->setTag(tag);
            f->setText(texts[tag - 1]);
            scroll->addSubview(f);
        }
        auto sw = make<Switch>(Rect(10, 120, 80, 30));
        sw->setTag(3);
        sw->setOn(true);
        scroll->addSubview(sw);
        auto secret = make<SecretField>();
        secret->setTag(4);
        secret->setText("hidden");
        scroll->addSubview(secret);
        setView(v);
    }
    void registerActionsNow() override {
        registerAction(GWDelegate(this, &SignUp::act), 7);
        registerAction(GWDelegate(this, &SignUp::ignored), 7);
    }
    void act() { ++actions; }
    void ignored() { actions += 100; }
    std::string getFormSubmissionUrl() override { return "users.xml"; }
    std::string singularResourceName() override { return "user"; }
    void onFormSubmitted() override { ++submitted; }
    void populateViewDataMap(GWViewDataMap* map) override {
        map->addFieldReference("name", 1);
        map->addFieldReference("email", 2);
        map->addFieldReference("newsletter", 3);
        map->addFieldReference("password", 4);
        map->addFieldReference("missing", 9);
    }
    void addHiddenParameters(GWISerializer* s) override {
        std::string udid = "device";
        s->io("udid", udid);
    }
};

class FormTest : public test::DashboardTest {
protected:
    // The form leaves the screen, dropping the actions that hold it.
    void TearDown() override {
        if (form) {
            form->viewWillDisappear(false);
            form->viewDidDisappear(false);
        }
        form.reset();
        DashboardTest::TearDown();
    }
    Ref<SignUp> form = make<SignUp>();
};

TEST_F(FormTest, ReturnChainsThroughTheTagsAndTheLastFieldSubmitsTheTaggedFields) {
    show(form);
    auto* name = static_cast<TextField*>(form->view()->viewWithTag(1));
    auto* email = static_cast<TextField*>(form->view()->viewWithTag(2));
    EXPECT_EQ(name->returnKeyType(), ReturnKeyType::Next);
    EXPECT_EQ(email->returnKeyType(), ReturnKeyType::Next);  // a switch follows: Send goes nowhere

    ASSERT_TRUE(name->becomeFirstResponder());
    name->returnKey();
    EXPECT_TRUE(email->isFirstResponder());
    email->returnKey();  // tag 3 is a switch: editing ends, nothing is sent
    EXPECT_FALSE(email->isFirstResponder());
    EXPECT_TRUE(host.posted.empty());

    // The last field of a chain submits: the switch goes, the field answers for tag 4's place.
    form->textFieldShouldReturn(*static_cast<TextField*>(form->view()->viewWithTag(4)));
    ASSERT_EQ(host.posted.size(), 1u);
    const auto& post = host.posted[0];
    EXPECT_EQ(post.action, "users.xml");
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.requestType, 2);
    EXPECT_TRUE(post.authenticated);
    EXPECT_EQ(post.query, "user[name]=Ann&user[email]=ann@example.com&user[newsletter]=1&udid=device");
    EXPECT_TRUE(form->isSubmitting());
    EXPECT_TRUE(nav->loadingController());

    form->onSubmitForm(nullptr);  // a second submit while one runs does nothing
    EXPECT_EQ(host.posted.size(), 1u);

    post.success.invoke();
    EXPECT_EQ(form->submitted, 1);
    EXPECT_FALSE(form->isSubmitting());
    EXPECT_FALSE(nav->loadingController());
}

TEST_F(FormTest, TheServersErrorsAreListedOneALine) {
    show(form);
    form->onSubmitForm(nullptr);
    auto failure = make<GWRequestFailure>();
    std::string reply =
        "<errors><error field=\"base\" reason=\"Try again\"/><error field=\"name\" reason=\"is &amp;lt;taken&amp;gt;\"/>"
        "<error field=\"nick\" reason=\"&amp;quot;&amp;#65;&amp;amp;lt;\"/></errors>";
    failure->replyData.assign(reply.begin(), reply.end());
    host.posted[0].failure.invoke(failure);
    loop().advance(0.5);
    EXPECT_TRUE(driver.findByText("Oops! There was a problem:"));
    // Only "&lt;", "&gt;" and "&amp;" are read in a reason, in that order: "&amp;lt;" stays "&lt;".
    EXPECT_TRUE(driver.findByText("Try again\n- name: is <taken>\n- nick: &quot;&#65;&lt;\n"));
    EXPECT_TRUE(driver.pressButton("Ok"));
    EXPECT_FALSE(form->isSubmitting());

    // An error that carries its text as its value (the server's plain refusals) shows that text.
    loop().advance(0.5);
    form->onSubmitForm(nullptr);
    auto refused = make<GWRequestFailure>();
    std::string text = "<errors><error>Body can't be blank</error></errors>";
    refused->replyData.assign(text.begin(), text.end());
    host.posted.back().failure.invoke(refused);
    loop().advance(0.5);
    EXPECT_TRUE(driver.findByText("Body can't be blank\n"));
    EXPECT_TRUE(driver.pressButton("Ok"));

}

// A failure whose reply lists no errors is told from the request's error, its text, domain and code,
// with "Ok.", each time, also with the upgrade or maintenance page up; only the extended-credentials
// flow (430), which sends the form again, answers instead.
TEST_F(FormTest, AFailureWithoutTheServersErrorsIsToldFromTheRequestsErrorEveryTime) {
    show(form);
    struct Case {
        const char* domain;
        int code;
        bool errorPageShown;
        bool alert;
    } cases[] = {
        {"URLErrorDomain", -1004, false, true},
        {"URLErrorDomain", -1004, false, true},  // a second post is told like the first
        {"HTTP", 500, false, true},
        {"HTTP", 430, false, false},
        {"HTTP", 450, true, true},
        {"HTTP", 426, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.domain) + " " + std::to_string(c.code));
        loop().advance(0.5);
        host.showingErrorScreen = c.errorPageShown;
        form->onSubmitForm(nullptr);
        auto failure = make<GWRequestFailure>();
        failure->errorDescription = "Couldn't connect to server";
        failure->errorDomain = c.domain;
        failure->errorCode = c.code;
        failure->playerMessage = "You're offline!";
        host.posted.back().failure.invoke(failure);
        loop().advance(0.5);
        EXPECT_FALSE(form->isSubmitting());
        EXPECT_FALSE(driver.findByText("You're offline!"));
        if (!c.alert) {
            EXPECT_FALSE(driver.findByText("Oops! There was a problem:"));
            continue;
        }
        EXPECT_TRUE(driver.findByText("Couldn't connect to server (" + std::string(c.domain) + "[" + std::to_string(c.code) + "])"));
        EXPECT_TRUE(driver.pressButton("Ok."));
    }
    // Refused before any request went out: no error to show, the player is asked to try again.
    loop().advance(0.5);
    form->onSubmitForm(nullptr);
    host.posted.back().failure.invoke(nullptr);
    loop().advance(0.5);
    EXPECT_TRUE(driver.findByText(GWFormControllerHelper::kNotSentMessage));
    EXPECT_TRUE(driver.pressButton("Ok."));
}

TEST_F(FormTest, TheKeyboardShrinksTheScrollContainerOnceAndItGrowsBackWhenItGoes) {
    show(form);
    auto* scroll = static_cast<ScrollView*>(form->view()->subviews()[0].get());
    double full = scroll->frame().height();
    double top = scroll->convertPointTo({0, 0}, nav->view()).y;
    auto* name = static_cast<TextField*>(form->view()->viewWithTag(1));
    ASSERT_TRUE(name->becomeFirstResponder());
    loop().advance(0.5);
    EXPECT_DOUBLE_EQ(scroll->frame().height(), nav->view()->bounds().height() - 216 - top);
    NotificationCenter::defaultCenter().post(Keyboard::kDidShowNotification, nullptr, Keyboard::userInfo());
    loop().advance(0.5);
    EXPECT_DOUBLE_EQ(scroll->frame().height(), nav->view()->bounds().height() - 216 - top);  // not shrunk twice
    ASSERT_TRUE(name->resignFirstResponder());
    loop().advance(0.5);
    EXPECT_DOUBLE_EQ(scroll->frame().height(), full);
}

TEST_F(FormTest, AKeyboardThatCoversNothingLeavesTheWholeFormShown) {
    Keyboard::setCoversScreen(false);  // a desktop window: the player types on the computer's keys
    show(form);
    auto* scroll = static_cast<ScrollView*>(form->view()->subviews()[0].get());
    const Rect full = scroll->frame();
    auto* name = static_cast<TextField*>(form->view()->viewWithTag(1));
    ASSERT_TRUE(name->becomeFirstResponder());
    loop().advance(0.5);
    EXPECT_EQ(scroll->frame(), full);
    ASSERT_TRUE(name->resignFirstResponder());
    loop().advance(0.5);
    EXPECT_EQ(scroll->frame(), full);
    Keyboard::reset();
}

TEST_F(FormTest, ATagKeepsItsFirstAction) {
    show(form);
    View control;
    control.setTag(7);
    form->onTriggerAction(control);
    EXPECT_EQ(form->actions, 1);
}

TEST_F(FormTest, ReturnKeysFollowTheTagsUntilOneIsMissing) {
    View root;
    auto add = [&](Ref<View> v, int tag) {
        v->setTag(tag);
        root.addSubview(v);
        return v;
    };
    auto one = add(make<TextField>(), 1);
    auto two = add(make<TextField>(), 2);
    auto four = add(make<TextField>(), 4);
    GWViewHelper::setReturnKeyForAllTextFields(ReturnKeyType::Send, &root);
    EXPECT_EQ(static_cast<TextField*>(one.get())->returnKeyType(), ReturnKeyType::Next);
    EXPECT_EQ(static_cast<TextField*>(two.get())->returnKeyType(), ReturnKeyType::Send);
    EXPECT_EQ(static_cast<TextField*>(four.get())->returnKeyType(), ReturnKeyType::Default);  // never reached
    EXPECT_EQ(GWViewHelper::findViewByTag(&root, 0), &root);
}

// A host whose provider's services talk to the loopback server.
class FormServerHost : public test::TestHost {
public:
    GWPointer<GWHttpService> createHttpService() override { return new GWHttpService(base, false); }
    std::string base;
};

// What a form asks of the server on its own service ends, unheard, once the form leaves the screen.
TEST_F(FormTest, TheFormsOwnRequestsAreCancelledWhenItLeavesTheScreen) {
    test::FakeHttpServer server;
    server.hold("/avatar.png");
    FormServerHost serverHost;
    serverHost.base = server.baseUrl();
    GWDashboardHost::install(&serverHost);
    show(form);
    ASSERT_TRUE(form->httpService());
    GWPointer<GWHttpServiceObserver> observer(new GWImageViewHttpServiceObserver(GWDelegate(), GWDelegate()));
    Ref<GWHttpRequest> request = form->httpService()->startRequest("avatar.png", "GET", {}, observer.get());
    ASSERT_TRUE(request->isRequestInProgress());
    nav->pushViewController(make<GWViewController>(), false);
    EXPECT_FALSE(request->isRequestInProgress());
    server.release();
    GWDashboardHost::install(&host);
}

}  // namespace
}  // namespace gw
