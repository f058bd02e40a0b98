#include "tests/platform/web/WebViewTest.h"

// Built in here so the sanitizer run needs no extra environment: the engine keeps what it sets up
// once per process (its context, its types) until the process ends, and SDL's video subsystem (the
// window test) leaves libdbus's connection memory behind (see tests/support/lsan.supp).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libWPEWebKit-1.1.so\nleak:libdbus-1.so\n";
}

namespace gw::test {

bool RecordingWebDelegate::webViewShouldStartLoad(WebView&, const URLRequest& request, WebNavigationType type) {
    navigations.push_back({request.url, request.method, type});
    for (const auto& prefix : refusePrefixes)
        if (request.url.rfind(prefix, 0) == 0) return false;
    return true;
}

void RecordingWebDelegate::webViewDidFinishLoad(WebView& view) {
    events.push_back("finish");
    ++finished;
    if (onFinish) onFinish(view);
}

void RecordingWebDelegate::webViewDidFailLoad(WebView&, const WebError& error) {
    events.push_back("fail " + std::to_string(error.code));
    errors.push_back(error);
    ++failed;
}

void WebViewTest::SetUp() {
    UITest::SetUp();
    buildGameScreen();
    webView = make<WebView>(Rect(0, 0, 240, 160));
    webView->setAllowedHosts({"127.0.0.1"});
    // A page's script answers at once; the engine may not, on a loaded machine.
    webView->setScriptTimeout(kRealTimeBound);
    webView->setDelegate(&delegate);
    controller->view()->addSubview(webView);
}

void WebViewTest::TearDown() {
    webView->setDelegate(nullptr);
    webView->removeFromSuperview();
    webView = nullptr;
    UITest::TearDown();
}

bool WebViewTest::waitForLoadEnds(int count, double seconds) {
    loop().runUntil([&] { return delegate.finished + delegate.failed >= count; }, seconds);
    return delegate.finished + delegate.failed >= count;
}

bool WebViewTest::load(const std::string& url) {
    const int before = delegate.finished + delegate.failed;
    const int finishedBefore = delegate.finished;
    webView->loadURL(url);
    return waitForLoadEnds(before + 1) && delegate.finished > finishedBefore;
}

bool WebViewTest::loadHTML(const std::string& html, const std::string& baseURL) {
    const int before = delegate.finished + delegate.failed;
    const int finishedBefore = delegate.finished;
    webView->loadHTMLString(html, baseURL);
    return waitForLoadEnds(before + 1) && delegate.finished > finishedBefore;
}

}  // namespace gw::test
