#pragma once
// Calls the page back with a command's result once the command has run:
// "<callback>.call(null, <hash>, <result>)" in the overlay's page.

#include <optional>
#include <string>

#include "promo/bridge/MQCommandOperation.h"

namespace gw {

class MQWebView;

class MQDispatchCallbackOperation : public MQConcurrentOperation {
public:
    // `operation` and `webview` are retained. `callback` is the script expression the page named; it is
    // called with the hash and the command's result. No callback (nullopt) fails the assertion
    // "Callback cannot be nil".
    MQDispatchCallbackOperation(MQCommandOperation* operation, std::optional<std::string> callback,
                                MQWebView* webview, std::string hash);
    void start() override;

private:
    Ref<MQCommandOperation> operation_;
    Ref<Object> webviewRef_;
    MQWebView* webview_;
    const std::string callback_;
    const std::string hash_;
};

}  // namespace gw
