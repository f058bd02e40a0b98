#pragma once
// Starts plain HTTP requests on one base URL and reports each end to the observer given with it.
// Main thread only.
//
// The service's requests refer to it without counting it; destroying the service cancels them, so no
// callback can reach a dead service.

#include <optional>
#include <string>
#include <vector>

#include "sdk/kernel/GWHttpRequest.h"
#include "sdk/kernel/GWHttpServiceObserver.h"
#include "sdk/kernel/GWHttpServiceRequestContainer.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/kernel/GWSmartObject.h"

namespace gw {

class GWHttpService : public GWSmartObject, public GWHttpRequestObserver {
public:
    GWHttpService(std::string baseUrl, bool handleCookies);
    ~GWHttpService() override;

    // Starts `method` on `path` with `body` (empty: none) and remembers `userParam` (retained, may be
    // null) and `observer` (counted, may be null) until the end, which reaches the observer with them.
    // Answers the started request (also retained by the service until its end; the caller may keep it
    // to cancel it). A request the platform refuses has already failed when this returns.
    Ref<GWHttpRequest> startRequest(const std::string& path, const std::string& method, const std::vector<uint8_t>& body,
                                std::optional<std::string> email, std::optional<std::string> password, Object* userParam,
                                std::optional<std::string> boundary, GWHttpServiceObserver* observer);
    Ref<GWHttpRequest> startRequest(const std::string& path, const std::string& method, const std::vector<uint8_t>& body,
                                    GWHttpServiceObserver* observer);
    // Cancels every running request: no observer hears of them. Their containers stay listed.
    void cancelAllRequests();

    const std::string& getBaseUrl() const { return mBaseUrl; }
    size_t runningRequestCount() const { return mRequests.size(); }

    void onFinishedDownloading(GWHttpRequest* request) override;
    void onFailedDownloading(GWHttpRequest* request) override;

private:
    void report(GWHttpRequest* request, bool finished);

    std::string mBaseUrl;
    bool mHandleCookies;
    std::vector<GWPointer<GWHttpServiceRequestContainer>> mRequests;  // running requests, in start order
};

}  // namespace gw
