#pragma once
// One binary POST to the multiplayer server and its reply, for GWMPNet.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/http/URLConnection.h"
#include "sdk/multiplayer/GWMPNet.h"

namespace gw {

class GWMPNetRequest : public Object, public URLConnectionDelegate {
public:
    // A request carrying a copy of `bytes[0, size)` to `serverUrl` (may still be empty), for `net`
    // (not retained; cleared by detach()).
    GWMPNetRequest(GWMPNet* net, const uint8_t* bytes, size_t size, GWMPNet::Callback callback, const std::string& serverUrl);
    ~GWMPNetRequest() override;

    // Counts a start; the fourth gives up (failure reason 1, the request leaves the sets, no callback).
    // A connection that cannot be made is tried again after GWMPNet::kRetryDelay.
    void startConnection();
    void setServerUrl(const std::string& url) { mRequest.url = url; }
    // Success is no longer reported; a failure still is.
    void cancel() { mCancelled = true; }
    // Stops the connection and any retry; nothing more reaches the callback or the net.
    void detach();

    GWMPNet::Callback callback() const { return mCallback; }
    bool isCancelled() const { return mCancelled; }
    const URLRequest& urlRequest() const { return mRequest; }

    void connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) override;
    void connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override;
    void connectionDidFinishLoading(URLConnection&) override;
    void connectionDidFail(URLConnection&, const URLError&) override;

private:
    void fail();
    void finished();

    GWMPNet* mNet;                    // not retained; null once detached
    bool mCancelled = false;
    int mCode = 0;                    // HTTP status of the last response
    int mRetryCount = 0;              // starts so far
    std::vector<uint8_t> mReceivedData;
    GWMPNet::Callback mCallback;
    URLRequest mRequest;
    Ref<URLConnection> mConnection;   // the running connection; null between starts
};

}  // namespace gw
