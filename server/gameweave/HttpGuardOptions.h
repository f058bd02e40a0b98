#pragma once
// What a slow, idle or greedy client may hold of a loopback server (GuardedHttpServer): the time to
// send a request, the silence allowed between requests, the time to read a reply, the connections
// of one address and of all, and the workers that answer whole requests.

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
    // The longest request line and headers taken (431 past it).
    size_t maxHeadBytes = 64 * 1024;
    // Threads that answer whole requests; a request waits for a free one.
    size_t workers = 32;
    int backlog = 1024;
};

}  // namespace gw::server
