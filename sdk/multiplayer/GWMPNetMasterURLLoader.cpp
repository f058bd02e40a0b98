#include "sdk/multiplayer/GWMPNetMasterURLLoader.h"

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/multiplayer/GWMPNet.h"

namespace gw {

GWMPNetMasterURLLoader::GWMPNetMasterURLLoader(GWMPNet* net, std::string masterUrl)
    : mNet(net), mMasterUrl(std::move(masterUrl)) {}

GWMPNetMasterURLLoader::~GWMPNetMasterURLLoader() { detach(); }

void GWMPNetMasterURLLoader::detach() {
    mNet = nullptr;
    RunLoop::main().cancelPerforms(this);
    if (mConnection) {
        mConnection->cancel();
        mConnection.reset();
    }
}

void GWMPNetMasterURLLoader::start() {
    if (!mNet) return;
    if (++mRetryCount > GWMPNet::kMaxStarts) {
        Ref<GWMPNetMasterURLLoader> keep(this);
        GWMPNet* net = mNet;
        detach();
        net->masterLoaderDidEnd(this);
        GWMPNet::signalFailure(kGWMPNetFailureMasterURL);
        return;
    }
    URLRequest request;
    request.url = mMasterUrl;
    std::string bundle;
    if (GWSettings* settings = GWSettings::Instance())
        if (const auto& id = settings->getClientBundleIdentifier()) bundle = *id;
    request.headers.set("x-application-bundle", bundle);
    request.headers.set("x-application-version", "1.1");
    request.headers.set("x-application-gwid", GWMPNet::clientApplicationId());
    mReceivedData.clear();
    mCode = 0;
    mTooLong = false;
    mConnection = URLConnection::create(request, this, this);
    if (!mConnection) {
        logf("GWMPNet: cannot connect to the master URL \"%s\"", mMasterUrl.c_str());
        retryLater();
    }
}

void GWMPNetMasterURLLoader::retryLater() {
    mConnection.reset();
    if (!mNet) return;
    Ref<GWMPNetMasterURLLoader> keep(this);
    RunLoop::main().performAfterDelay(GWMPNet::kRetryDelay, [keep] { keep->start(); }, this);
}

void GWMPNetMasterURLLoader::connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) {
    mCode = response->statusCode();
    mReceivedData.clear();
    mTooLong = false;
}

void GWMPNetMasterURLLoader::connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) {
    if (mTooLong) return;
    if (length > GWMPNet::kMaxMasterReplySize - mReceivedData.size()) {
        // Far longer than any URL: holding it all would let the master fill the memory. Keep nothing
        // of it and read it to the end as a reply that names no server.
        mTooLong = true;
        mReceivedData.clear();
        return;
    }
    mReceivedData.insert(mReceivedData.end(), bytes, bytes + length);
}

void GWMPNetMasterURLLoader::connectionDidFinishLoading(URLConnection&) {
    mConnection.reset();
    if (!mNet) return;
    if (mCode != 200) {
        logf("GWMPNet: master URL answered status %d", mCode);
        retryLater();
        return;
    }
    Ref<GWMPNetMasterURLLoader> keep(this);
    GWMPNet* net = mNet;
    auto serverUrl = mTooLong ? std::nullopt : serverUrlFromReply(mReceivedData);
    detach();
    if (!serverUrl) {
        logLine("GWMPNet: the master URL's reply names no server");
        net->masterLoaderDidEnd(this);
        GWMPNet::signalFailure(kGWMPNetFailureNoServerURL);
        return;
    }
    net->masterLoaderDidFindServer(this, std::move(*serverUrl));
}

void GWMPNetMasterURLLoader::connectionDidFail(URLConnection&, const URLError& error) {
    logf("GWMPNet: master URL failed: %s", error.message.c_str());
    retryLater();
}

std::optional<std::string> GWMPNetMasterURLLoader::serverUrlFromReply(const std::vector<uint8_t>& body) {
    std::string text(body.begin(), body.end());
    if (Ascii::lowered(text).find("http") == std::string::npos) return std::nullopt;
    // Also refused: a body with a space or a control character (a line end after the URL, say). The
    // address is learnt once for the transport's life and the connection layer cannot open such a URL:
    // taken, every request would fail for the rest of the run. Refused, the lookup ends with reason 2
    // and the next request asks the master again.
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7F) return std::nullopt;
    return text;
}

}  // namespace gw
