#pragma once
// Sends a web view's request that carries a body (a form's POST from native code) through the
// platform's URL connection, since the engine takes only an address and header fields, and collects
// the reply for the view to show. Cookies go out from, and come back into, the shared cookie store.
//
// Main thread only; the callback runs from the run loop, never from inside start().

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/http/URLConnection.h"
#include "platform/web/WebViewDelegate.h"

namespace gw {

class WebPostLoader : public Object, private URLConnectionDelegate {
public:
    // Replies larger than this fail the load; pages are far smaller.
    static constexpr size_t kMaxBodyBytes = 8u << 20;

    struct Reply {
        WebError error;          // description empty on success
        std::string url;         // where the reply came from
        std::string redirect;    // a 3xx reply's Location, resolved; empty otherwise
        std::string mimeType;    // of Content-Type, "text/html" when none is named
        std::string charset;
        std::vector<uint8_t> body;
    };
    using Callback = std::function<void(const Reply&)>;

    // Starts sending `request` (whose host the view's policy allows). The callback runs once, unless
    // the loader is cancelled first.
    static Ref<WebPostLoader> start(const URLRequest& request, Callback callback);
    // Stops the transfer; the callback is not called.
    void cancel();

private:
    WebPostLoader(Callback callback) : callback_(std::move(callback)) {}
    void connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) override;
    void connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override;
    void connectionDidFinishLoading(URLConnection&) override;
    void connectionDidFail(URLConnection&, const URLError& error) override;
    void finish();

    Callback callback_;
    Ref<URLConnection> connection_;
    Reply reply_;
};

}  // namespace gw
