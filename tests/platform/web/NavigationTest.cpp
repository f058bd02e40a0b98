// Loads and their outcomes: requests with a body, connection failures, and the allowed-hosts policy
// for pages and for what they load.

#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/platform/web/WebViewTest.h"
#include "tests/support/LoopbackServer.h"

namespace gw::test {
namespace {

using NavigationTest = WebViewTest;

TEST_F(NavigationTest, PostBodyArrivesByteForByteAndTheReplyIsThePage) {
    server.reply("/form", 200, "<html><body><p id='r'>thanks</p><a id='l' href='next'>n</a></body></html>", "text/html");
    URLRequest request;
    request.url = server.baseUrl() + "form";
    request.method = "POST";
    request.headers.set("Content-Type", "application/octet-stream");
    request.headers.set("X-Game", "brainloaf");
    // The explicit length is needed because the bytes include a NUL: built from the bare literal,
    // the string would stop after the CR and LF, at 11 bytes, and the bytes above 0x7f would never
    // be sent.
    const std::string body("a=1&b=%20\r\n\0\xff\x80 end", 17);
    request.body.assign(body.begin(), body.end());
    webView->loadRequest(request);
    ASSERT_TRUE(waitForLoadEnds(1));
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "finish"}));

    auto requests = server.requests();
    // An ASSERT leaves the test at once, so requests[0] below is read only when there is exactly
    // one request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].header("X-Game"), "brainloaf");
    ASSERT_EQ(delegate.navigations.size(), 1u);
    EXPECT_EQ(delegate.navigations[0].method, "POST");

    // Shown at the reply's address: relative links resolve against it.
    EXPECT_EQ(eval("document.getElementById('r').textContent"), "thanks");
    // The href property gives the resolved address, where the attribute itself holds just 'next';
    // a page shown without the reply's address could not produce this value.
    EXPECT_EQ(eval("document.getElementById('l').href"), server.baseUrl() + "next");
}

TEST_F(NavigationTest, PostAnsweredWithARedirectFollowsItWithAGet) {
    // A 303 tells the client to fetch the Location with GET, whatever the first method was, so the
    // body 'x' belongs to the first request only.
    server.reply("/form", 303, "", "text/html", {{"Location", "/done"}});
    server.reply("/done", 200, "<html><body id='b'>done</body></html>", "text/html");
    URLRequest request;
    request.url = server.baseUrl() + "form";
    request.method = "POST";
    request.body = {'x'};
    webView->loadRequest(request);
    ASSERT_TRUE(waitForLoadEnds(1));
    // The redirect is part of the same load: two requests reach the server, but the delegate hears
    // one start and one finish.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(eval("document.body.textContent"), "done");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].path, "/done");
}

TEST_F(NavigationTest, RefusedConnectionFailsWithItsCode) {
    // The host is one the policy allows, so the failure comes from the connection and not from the
    // allowed-hosts check.
    const std::string url = "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/";
    EXPECT_FALSE(load(url));
    ASSERT_EQ(delegate.errors.size(), 1u);
    EXPECT_EQ(delegate.errors[0].domain, WebError::kURLDomain);
    EXPECT_EQ(delegate.errors[0].code, WebError::kCannotConnectToHost);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "fail -1004"}));

    // The same through a request with a body.
    URLRequest post;
    post.url = url;
    post.method = "POST";
    post.body = {'x'};
    webView->loadRequest(post);
    // The count runs over the whole test: the refused load above was the first end, so this one is
    // the second.
    ASSERT_TRUE(waitForLoadEnds(2));
    ASSERT_EQ(delegate.errors.size(), 2u);
    EXPECT_EQ(delegate.errors[1].code, WebError::kCannotConnectToHost);
}

TEST_F(NavigationTest, HostsOutsideThePolicyAreNotLoaded) {
    server.reply("/page", 200, "<html><body>page</body></html>", "text/html");
    const std::string elsewhere = "http://localhost:" + std::to_string(server.port()) + "/page";

    // A page: refused after the delegate was asked, reported as a failure, never requested.
    EXPECT_FALSE(load(elsewhere));
    ASSERT_EQ(delegate.errors.size(), 1u);
    EXPECT_EQ(delegate.errors[0].code, WebError::kHostNotAllowed);
    EXPECT_EQ(delegate.errors[0].failingURL, elsewhere);
    ASSERT_EQ(delegate.navigations.size(), 1u);
    EXPECT_EQ(server.requestCount(), 0u);

    // What an allowed page loads from elsewhere (an image, a script's request) is blocked too, while
    // the page's own host serves it.
    server.reply("/pic.png", 200, "x", "image/png");
    server.on("/mixed", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><img src='" + elsewhere.substr(0, elsewhere.size() - 4) +
                            "pic.png?outside'><img src='pic.png?inside'></body></html>",
                        "text/html");
    });
    ASSERT_TRUE(load(server.baseUrl() + "mixed"));
    // The catch absorbs the rejection a blocked fetch ends in, and the closing 0 makes the
    // script's value a plain number instead of a promise.
    eval("fetch('" + elsewhere + "?fetch').catch(function () {}); 0");
    // The condition is never true, so the loop runs for the full 0.2 seconds, giving a request
    // that wrongly got through time to reach the server.
    loop().runUntil([] { return false; }, 0.2);
    std::vector<std::string> targets;
    for (const auto& r : server.requests()) targets.push_back(r.target);
    // This is the record of the whole test, so it also shows that "/page", "/pic.png?outside" and
    // "/page?fetch" never arrived.
    EXPECT_EQ(targets, (std::vector<std::string>{"/mixed", "/pic.png?inside"}));

    // Other schemes and look-alike hosts are not allowed; case does not matter.
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1/", true},           {"https://127.0.0.1:8443/x", true}, {"HTTP://127.0.0.1/", true},
        {"about:blank", true},                 {"about:srcdoc", true},             {"data:text/html,hi", true},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/", false},           {"http://127.0.0.1.evil.example/", false},
        {"http://127.0.0.1:1@evil.example/", false}, {"gameweave://action/x", false}, {"not a url", false},
    };
    for (const auto& c : cases) EXPECT_EQ(webView->isAllowedURL(c.url), c.allowed) << c.url;
}

TEST_F(NavigationTest, HtmlStringAsksTheDelegateAboutItsBaseAndLoadsItsResourcesFromThere) {
    server.reply("/style.css", 200, "p { color: rgb(1, 2, 3); }", "text/css");
    ASSERT_TRUE(loadHTML("<html><head><link rel='stylesheet' href='style.css'></head><body><p id='p'>x</p></body></html>",
                         server.baseUrl()));
    // Loading a string asks the delegate just as a URL load does, with the base address standing
    // as the navigation's URL.
    ASSERT_EQ(delegate.navigations.size(), 1u);
    EXPECT_EQ(delegate.navigations[0].url, server.baseUrl());
    EXPECT_EQ(delegate.navigations[0].type, WebNavigationType::Other);
    EXPECT_EQ(eval("getComputedStyle(document.getElementById('p')).color"), "rgb(1, 2, 3)");

    // Refusing the base leaves the page as it was and reports nothing.
    delegate.refusePrefixes = {server.baseUrl()};
    webView->loadHTMLString("<html><body>other</body></html>", server.baseUrl());
    // A refused load reports no end, so there is nothing to wait for but a fixed time.
    loop().runUntil([] { return false; }, 0.1);
    EXPECT_EQ(eval("document.getElementById('p').textContent"), "x");
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "finish"}));
}

TEST_F(NavigationTest, RefusedLoadStartsNothingAndFailsNothing) {
    server.reply("/page", 200, "<html><body>page</body></html>", "text/html");
    delegate.refusePrefixes = {server.baseUrl() + "page"};
    webView->loadURL(server.baseUrl() + "page");
    // Wait until the delegate has been asked; otherwise the empty event list below could just mean
    // that the load had not got that far.
    ASSERT_TRUE(loop().runUntil([&] { return !delegate.navigations.empty(); }));
    loop().runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(NavigationTest, StoppingALoadFailsItAsCancelled) {
    server.hold("/slow");
    webView->loadURL(server.baseUrl() + "slow");
    // Once the server has the request and holds its answer, the load is certainly under way, so
    // the stop lands in the middle of it.
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount() == 1; }));
    webView->stopLoading();
    EXPECT_TRUE(waitForLoadEnds(1));
    server.release();
    ASSERT_EQ(delegate.errors.size(), 1u);
    // Unlike a load the delegate refuses, which reports nothing, a load stopped after it began
    // does report a failure.
    EXPECT_EQ(delegate.errors[0].code, WebError::kCancelled);
}

TEST_F(NavigationTest, ALoadThatMakesNoProgressTimesOutOnTheRunLoopClock) {
    server.hold("/silent");   // takes the request and does not answer
    URLRequest request;
    request.url = server.baseUrl() + "silent";
    request.timeoutInterval = 10;
    webView->loadRequest(request);
    // The request's arrival and the start event come by separate ways and in no fixed order, so
    // both are awaited before the clock is moved.
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount() == 1 && !delegate.events.empty(); }));
    // The clock is moved by hand, so no real time is spent: 9.5 seconds is short of the 10 second
    // limit, and one more makes 10.5, past it.
    loop().advance(9.5);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"start"});
    loop().advance(1);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "fail -1001"}));
    ASSERT_EQ(delegate.errors.size(), 1u);
    EXPECT_EQ(delegate.errors[0].domain, WebError::kURLDomain);
    EXPECT_EQ(delegate.errors[0].description, "The request timed out.");
    EXPECT_EQ(delegate.errors[0].failingURL, request.url);
    server.release();   // a late answer shows nothing

    // The stopped load's own end is not reported again; the next load runs as usual, and a load that
    // has finished times out no more.
    server.reply("/page", 200, "<html><body id='b'>page</body></html>", "text/html");
    // The request is reused with its 10 second limit, so the 400 seconds below would set off a
    // timer left over from either load.
    request.url = server.baseUrl() + "page";
    webView->loadRequest(request);
    ASSERT_TRUE(waitForLoadEnds(2));
    loop().advance(400);
    loop().runUntil([] { return false; }, 0.2);
    // The full list catches both mistakes: a second end for the stopped load, or a late "fail
    // -1001" after the finish, would show as an extra entry.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "fail -1001", "start", "finish"}));
    EXPECT_EQ(eval("document.body.textContent"), "page");
}

}  // namespace
}  // namespace gw::test
