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

bool MQDispatchCallbackOperation::isCallbackName(std::string_view name) {
    auto isStart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$'; };
    auto isPart = [&](char c) { return isStart(c) || (c >= '0' && c <= '9'); };
    bool atStart = true;
    for (char c : name) {
        if (atStart) {
            if (!isStart(c)) return false;
            atStart = false;
        } else if (c == '.') {
            atStart = true;
        } else if (!isPart(c)) {
            return false;
        }
    }
    return !name.empty() && !atStart;
}

}  // namespace gw
