#pragma once
// The command "/device/uris/open": opens `uri` outside the application after following some of its
// redirects. `follow` = n (1 or more) opens the n-th redirect's target without loading it; absent,
// "0", "all" or any text that is no number follows every redirect and opens the final address. The
// result is whether the address was opened; an address that cannot be loaded answers false.
// The connection runs on the main thread's loop; the operation finishes when it has opened or failed.

#include <string>

#include "platform/http/URLConnection.h"
#include "promo/bridge/MQCommandOperation.h"

namespace gw {

class MQURLOpenerCommandOperation : public MQCommandOperation, private URLConnectionDelegate {
public:
    // Redirects followed at most before the address is given up as a loop.
    static constexpr int kMaxRedirects = 20;

    static Ref<MQCommandOperation> operation();

    void start() override;
    // Starts (or restarts, after a redirect) the connection for the current address; main thread.
    void startConnection();
    // Opens the current address outside the application and stops.
    void openURL();

    // The follow count of a `follow` field ("" when absent): all redirects is the largest value.
    static unsigned followCountFromField(const std::string& field, bool present);

private:
    void connectionDidReceiveResponse(URLConnection& connection, const Ref<HTTPURLResponse>& response) override;
    void connectionDidReceiveData(URLConnection&, const uint8_t*, size_t) override {}
    void connectionDidFinishLoading(URLConnection& connection) override;
    void connectionDidFail(URLConnection& connection, const URLError& error) override;
    void finishWith(bool opened);
    void dropConnection();

    std::string url_;          // the address to open: the request's, then each redirect's
    unsigned followCount_ = 0;
    int redirects_ = 0;
    Ref<URLConnection> connection_;  // main thread only
};

}  // namespace gw
