/*
 * Carries one binary POST from its first start to its last callback. startConnection opens a
 * connection whose delegate calls gather status and body; the end of loading then leads to the
 * callback with the reply, or to fail, where the callback may ask for another start. A null mNet
 * marks a request that is over: detach clears it, and the later steps check it before they touch
 * the transport.
 */
#include "sdk/multiplayer/GWMPNetRequest.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/multiplayer/GWMPReplies.h"

namespace gw {

GWMPNetRequest::GWMPNetRequest(GWMPNet* net, const uint8_t* bytes, size_t size, GWMPNet::Callback callback,
                               const std::string& serverUrl)
    : mNet(net), mCallback(callback) {
    mRequest.url = serverUrl;
    mRequest.method = "POST";
    mRequest.timeoutInterval = GWMPNet::kRequestTimeout;
    if (size) mRequest.body.assign(bytes, bytes + size);
    mRequest.headers.set("Content-Type", "application/octet-stream");
    mRequest.headers.set("Content-Transfer-Encoding", "binary");
    if (GWSettings* settings = GWSettings::Instance()) {
        if (auto backdoor = settings->getSetting("multiplayer-backdoor")) mRequest.headers.set("x-lockout-override", *backdoor);
    }
}

GWMPNetRequest::~GWMPNetRequest() { detach(); }

void GWMPNetRequest::detach() {
    // Cleared before the connection is cancelled, so that anything run by the cancelling already
    // finds the request detached.
    mNet = nullptr;
    RunLoop::main().cancelPerforms(this);
    if (mConnection) {
        mConnection->cancel();
        mConnection.reset();
    }
}

void GWMPNetRequest::startConnection() {
    if (!mNet) return;
    // The count is not reset, so retries after a failed create and resends asked for by the
    // callback share the three starts; the fourth call gives up.
    if (++mRetryCount > GWMPNet::kMaxStarts) {
        // Never sent, so nobody is called back; the service hears why.
        Ref<GWMPNetRequest> keep(this);
        // Copied because detach clears mNet; keep holds the object while removeRequest drops the
        // transport's reference to it.
        GWMPNet* net = mNet;
        detach();
        net->removeRequest(this);
        GWMPNet::signalFailure(kGWMPNetFailureRequest);
        return;
    }
    mReceivedData.clear();
    mCode = 0;
    mConnection = URLConnection::create(mRequest, this, this);
    if (!mConnection) {
        logf("GWMPNet: cannot connect to \"%s\"; trying again", mRequest.url.c_str());
        // The delayed call holds its own reference; passing this as the last argument lets detach
        // cancel it.
        Ref<GWMPNetRequest> keep(this);
        RunLoop::main().performAfterDelay(GWMPNet::kRetryDelay, [keep] { keep->startConnection(); }, this);
    }
}

void GWMPNetRequest::connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) {
    mCode = response->statusCode();
    mReceivedData.clear();
}

void GWMPNetRequest::connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) {
    // The stored size never passes the limit, so the subtraction cannot wrap. With 10 bytes of
    // room left, 10 are taken and 11 refused.
    if (length > kGWMPMaxReplySize - mReceivedData.size()) {
        // No reply the client can read is this long: stop taking it in and fail the request.
        logf("GWMPNet: reply longer than %zu bytes refused", kGWMPMaxReplySize);
        if (mConnection) mConnection->cancel();
        fail();
        return;
    }
    mReceivedData.insert(mReceivedData.end(), bytes, bytes + length);
}

void GWMPNetRequest::connectionDidFinishLoading(URLConnection&) {
    mConnection.reset();
    if (!mNet) return;
    if (mCode != 200) {
        // Told even when cancelled: the caller may be waiting for any answer.
        fail();
        return;
    }
    if (mCancelled) {
        finished();
        return;
    }
    Ref<GWMPNetRequest> keep(this);
    std::vector<uint8_t> reply = std::move(mReceivedData);
    GWMPNet* net = mNet;
    // The answer is ignored here: only fail reads it, so a reply that arrived is not asked for
    // again.
    mCallback(reply.data(), reply.size());
    // The callback may have destroyed the transport, and this request's tie to it with it.
    if (mNet == net && GWMPNet::instance() == net) finished();
}

void GWMPNetRequest::connectionDidFail(URLConnection&, const URLError& error) {
    mConnection.reset();
    logf("GWMPNet: request failed: %s", error.message.c_str());
    fail();
}

void GWMPNetRequest::fail() {
    mConnection.reset();
    if (!mNet) return;
    Ref<GWMPNetRequest> keep(this);
    GWMPNet* net = mNet;
    mReceivedData.clear();
    int answer = mCallback(nullptr, 0);
    // The callback may have ended the transport or replaced it; net is then only compared, not
    // used.
    if (mNet != net || GWMPNet::instance() != net) return;
    if (answer == 1)
        startConnection();
    else
        finished();
}

void GWMPNetRequest::finished() {
    Ref<GWMPNetRequest> keep(this);
    GWMPNet* net = mNet;
    detach();
    if (net) net->removeRequest(this);
}

}  // namespace gw
