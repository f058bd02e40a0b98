/*
 * Keeps a locked stack of page delegates and routes each page call to the first entry, from the
 * top down, whose handles() accepts it. The webView calls look a delegate up under the lock but
 * run it after the lock is gone, so a delegate may push or pop from its own callback. The lookup's
 * copy of the owner reference keeps that owner alive if another thread pops the entry meanwhile.
 */
#include "promo/view/MQWebViewDelegateWrapper.h"

#include "promo/util/MQJsonUtil.h"

namespace gw {

void MQWebViewDelegateWrapper::pushDelegate(MQWebViewDelegate* delegate, Object* owner) {
    if (!delegate) return;
    std::lock_guard lock(mutex_);
    // Pushing A and then B leaves {B, A}, so B is asked first. With a null owner, the caller must
    // keep the delegate alive.
    delegates_.insert(delegates_.begin(), Entry{delegate, Ref<Object>(owner)});
}

void MQWebViewDelegateWrapper::popDelegate() {
    Ref<Object> owner;  // released outside the lock
    std::lock_guard lock(mutex_);
    if (delegates_.empty()) return;
    owner = std::move(delegates_.front().owner);
    delegates_.erase(delegates_.begin());
}

MQWebViewDelegateWrapper::Found MQWebViewDelegateWrapper::delegateThatHandles(MQWebViewDelegate::Call call) const {
    std::lock_guard lock(mutex_);
    // handles() runs with the non-recursive mutex held, so it must not call back into this stack.
    for (const auto& e : delegates_) {
        if (e.delegate->handles(call)) return Found{e.delegate, e.owner};
    }
    return {};
}

size_t MQWebViewDelegateWrapper::size() const {
    std::lock_guard lock(mutex_);
    return delegates_.size();
}

bool MQWebViewDelegateWrapper::webViewShouldStartLoad(MQWebView& view, const std::string& url) const {
    auto found = delegateThatHandles(MQWebViewDelegate::Call::ShouldStartLoad);
    return found.delegate ? found.delegate->webViewShouldStartLoad(view, url) : true;
}

void MQWebViewDelegateWrapper::webViewDidStartLoad(MQWebView& view) const {
    auto found = delegateThatHandles(MQWebViewDelegate::Call::DidStartLoad);
    if (found.delegate) found.delegate->webViewDidStartLoad(view);
}

void MQWebViewDelegateWrapper::webViewDidFinishLoad(MQWebView& view) const {
    auto found = delegateThatHandles(MQWebViewDelegate::Call::DidFinishLoad);
    if (found.delegate) found.delegate->webViewDidFinishLoad(view);
}

void MQWebViewDelegateWrapper::webViewDidFailLoad(MQWebView& view, const std::string& error) const {
    mqLog('W', "[WEBVIEW] didFailLoad: " + error);
    auto found = delegateThatHandles(MQWebViewDelegate::Call::DidFailLoad);
    if (found.delegate) found.delegate->webViewDidFailLoad(view, error);
}

}  // namespace gw
