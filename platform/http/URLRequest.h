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
    // Seconds without an answer after which the connection fails with TimedOut (run loop clock).
    double timeoutInterval = 60.0;
    // Cookies of the shared store go out with the request and the reply's cookies are stored.
    bool shouldHandleCookies = true;
};

}  // namespace gw
