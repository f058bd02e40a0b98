#include "promo/bridge/MQDispatchCallbackOperation.h"

#include "promo/view/MQWebView.h"

namespace gw {

MQDispatchCallbackOperation::MQDispatchCallbackOperation(MQCommandOperation* operation, std::string callback,
                                                         MQWebView* webview, std::string hash)
    : operation_(operation), webviewRef_(webview), webview_(webview), callback_(std::move(callback)),
      hash_(std::move(hash)) {}

void MQDispatchCallbackOperation::start() {
    MQConcurrentOperation::start();
    if (webview_) webview_->runDispatchCallback(callback_, hash_, operation_ ? operation_->result() : std::nullopt);
    stop();
}

}  // namespace gw
