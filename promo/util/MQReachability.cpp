/*
 * Turns the platform's reachability flags for the API host into one of three states.
 */
#include "promo/util/MQReachability.h"

#include "platform/http/NetworkReachability.h"
#include "platform/http/URL.h"
#include "promo/util/MQEndpoint.h"

namespace gw {

MQReachability::Status MQReachability::status() {
    const std::optional<URL> url = URL::parse(MQEndpoint::apiBaseURL());
    if (!url || url->host().empty()) return Status::NotReachable;
    const std::optional<uint32_t> flags = NetworkReachability::withHostName(url->host())->flags();
    // The reachable flag alone is not enough: with kConnectionRequired also set, the host still
    // counts as not reachable.
    if (!flags || !(*flags & NetworkReachability::kReachable) || (*flags & NetworkReachability::kConnectionRequired))
        return Status::NotReachable;
    // Without the WWAN flag, a reachable host is reported as WiFi.
    return (*flags & NetworkReachability::kIsWWAN) ? Status::ReachableViaWWAN : Status::ReachableViaWiFi;
}

}  // namespace gw
