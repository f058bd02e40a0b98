#include "server/gameweave/HttpListening.h"

#include <httplib.h>

#include <atomic>
#include <memory>

#include "server/gameweave/GameweaveServer.h"

namespace gw::server {

int listenInBackground(httplib::Server& http, const std::string& host, int port, std::thread& thread) {
    // A browser keeps its connections open between pages; stopping waits for each idle one to time
    // out, so an idle connection is closed after a second rather than httplib's five.
    http.set_keep_alive_timeout(1);
    int bound = port == 0 ? http.bind_to_any_port(host) : (http.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) throw ServerError("cannot listen on " + host + ":" + std::to_string(port));
    auto listening = std::make_shared<std::atomic<bool>>(true);
    thread = std::thread([&http, listening] {
        http.listen_after_bind();
        *listening = false;
    });
    while (!http.is_running() && *listening) std::this_thread::yield();
    return bound;
}

}  // namespace gw::server
