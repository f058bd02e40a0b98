#pragma once
// What a slow or idle client may hold of a loopback server (GuardedHttpServer): the time to send a
// request, the silence allowed between requests, the workers and the listen backlog.

#include <chrono>
#include <cstddef>

namespace gw::server {

struct HttpGuardOptions {
    // How long a connection may take to send one whole request once the server waits for it.
    std::chrono::milliseconds requestDeadline{10000};
    // How long a kept-alive connection may stay silent before its next request.
    std::chrono::milliseconds idleTimeout{1000};
    // How long one write to a client may wait for the client to read.
    std::chrono::milliseconds writeTimeout{5000};
    // Connections served at once; more wait in the backlog.
    size_t workers = 64;
    int backlog = 1024;
};

}  // namespace gw::server
