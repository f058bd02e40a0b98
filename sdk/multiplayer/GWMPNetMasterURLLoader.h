#pragma once
// The lookup of the multiplayer server's address: GETs the master URL, whose status-200 body is the
// server URL, for GWMPNet.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/http/URLConnection.h"

namespace gw {

class GWMPNet;

class GWMPNetMasterURLLoader : public Object, public URLConnectionDelegate {
public:
    // A lookup of `masterUrl` for `net` (not retained; cleared by detach()).
    GWMPNetMasterURLLoader(GWMPNet* net, std::string masterUrl);
    ~GWMPNetMasterURLLoader() override;

    // Counts an attempt; the fourth gives up with failure reason 0. A connection that cannot be made,
    // fails or answers another status than 200 is tried again after GWMPNet::kRetryDelay.
    void start();
    // Stops the connection and any retry; the net hears nothing more.
    void detach();

    // The server URL a master reply names, or nothing: the whole body, untrimmed, when it contains
    // "http" in any case and holds no space or control character.
    static std::optional<std::string> serverUrlFromReply(const std::vector<uint8_t>& body);

    void connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) override;
    void connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override;
    void connectionDidFinishLoading(URLConnection&) override;
    void connectionDidFail(URLConnection&, const URLError&) override;

private:
    void retryLater();

    GWMPNet* mNet;                   // not retained; null once detached
    std::string mMasterUrl;
    std::vector<uint8_t> mReceivedData;
    int mCode = 0;
    int mRetryCount = 0;
    bool mTooLong = false;           // the reply outgrew kMaxMasterReplySize
    Ref<URLConnection> mConnection;  // the running connection; null between attempts
};

}  // namespace gw
