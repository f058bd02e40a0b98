// Cookies shared between the web view's pages and the platform's HTTP client, in both directions.

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/http/HTTPCookieStorage.h"
#include "platform/http/URLConnection.h"
#include "tests/platform/web/WebViewTest.h"

namespace gw::test {
namespace {

class CookieTest : public WebViewTest {
protected:
    void SetUp() override {
        WebViewTest::SetUp();
        HTTPCookieStorage::shared().removeAll();
    }
    void TearDown() override {
        HTTPCookieStorage::shared().removeAll();
        WebViewTest::TearDown();
    }
    std::optional<std::string> storedValue(const std::string& name) {
        for (const auto& c : HTTPCookieStorage::shared().allCookies())
            if (c.name == name) return c.value;
        return std::nullopt;
    }
};

TEST_F(CookieTest, ClientCookiesReachThePageAndPageCookiesReachTheClient) {
    // The platform's HTTP client gets a cookie from the server...
    server.reply("/login", 200, "ok", "text/plain", {{"Set-Cookie", "gw_session=abc123; Path=/"}});
    URLRequest login;
    login.url = server.baseUrl() + "login";
    ASSERT_TRUE(URLConnection::sendSynchronousRequest(login, nullptr, nullptr));
    ASSERT_EQ(storedValue("gw_session"), "abc123");

    // ...which the page's server receives and its script sees.
    server.reply("/page", 200, "<html><body>page</body></html>", "text/html",
                 {{"Set-Cookie", "from_server=s1; Path=/"}});
    ASSERT_TRUE(load(server.baseUrl() + "page"));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_NE(server.requests()[1].header("Cookie").find("gw_session=abc123"), std::string::npos);
    EXPECT_NE(eval("document.cookie").find("gw_session=abc123"), std::string::npos);

    // Cookies set by the page's server and by its script land in the store...
    eval("document.cookie = 'from_script=p2; path=/'; 0");
    ASSERT_TRUE(loop().runUntil([&] { return storedValue("from_script") && storedValue("from_server"); }));
    EXPECT_EQ(storedValue("from_script"), "p2");
    EXPECT_EQ(storedValue("from_server"), "s1");

    // ...and go out with the client's next request.
    URLRequest next;
    next.url = server.baseUrl() + "login";
    ASSERT_TRUE(URLConnection::sendSynchronousRequest(next, nullptr, nullptr));
    const std::string sent = server.requests().back().header("Cookie");
    EXPECT_NE(sent.find("from_script=p2"), std::string::npos) << sent;
    EXPECT_NE(sent.find("from_server=s1"), std::string::npos) << sent;
}

}  // namespace
}  // namespace gw::test
