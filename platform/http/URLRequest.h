#pragma once
// What the platform's URL connection sends: a URL, a method, header fields and a body, with the
// connection's time-out and cookie handling. A plain value: copy it freely.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/http/HttpHeaders.h"

namespace gw {

struct URLRequest {
    std::string url;
    std::string method = "GET";
    HttpHeaders headers;
    std::vector<uint8_t> body;
    // The time-outs, both failing the request with URLError::TimedOut. `timeoutInterval`: the longest
    // wait for progress, that is from the start, or from the last bytes received (header or body),
    // until the next ones arrive. `totalTimeoutInterval`: the longest the whole request may take from
    // its start to the reply's last byte, however steadily bytes trickle in. Seconds; a value of 0 or
    // less means the default. The asynchronous URLConnection counts them on its run loop's clock,
    // sendSynchronousRequest on the steady clock.
    double timeoutInterval = 60.0;
    double totalTimeoutInterval = 300.0;
    // Cookies of the shared store go out with the request and the reply's cookies are stored.
    bool shouldHandleCookies = true;
};

}  // namespace gw
