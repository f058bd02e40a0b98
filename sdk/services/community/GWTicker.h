#pragma once
// The network's ticker: a paged list of short dated messages ("ticker") that the dashboard scrolls,
// read through GWTickerService.

#include <cstdint>
#include <string>

#include "sdk/core/requests/GWService.h"

namespace gw {

class GWTicker : public GWResource {
public:
    std::string getResourceName() const override { return "ticker"; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_ticker_discovered"; }
    GWServiceClass getService() const override { return "GWTickerService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWTicker"; }

    const std::string& message() const { return mMessage; }
    void setMessage(const std::string& v) { mMessage = v; }
    // The time as the server sent it.
    const std::string& date() const { return mDate; }
    void setDate(const std::string& v) { mDate = v; }

private:
    std::string mMessage;
    std::string mDate;
};

class GWTickerService : public GWSharedService<GWTickerService> {
public:
    // One page of the ticker. The request layer shows no failure screen for it (request type 3); the
    // failure delegate still runs.
    static void getPage(int32_t page, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWTickerService"; }
};

}  // namespace gw
