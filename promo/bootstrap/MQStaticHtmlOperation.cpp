/*
 * Loads the bundle page with this operation as the view's delegate, and ends on either outcome of
 * the load. The token goes into the view's shared data, where the next step reads it.
 */
#include "promo/bootstrap/MQStaticHtmlOperation.h"

#include "promo/resources/MQResources.h"
#include "promo/util/MQJsonUtil.h"

namespace gw {

void MQStaticHtmlOperation::start() {
    MQConcurrentOperation::start();
    view_->pushDelegate(this, this);
    view_->loadHTMLString(MQResources::bundlesHtml(), "");
}

void MQStaticHtmlOperation::stop() {
    {
        std::lock_guard guard(lock());
        if (stopped_) return;
        stopped_ = true;
    }
    view_->popDelegate();
    MQConcurrentOperation::stop();
}

void MQStaticHtmlOperation::webViewDidFinishLoad(MQWebView& view) {
    // A page that sets no token gives the empty one, which the bootstrap sends as it is.
    auto token = view.stringByRequestingBundleToken();
    // Without a token or data nothing is stored; the bootstrap step tests for both itself.
    if (auto data = view.data(); token && data) data->setBundleToken(*token);
    stop();
}

void MQStaticHtmlOperation::webViewDidFailLoad(MQWebView&, const std::string& error) {
    // A failed load still finishes the operation, so the steps after it are not held up.
    mqLog('E', "Static HTML failed with error: " + error);
    stop();
}

std::string MQStaticHtmlOperation::renderBundleHtmlTemplate(std::string_view token) {
    return MQResources::renderBundlesHtmlTemplate(token);
}

}  // namespace gw
