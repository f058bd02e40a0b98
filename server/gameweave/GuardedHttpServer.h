#pragma once
// An HTTP server (cpp-httplib) that a few hostile clients cannot stop: every request must arrive
// whole (request line, headers and body) within a deadline counted from its first byte awaited, a
// connection silent before a request is closed after a second (at once when the server stops), the
// pool of workers is wide, and the listen backlog holds a burst of connections. Shared by the loopback servers of this folder and their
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
    // Waits up to the idle time for a request's first byte; false when none came or the server stopped.
    bool waitForRequest(socket_t sock) const;

    Options mOptions;
};

}  // namespace gw::server
