#pragma once
// A stack of delegates for the overlay's page: the top handles what it handles, the ones below take
// the rest, and the overlay itself sits at the bottom. Pushed by operations from queue threads and
// read on the main thread, so the stack is locked for each change and each lookup.

#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "promo/view/MQWebViewDelegate.h"

namespace gw {

class MQWebViewDelegateWrapper {
public:
    // Puts `delegate` on top. `owner` (may be null) is retained while the delegate is on the stack.
    void pushDelegate(MQWebViewDelegate* delegate, Object* owner);
    // Takes the top delegate off; nothing when the stack is empty.
    void popDelegate();
    // The topmost delegate that handles `call`, with its owner retained; null when none does.
    struct Found {
        MQWebViewDelegate* delegate = nullptr;
        Ref<Object> owner;
    };
    Found delegateThatHandles(MQWebViewDelegate::Call call) const;
    size_t size() const;

    // The four page calls, each to the delegate that handles it. A navigation nobody handles is
    // allowed. A failed load is logged first ("[WEBVIEW] didFailLoad: ...").
    bool webViewShouldStartLoad(MQWebView& view, const std::string& url) const;
    void webViewDidStartLoad(MQWebView& view) const;
    void webViewDidFinishLoad(MQWebView& view) const;
    void webViewDidFailLoad(MQWebView& view, const std::string& error) const;

private:
    struct Entry {
        MQWebViewDelegate* delegate;
        Ref<Object> owner;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> delegates_;  // the top is at index 0
};

}  // namespace gw
