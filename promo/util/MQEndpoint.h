#pragma once
// Where the promotion service answers: its API base URL, the one value every request of the client
// is formed from ("<base>/launch/?...", "<base>/services/<path>/?..."). It is a setting of the
// process: the environment variable GW_MARQUEE_URL when set, else the loopback server's address;
// tests and the game may set it. Safe from any thread.

#include <string>

namespace gw {

class MQEndpoint {
public:
    // The base without a trailing "/".
    static std::string apiBaseURL();
    static void setApiBaseURL(std::string url);
    // The loopback Marquee server's address when nothing else is set.
    static constexpr const char* kDefaultBaseURL = "http://127.0.0.1:8471";
};

}  // namespace gw
