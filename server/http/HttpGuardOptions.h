#pragma once
// What a slow, idle or greedy client may hold of a loopback server (GuardedHttpServer): the time to
// send a request, the silence allowed between requests, the pace at which it must read a reply, the
// connections of one address and of all, the bytes of requests and replies all connections may hold
// at once, and the workers that answer whole requests.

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
    // How long a client may leave a reply unread before the connection is closed; and over each such
    // span it must have read `minReplyRate` bytes a second of what waits for it, or it is closed too.
    std::chrono::milliseconds writeTimeout{5000};
    size_t minReplyRate = 4096;
    // Connections open at once from one address, and from all (bounded further by the process's
    // limit of open files); a connection past either is closed at once.
    size_t connectionsPerAddress = 128;
    size_t maxConnections = 10000;
    // Requests a connection carries; the last one's reply closes it.
    size_t requestsPerConnection = 100;
    // The longest request line and headers taken (431 past it); also the longest line of a chunked
    // body's framing, and of the last chunk with its trailers.
    size_t maxHeadBytes = 64 * 1024;
    // The longest request body taken (413 past it).
    size_t maxBodyBytes = 8 * 1024 * 1024;
    // The bytes that all connections may hold at once: a request's from its first byte until it is
    // answered (waiting for a worker too), a reply's until the socket took them. A request that would
    // pass it makes the address holding the most give way first (its unfinished requests, then those
    // waiting for a worker, are refused with 503); it is refused itself (503, the client may try
    // again) only when no address holds more than its own. A reply made in pieces waits for room,
    // which a reply whose client has taken none of it for `stallTime` gives way (its connection is
    // closed) to one whose client reads.
    size_t maxHeldBytes = 64 * 1024 * 1024;
    std::chrono::milliseconds stallTime{1000};
    // How long a connection refused, or closed after its last reply, may stay silent while it is read
    // (and the bytes dropped) after its reply, so that the client reads the reply rather than a reset
    // connection; it is read for `requestDeadline` at most.
    std::chrono::milliseconds lingerTime{2000};
    // Threads that answer whole requests; requests wait for a free one, each address's in turn.
    size_t workers = 32;
    // Threads of their own for the requests the server calls costly (GuardedHttpServer::setCostlyRequests),
    // so that those cannot hold up the others, each address's in turn; an address may have this many
    // costly requests waiting at once (503 past it).
    size_t costlyWorkers = 2;
    size_t costlyQueuePerAddress = 4;
    int backlog = 1024;
};

}  // namespace gw::server
