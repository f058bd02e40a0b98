/*
 * Runs requests on one base URL side by side and routes each end to the observer given at its
 * start. Starting a request lists a container that ties it to its observer and user parameter; the
 * request then calls back into the service, which finds the container by request pointer, tells
 * the observer and unlists it. Starting, cancelling and reporting share that list, and an observer
 * may change it from inside its callback.
 */
#include "sdk/kernel/GWHttpService.h"

#include <algorithm>

#include "sdk/kernel/GWRequestCompletion.h"

namespace gw {

GWHttpService::GWHttpService(std::string baseUrl, bool handleCookies) : mBaseUrl(std::move(baseUrl)), mHandleCookies(handleCookies) {}

GWHttpService::~GWHttpService() { cancelAllRequests(); }

Ref<GWHttpRequest> GWHttpService::startRequest(const std::string& path, const std::string& method, const std::vector<uint8_t>& body,
                                           std::optional<std::string> email, std::optional<std::string> password,
                                           Object* userParam, std::optional<std::string> boundary,
                                           GWHttpServiceObserver* observer) {
    auto request = GWHttpRequest::httpRequestWithBase(mBaseUrl, this, mHandleCookies);
    // Listed before the start because a refused connection fails inside startRequestWithPath, and
    // report ignores an end whose request has no container.
    mRequests.emplace_back(new GWHttpServiceRequestContainer(request.get(), userParam, observer));
    std::optional<std::vector<uint8_t>> sent;
    if (!body.empty()) sent = body;
    request->startRequestWithPath(path, method, std::move(sent), std::move(email), std::move(password), std::move(boundary));
    return request;
}

Ref<GWHttpRequest> GWHttpService::startRequest(const std::string& path, const std::string& method, const std::vector<uint8_t>& body,
                                           GWHttpServiceObserver* observer) {
    return startRequest(path, method, body, std::nullopt, std::nullopt, nullptr, std::nullopt, observer);
}

void GWHttpService::cancelAllRequests() {
    // Loops over a copy, which also holds the containers, so a change to mRequests cannot
    // invalidate the iteration.
    auto requests = mRequests;
    for (auto& c : requests)
        if (c->getRequest()) c->getRequest()->cancelImmediately();
}

void GWHttpService::onFinishedDownloading(GWHttpRequest* request) { report(request, true); }
void GWHttpService::onFailedDownloading(GWHttpRequest* request) { report(request, false); }

void GWHttpService::report(GWHttpRequest* request, bool finished) {
    GWRequestCompletion::completeRequest(request);
    auto it = std::find_if(mRequests.begin(), mRequests.end(), [&](const auto& c) { return c->getRequest() == request; });
    if (it == mRequests.end()) return;
    GWPointer<GWHttpServiceRequestContainer> container = *it;  // alive through the call
    if (GWPointer<GWHttpServiceObserver> observer = container->getObserver()) {
        if (finished) {
            observer->onFinishedDownloading(container.get());
        } else {
            observer->onFailedDownloading(container.get());
        }
    }
    // Then the container leaves the list; the observer may have started (or cancelled) others meanwhile.
    auto done = std::find(mRequests.begin(), mRequests.end(), container);
    // Searched afresh because the callback may have invalidated the first iterator. The ended
    // request counts until here: if its observer starts one that keeps running,
    // runningRequestCount goes 1, 2, then 1.
    if (done != mRequests.end()) mRequests.erase(done);
}

}  // namespace gw
