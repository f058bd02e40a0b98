#pragma once
// What an operation hears of the overlay's page while it is the top delegate of the overlay's
// delegate stack (MQWebViewDelegateWrapper). Each delegate says which calls it handles; a call goes
// to the topmost delegate that handles it.

#include <string>

namespace gw {

class MQWebView;

class MQWebViewDelegate {
public:
    enum class Call { ShouldStartLoad, DidStartLoad, DidFinishLoad, DidFailLoad };

    virtual ~MQWebViewDelegate() = default;
    virtual bool handles(Call call) const = 0;

    virtual bool webViewShouldStartLoad(MQWebView& view, const std::string& url) {
        (void)view, (void)url;
        return true;
    }
    virtual void webViewDidStartLoad(MQWebView& view) { (void)view; }
    virtual void webViewDidFinishLoad(MQWebView& view) { (void)view; }
    virtual void webViewDidFailLoad(MQWebView& view, const std::string& error) { (void)view, (void)error; }
};

}  // namespace gw
