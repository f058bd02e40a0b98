#include "promo/view/MQPlatformWebPage.h"

#include "platform/http/URL.h"
#include "promo/util/MQEndpoint.h"

namespace gw {

MQPlatformWebPage::MQPlatformWebPage() : webView_(make<WebView>()) {
    webView_->setScalesPageToFit(false);
    webView_->setDelegate(this);
    allowServiceHost();
}

MQPlatformWebPage::~MQPlatformWebPage() { webView_->setDelegate(nullptr); }

// The page is held to the service's host. A link or script of a service page (its promotions come
// from elsewhere) could otherwise take the overlay to any address: that page has no core script, so
// nothing answers its dismissal and the full-screen overlay would stay over the game with no way back.
void MQPlatformWebPage::allowServiceHost() {
    auto base = URL::parse(MQEndpoint::apiBaseURL());
    webView_->setAllowedHosts(base ? std::vector<std::string>{base->host()} : std::vector<std::string>{});
}

void MQPlatformWebPage::loadHTMLString(const std::string& html, const std::string& baseURL) {
    allowServiceHost();
    webView_->loadHTMLString(html, baseURL);
}

void MQPlatformWebPage::loadRequest(const URLRequest& request) {
    allowServiceHost();
    webView_->loadRequest(request);
}

std::optional<std::string> MQPlatformWebPage::evaluateScript(const std::string& script) {
    return webView_->stringByEvaluatingJavaScriptFromString(script);
}

bool MQPlatformWebPage::webViewShouldStartLoad(WebView&, const URLRequest& request, WebNavigationType) {
    return client_ ? client_->pageShouldStartLoad(request.url) : true;
}

void MQPlatformWebPage::webViewDidStartLoad(WebView&) {
    if (client_) client_->pageDidStartLoad();
}

void MQPlatformWebPage::webViewDidFinishLoad(WebView&) {
    if (client_) client_->pageDidFinishLoad();
}

void MQPlatformWebPage::webViewDidFailLoad(WebView&, const WebError& error) {
    if (client_) client_->pageDidFailLoad(error.description);
}

}  // namespace gw
