/*
 * Binds on the caller's thread, so a failed bind throws before a thread starts, then leaves the
 * blocking accept loop to `thread`.
 */
#include "server/gameweave/HttpListening.h"

#include <httplib.h>

#include <atomic>
#include <memory>

#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/GuardedHttpServer.h"

namespace gw::server {

int listenInBackground(GuardedHttpServer& http, const std::string& host, int port, std::thread& thread) {
    int bound = port == 0 ? http.bind_to_any_port(host) : (http.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) throw ServerError("cannot listen on " + host + ":" + std::to_string(port));
    http.widenBacklog();
    // Turns false when the loop returns, so one that ends at once cannot keep the wait below
    // spinning; shared because the thread outlives this call.
    auto listening = std::make_shared<std::atomic<bool>>(true);
    thread = std::thread([&http, listening] {
        http.listen_after_bind();
        *listening = false;
    });
    while (!http.is_running() && *listening) std::this_thread::yield();
    return bound;
}

}  // namespace gw::server
