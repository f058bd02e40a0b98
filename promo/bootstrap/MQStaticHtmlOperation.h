#pragma once
// The first step of the bootstrap: loads the cached bundle page into the overlay and learns the
// bundle token the page publishes ("window.bundleToken").

#include <string>
#include <string_view>

#include "promo/bootstrap/MQWebViewOperation.h"

namespace gw {

class MQStaticHtmlOperation : public MQWebViewOperation {
public:
    using MQWebViewOperation::MQWebViewOperation;

    void start() override;
    // Leaves the delegate stack and finishes; later calls do nothing.
    void stop() override;

    void webViewDidFinishLoad(MQWebView& view) override;
    void webViewDidFailLoad(MQWebView& view, const std::string& error) override;

    // The bundle page for `token`: the cached HTML template rendered with `token` and the body.
    static std::string renderBundleHtmlTemplate(std::string_view token);

private:
    bool stopped_ = false;  // under lock()
};

}  // namespace gw
