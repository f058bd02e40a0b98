/*
 * Reads the ticker one page at a time and maps each "ticker" element to a GWTicker, whose message
 * and date are kept as the texts received.
 */
#include "sdk/services/community/GWTicker.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceNameMap.h"

namespace gw {
namespace {
const ClassRegistrar<GWTicker> kTicker("GWTicker");
}

GWPointer<GWResourceDataMap> GWTicker::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        // Both fields are given a setter only, with no getter to write them back from.
        m->addField("message", &GWTicker::setMessage);
        m->addField("date", &GWTicker::setDate);
        return m;
    }();
    return map;
}

void GWTickerService::populateKnownResources(GWResourceNameMap* map) { map->addResource("ticker", "GWTicker"); }

void GWTickerService::getPage(int32_t page, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWTickerService* self = sharedInstance();
    // Without a shared service no request is made and neither delegate is called.
    if (!self) return;
    Parameters params = GWService::newParameters();
    params->io("page", page);
    self->getAction("tickers.xml", params, onSuccess, onFailure, 3, nullptr);
}

}  // namespace gw
