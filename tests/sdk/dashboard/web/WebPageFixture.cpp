/*
 * Stages a page test against a live loopback server and takes the stage down again. Set-up starts
 * the server, makes one real bootstrap request and gives the returned token and secret to the
 * provider, so that page requests can be signed. A test then puts its controller on screen with
 * show() and reads back the server's request record, in which the bootstrap comes first. Teardown
 * ends animations and drops the views before the server stops.
 */
#include "tests/sdk/dashboard/web/WebPageFixture.h"

#include "platform/ui/Application.h"
#include "platform/ui/ViewAnimation.h"

namespace gw::testing {

const ClassRegistrar<TestBootstrap> kWebBootstrap("TestBootstrap");

void WebPageFixture::SetUp() {
    server::GameweaveServer::Options options;
    options.guard = test::loopbackGuard();
    options.consumers = {{"product-key", "product-secret"}};
    gameweave = std::make_unique<server::GameweaveServer>(options);
    gameweave->start();
    // The server must exist by now, since serverUrl() dereferences `gameweave`.
    RequestRoadFixture::SetUp();
    TestLoginService::initializeService();
    Application::shared().reset();
    PopupPresenter::reset();

    auto params = GWService::Parameters(new GWHttpNestedQueryStringWriter());
    std::string udid = "device-1";
    params->io("udid", udid);
    ASSERT_TRUE(TestLoginService::sharedInstance()->_performAction("bootstrap.xml", params, "POST", caller->success(),
                                                               caller->failure(), 0, nullptr, false));
    waitForCalls(1);
    auto* reply = dynamic_cast<TestBootstrap*>(caller->series()->objectAtIndex(0).get());
    ASSERT_TRUE(reply);
    provider->setAccessToken(reply->token(), reply->secret());
}

void WebPageFixture::TearDown() {
    loop().advance(2);   // animations under way end (their delegates hold the views they move)
    shown.reset();
    nav.reset();
    if (window) window->removeFromSuperview();
    window.reset();
    loop().runUntilIdle();
    PopupPresenter::reset();
    ViewAnimation::reset();
    Application::shared().reset();
    RequestRoadFixture::TearDown();
    TestLoginService::shutdownService();
    gameweave->stop();
}

void WebPageFixture::show(const Ref<ViewController>& controller) {
    window = make<Window>();
    shown = controller;
    // When the caller passes a navigation controller, `nav` and `shown` refer to the same object;
    // a plain page becomes the root of a new one.
    if (auto* asNav = dynamic_cast<GWNavigationController*>(controller.get())) nav = Ref<GWNavigationController>(asNav);
    else nav = make<GWNavigationController>(controller);
    window->addSubview(nav->view());
    window->makeKeyAndVisible();
    loop().runUntilIdle();
}

std::vector<std::string> WebPageFixture::servedPaths() const {
    std::vector<std::string> paths;
    for (const auto& r : gameweave->requests()) paths.push_back(r.path);
    return paths;
}

bool WebPageFixture::servedSigned(const std::string& path) const {
    for (const auto& r : gameweave->requests())
        if (r.path == path && r.userId != 0 && r.status == 200) return true;
    return false;
}

}  // namespace gw::testing
