/*
 * Records what pages post and gives a test a clean view layer. SetUp resets the shared state
 * before installing the host, show puts a page in a visible window, and TearDown releases the
 * controllers while the host is still installed.
 */
#include "tests/sdk/ui/DashboardTest.h"

#include "sdk/core/GWImageCache.h"

namespace gw::test {

void TestHost::performAction(const std::string& action, const GWHttpNestedQueryStringWriter& parameters,
                             const std::string& httpMethod, const GWDelegate& success, const GWDelegate& failure,
                             int requestType, const std::string&, bool requiringAuthentication) {
    std::string query;
    for (const auto& p : parameters.getQueryParametersAsURLRequestParameters()) {
        if (!query.empty()) query += "&";
        // A parameter without a value is recorded as "name=", and nothing is escaped here.
        query += p->name() + "=" + p->value().value_or("");
    }
    // The delegates are kept uncalled; the test invokes one later to play the server's answer.
    posted.push_back({action, httpMethod, query, requestType, requiringAuthentication, success, failure});
}

void DashboardTest::SetUp() {
    PlatformTest::SetUp();
    Application::shared().reset();
    PopupPresenter::reset();
    ViewAnimation::reset();
    GWImageCache::initializeCache();
    GWDashboardHost::install(&host);
}

void DashboardTest::TearDown() {
    nav.reset();
    window.reset();
    PopupPresenter::reset();
    ViewAnimation::reset();
    Application::shared().reset();
    GWDashboardHost::install(nullptr);
    GWImageCache::shutdownCache();
    PlatformTest::TearDown();
}

void DashboardTest::show(const Ref<ViewController>& page) {
    window = make<Window>();
    nav = make<GWNavigationController>(page);
    window->addSubview(nav->view());
    window->makeKeyAndVisible();
    loop().runUntilIdle();
}

}  // namespace gw::test
