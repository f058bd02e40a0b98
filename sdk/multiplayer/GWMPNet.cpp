#include "sdk/multiplayer/GWMPNet.h"

#include <algorithm>
#include <memory>

#include "sdk/multiplayer/GWMPNetMasterURLLoader.h"
#include "sdk/multiplayer/GWMPNetRequest.h"
#include "sdk/multiplayer/wn_stream_crc32.h"

namespace gw {

namespace {

std::unique_ptr<GWMPNet>& sGWMPNetInstance() {
    static std::unique_ptr<GWMPNet> instance;
    return instance;
}

GWMPNet::FailureHandler& failureHandler() {
    static GWMPNet::FailureHandler handler;
    return handler;
}

GWMPNet::ApplicationIdSource& applicationIdSource() {
    static GWMPNet::ApplicationIdSource source;
    return source;
}

}  // namespace

GWMPNet::GWMPNet(std::string masterUrl) : mMasterUrl(std::move(masterUrl)) { mPendingRequests.reserve(5); }

GWMPNet::~GWMPNet() { shutdown(); }

void GWMPNet::shutdown() {
    // Detach everything first: a connection's last callback must find no way back to us.
    auto pending = std::move(mPendingRequests);
    auto active = std::move(mActiveRequests);
    for (auto& r : pending) r->detach();
    for (auto& r : active) r->detach();
    if (mLoader) mLoader->detach();
    mLoader.reset();
}

void GWMPNet::createWithMasterURL(std::string masterUrl) {
    wn_stream_crc32_init();
    destroy();
    sGWMPNetInstance().reset(new GWMPNet(std::move(masterUrl)));
}

GWMPNet* GWMPNet::instance() { return sGWMPNetInstance().get(); }

void GWMPNet::destroy() {
    // The instance is gone from instance() before its requests are stopped, so a callback that runs
    // meanwhile cannot reach it.
    std::unique_ptr<GWMPNet> net = std::move(sGWMPNetInstance());
    net.reset();
}

bool GWMPNet::requestWithBytes(const uint8_t* bytes, size_t size, Callback callback) {
    GWMPNet* net = instance();
    if (!net || !callback || (!bytes && size)) return false;
    auto request = make<GWMPNetRequest>(net, bytes, size, callback, net->mServerUrl);
    if (!net->mServerUrl.empty()) {
        net->mActiveRequests.push_back(request);
        request->startConnection();
        return true;
    }
    net->mPendingRequests.push_back(request);
    // One lookup serves every waiting request.
    if (!net->mLoader) {
        net->mLoader = make<GWMPNetMasterURLLoader>(net, net->mMasterUrl);
        net->mLoader->start();
    }
    return true;
}

void GWMPNet::cancelRequestsForCallback(Callback callback) {
    GWMPNet* net = instance();
    if (!net) return;
    auto& pending = net->mPendingRequests;
    for (auto& r : pending)
        if (r->callback() == callback) r->detach();
    std::erase_if(pending, [&](const Ref<GWMPNetRequest>& r) { return r->callback() == callback; });
    for (auto& r : net->mActiveRequests)
        if (r->callback() == callback) r->cancel();
}

void GWMPNet::removeRequest(GWMPNetRequest* request) {
    std::erase_if(mPendingRequests, [&](const Ref<GWMPNetRequest>& r) { return r.get() == request; });
    std::erase_if(mActiveRequests, [&](const Ref<GWMPNetRequest>& r) { return r.get() == request; });
}

void GWMPNet::masterLoaderDidFindServer(GWMPNetMasterURLLoader* loader, std::string serverUrl) {
    if (loader != mLoader.get()) return;
    Ref<GWMPNetMasterURLLoader> keep = mLoader;
    mLoader.reset();
    mServerUrl = std::move(serverUrl);
    // The pending set becomes the active set. (Nothing was active: until the server is known every
    // request waits, and once it is known none does.)
    auto waiting = std::move(mPendingRequests);
    mPendingRequests.clear();
    mActiveRequests = waiting;
    for (auto& r : waiting) {
        // A callback run by an earlier start may have destroyed the transport.
        if (instance() != this) return;
        r->setServerUrl(mServerUrl);
        r->startConnection();
    }
}

void GWMPNet::masterLoaderDidEnd(GWMPNetMasterURLLoader* loader) {
    if (loader == mLoader.get()) mLoader.reset();
}

void GWMPNet::setFailureHandler(FailureHandler handler) { failureHandler() = std::move(handler); }

void GWMPNet::setApplicationIdSource(ApplicationIdSource source) { applicationIdSource() = std::move(source); }

void GWMPNet::signalFailure(unsigned reason) {
    if (failureHandler()) failureHandler()(reason);
}

std::string GWMPNet::clientApplicationId() { return applicationIdSource() ? applicationIdSource()() : std::string(); }

}  // namespace gw
