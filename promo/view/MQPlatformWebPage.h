#pragma once
// The overlay's page on the platform's web view. It loads only from the promotion service's host
// (the API base URL's), and hands every navigation, command URLs included, to its client first.

#include "platform/web/WebView.h"
#include "promo/view/MQWebPage.h"

namespace gw {

class MQPlatformWebPage : public MQWebPage, private WebViewDelegate {
public:
    MQPlatformWebPage();
    ~MQPlatformWebPage() override;

    View* view() override { return webView_.get(); }
    void setClient(MQWebPageClient* client) override { client_ = client; }
    void loadHTMLString(const std::string& html, const std::string& baseURL) override;
    void loadRequest(const URLRequest& request) override;
    std::optional<std::string> evaluateScript(const std::string& script) override;

    WebView* webView() const { return webView_.get(); }

private:
    bool webViewShouldStartLoad(WebView& webView, const URLRequest& request, WebNavigationType type) override;
    void webViewDidStartLoad(WebView& webView) override;
    void webViewDidFinishLoad(WebView& webView) override;
    void webViewDidFailLoad(WebView& webView, const WebError& error) override;
    // Lets the page load from the promotion service's current host.
    void allowServiceHost();

    Ref<WebView> webView_;
    MQWebPageClient* client_ = nullptr;  // not retained: the overlay owns the page
};

}  // namespace gw
