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
    // How far behind a client may fall in taking a reply: it must take `minReplyRate` bytes a second
    // of a reply that waits for it, judged on what its side acknowledged (what it took ahead of that
    // pace is not saved up), and is dropped once it is `writeTimeout` behind; with no pace, once it
    // took none of a reply for `writeTimeout`. A client that reads steadily is seen to take a reply in
    // steps (a receive window opens a segment at a time: 64 KiB on loopback, 16 s at 4 KiB/s), so
    // the time holds a few such steps: one reading at `minReplyRate` or faster is never dropped.
    std::chrono::milliseconds writeTimeout{30000};
    size_t minReplyRate = 4096;
    // Connections open at once from one address, and from all (bounded further by the process's
    // limit of open files). A connection past its address's bound is closed at once; past the bound
    // of all, of the address with the most connections the one that has cost the others the longest
    // gives way to it (sending a head or idle before one, holding a reply its client has yet to take,
    // lingering after its last reply; else one whose request waits for its answer), and it is closed
    // only when none is left but bodies on their way, or when its own address holds as many.
    size_t connectionsPerAddress = 128;
    size_t maxConnections = 10000;
    // Requests a connection carries; the last one's reply closes it.
    size_t requestsPerConnection = 100;
    // The longest request line and headers taken (431 past it); also the longest line of a chunked
    // body's framing, and of the last chunk with its trailers.
    size_t maxHeadBytes = 64 * 1024;
    // The longest request body taken (413 past it); of a request the server calls costly, which waits
    // long for its threads and whose bytes never give way while it waits, `maxCostlyBodyBytes` (a
    // login is a short form).
    size_t maxBodyBytes = 8 * 1024 * 1024;
    size_t maxCostlyBodyBytes = 64 * 1024;
    // The bytes that all connections may hold at once: a request's from its first byte until it is
    // answered (waiting for a worker too), a reply's until the socket took them. When a request's or a
    // reply's bytes would pass it, those that stalled give way first (an unfinished request refused
    // with 503, the client may try again; a reply whose client has taken none of it for `stallTime`,
    // its connection dropped), then the unfinished requests arriving the slowest, then what the
    // address holding the most bytes holds while the asking one would still hold less (requests read
    // ahead of the one answered are dropped, its connection ending after its reply), the request
    // itself once none of these is left; a reply to a GET or HEAD that still finds no room is refused so,
    // its body let go, while any other is written, its work done. A whole request waiting for a worker
    // never gives way for bytes. A reply made in pieces waits for room, which stalled replies give way
    // to.
    size_t maxHeldBytes = 64 * 1024 * 1024;
    std::chrono::milliseconds stallTime{1000};
    // How long a connection refused, or closed after its last reply, may stay silent while it is read
    // (and the bytes dropped) after its reply, so that the client reads the reply rather than a reset
    // connection; it is read for `requestDeadline` at most.
    std::chrono::milliseconds lingerTime{2000};
    // Threads that answer whole requests; requests wait for a free one, each address's in turn.
    size_t workers = 32;
    // Threads of their own for the requests the server calls costly (GuardedHttpServer::setCostlyRequests),
    // so that those cannot hold up the others; they take turns by the key the server names (by
    // address when it names none), and an address may have this many costly requests waiting at once
    // (503 past it).
    size_t costlyWorkers = 2;
    size_t costlyQueuePerAddress = 4;
    int backlog = 1024;
};

}  // namespace gw::server
