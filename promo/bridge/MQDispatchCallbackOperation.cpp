#include "promo/bridge/MQDispatchCallbackOperation.h"

#include "promo/util/MQAssertion.h"
#include "promo/view/MQWebView.h"

namespace gw {

namespace {

// The dispatcher makes a callback operation only for a query that names a callback, so a missing one
// is a fault of the program, not of the page.
std::string requiredCallback(std::optional<std::string> callback) {
    if (!callback) MQAssertion::fail("Callback cannot be nil");
    return std::move(*callback);
}

}  // namespace

MQDispatchCallbackOperation::MQDispatchCallbackOperation(MQCommandOperation* operation,
                                                         std::optional<std::string> callback, MQWebView* webview,
                                                         std::string hash)
    : operation_(operation), webviewRef_(webview), webview_(webview),
      callback_(requiredCallback(std::move(callback))), hash_(std::move(hash)) {}

void MQDispatchCallbackOperation::start() {
    MQConcurrentOperation::start();
    if (webview_) webview_->runDispatchCallback(callback_, hash_, operation_ ? operation_->result() : std::nullopt);
    stop();
}

}  // namespace gw
