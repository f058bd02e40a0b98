#pragma once
// Calls the page back with a command's result once the command has run:
// "<callback>.call(null, <hash>, <result>)" in the overlay's page.

#include <string>

#include "promo/bridge/MQCommandOperation.h"

namespace gw {

class MQWebView;

class MQDispatchCallbackOperation : public MQConcurrentOperation {
public:
    // `operation` and `webview` are retained. `callback` must be a script name (letters, digits, "_",
    // "$" and dots between names), which the dispatcher checks before it makes the operation.
    MQDispatchCallbackOperation(MQCommandOperation* operation, std::string callback, MQWebView* webview,
                                std::string hash);
    void start() override;

    // Whether `name` can stand as the callee of a script call: one or more identifiers joined by ".".
    static bool isCallbackName(std::string_view name);

private:
    Ref<MQCommandOperation> operation_;
    Ref<Object> webviewRef_;
    MQWebView* webview_;
    const std::string callback_;
    const std::string hash_;
};

}  // namespace gw
