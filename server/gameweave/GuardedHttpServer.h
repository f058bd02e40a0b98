#pragma once
// An HTTP server (cpp-httplib) that a few hostile clients cannot stop: every request must arrive
// whole (request line, headers and body) within a deadline counted from its first byte awaited, an
// idle kept-alive connection is closed after a second, the pool of workers is wide, and the listen
// backlog holds a burst of connections. Shared by the loopback servers of this folder and their
// siblings.
//
//   GuardedHttpServer http({.requestDeadline = std::chrono::seconds(10)});
//   http.Post("/mp", handler);
//   int port = listenInBackground(http, "127.0.0.1", 0, thread);

#include <httplib.h>

#include "server/gameweave/HttpGuardOptions.h"

namespace gw::server {

class GuardedHttpServer : public httplib::Server {
public:
    using Options = HttpGuardOptions;

    explicit GuardedHttpServer(Options options = {});

    // Widens the listen backlog of a bound server (httplib listens with a backlog of 5).
    void widenBacklog();

private:
    bool process_and_close_socket(socket_t sock) override;

    Options mOptions;
};

}  // namespace gw::server
