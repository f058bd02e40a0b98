#pragma once
// What a slow, idle or greedy client may hold of a loopback server (GuardedHttpServer): the time to
// send a request, the silence allowed between requests, the time to read a reply, the connections
// of one address and of all, the request bytes all connections may hold at once, and the workers
// that answer whole requests.

#include <chrono>
#include <cstddef>

namespace gw::server {

struct HttpGuardOptions {
    // How long a connection may take to send one whole request (request line, headers and body),
    // counted from its first byte.
    std::chrono::milliseconds requestDeadline{10000};
    // How long a connection may stay silent before a request (the first one, or the next one of a
    // kept-alive connection).
    std::chrono::milliseconds idleTimeout{1000};
    // How long a client may leave a reply unread before the connection is closed.
    std::chrono::milliseconds writeTimeout{5000};
    // Connections open at once from one address, and from all (bounded further by the process's
    // limit of open files); a connection past either is closed at once.
    size_t connectionsPerAddress = 128;
    size_t maxConnections = 10000;
    // The longest request line and headers taken (431 past it); also the longest line of a chunked
    // body's framing, and of its trailers.
    size_t maxHeadBytes = 64 * 1024;
    // The bytes of requests that all connections may hold at once, from their first byte until they
    // are answered: a request whose bytes would pass it is refused with 503 (the client may try again).
    size_t maxHeldBytes = 64 * 1024 * 1024;
    // How long a connection refused or closed with bytes still coming may stay silent while it is read
    // (and the bytes dropped) after its reply, so that the client reads the reply rather than a reset
    // connection; it is read for `requestDeadline` at most.
    std::chrono::milliseconds lingerTime{2000};
    // Threads that answer whole requests; a request waits for a free one.
    size_t workers = 32;
    // Threads of their own for the requests the server calls costly (GuardedHttpServer::setCostlyRequests),
    // so that those cannot hold up the others.
    size_t costlyWorkers = 2;
    int backlog = 1024;
};

}  // namespace gw::server
