#pragma once
// The fixture of the web view's tests: the game's screen with a web view over it, a loopback HTTP
// server whose host the view allows, and a delegate that records what the view tells it.

#include <string>
#include <vector>

#include "platform/web/WebView.h"
#include "tests/platform/ui/UITest.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/LoadedMachine.h"

namespace gw::test {

// Records every call; refuses navigations whose URL starts with one of `refusePrefixes`.
class RecordingWebDelegate : public WebViewDelegate {
public:
    struct Navigation {
        std::string url;
        std::string method;
        WebNavigationType type;
    };
    bool webViewShouldStartLoad(WebView&, const URLRequest& request, WebNavigationType type) override;
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override;
    void webViewDidFailLoad(WebView&, const WebError& error) override;

    std::vector<std::string> refusePrefixes;
    std::vector<Navigation> navigations;
    std::vector<std::string> events;   // "start", "finish", "fail <code>"
    std::vector<WebError> errors;
    int finished = 0;
    int failed = 0;
    // Called from inside webViewDidFinishLoad when set.
    std::function<void(WebView&)> onFinish;
};

class WebViewTest : public UITest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads `url` (or `html` with `baseURL`) and runs the loop until the load ends; answers whether it
    // finished (rather than failed or timed out).
    bool load(const std::string& url);
    bool loadHTML(const std::string& html, const std::string& baseURL);
    // Runs the loop until the delegate has heard `count` load ends in all. The bound is generous: the
    // engine's first web process starts slowly on a loaded machine.
    bool waitForLoadEnds(int count, double seconds = kRealTimeBound);
    std::string eval(const std::string& script) { return webView->stringByEvaluatingJavaScriptFromString(script); }

    FakeHttpServer server;
    Ref<WebView> webView;
    RecordingWebDelegate delegate;
};

}  // namespace gw::test
