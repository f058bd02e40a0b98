#pragma once
// An HTTP server that slow, idle or greedy clients cannot stop, shared by the loopback servers: an
// event loop (libevent) on a thread of its own accepts, reads and writes every connection. It frames
// each request once (HttpRequestFramer: Boost.Beast's parser) and a worker hands exactly that request
// to its route (HttpRouteTable) only once it has arrived whole, within a deadline counted from its
// first byte; a connection may stay silent a second before a request. One address holds a bounded
// number of connections, the server a bounded total (at which a connection that costs the others, a
// slow head, a reply its client does not take, an idle or lingering one, gives way to a newcomer), and
// the bytes of requests and replies that all connections hold are bounded too (requests and replies
// that stalled, then the requests arriving the slowest give way first). Workers take the addresses in turn, costly
// requests the keys the server names for them. The loop writes the replies out as the clients read
// them, a stored object in pieces, and the kernel holds a bounded part of each; so a client that reads
// slowly holds no worker and little memory, and one that falls behind a minimum pace is dropped, its
// connection reset. Every reply made is written out before its connection closes, also to a client
// that shut its side after the request, and a connection's last reply is followed by a lingering
// close. A slow connection costs the loop a buffer and a timer: it holds thousands.
//
//   GuardedHttpServer http({.requestDeadline = std::chrono::seconds(10)});
//   http.route("POST", "/mp", [](const HttpRequest& request, HttpReply& reply) { ... });
//   int port = http.listen("127.0.0.1", 0);
//   ...
//   http.stop();

#include <functional>
#include <memory>
#include <string>

#include "server/http/HttpGuardOptions.h"
#include "server/http/HttpMessage.h"
#include "server/http/HttpRouteTable.h"
#include "server/http/ListenError.h"

namespace gw::server {

class GuardedHttpServer {
public:
    using Options = HttpGuardOptions;
    using Handler = HttpRouteTable::Handler;

    explicit GuardedHttpServer(Options options = {});
    // Stops.
    ~GuardedHttpServer();
    GuardedHttpServer(const GuardedHttpServer&) = delete;
    GuardedHttpServer& operator=(const GuardedHttpServer&) = delete;

    // Adds a route (HttpRouteTable::add); before listen(). A handler that throws is answered 500.
    void route(std::string method, const std::string& pattern, Handler handler);
    // Requests for which `costly` holds are answered by threads of their own (the options'
    // `costlyWorkers`), so that work such as hashing passwords cannot keep the others waiting. They
    // take turns by the key `turn` names (a login: the account it names, so that guesses at one
    // account from any number of addresses share one turn), or by the client's address when there is
    // no `turn` or it names "". Such a request is taken back unworked, and its connection closed,
    // when its client's stream ends while it waits (the client may have gone: its work would be
    // wasted, and counted). Called on the loop's thread: they must be quick. Set before listen().
    void setCostlyRequests(std::function<bool(const HttpRequest&)> costly, std::function<std::string(const HttpRequest&)> turn = {});

    // Binds `host`:`port` (0: any free port) and serves on threads of its own (the loop and the
    // workers); answers the port once connections are accepted. Throws ListenError when it cannot
    // listen there. Listening again stops first.
    int listen(const std::string& host, int port);
    // Stops accepting, closes every connection and joins the threads; a handler that waits must have
    // been released first. Nothing when not listening.
    void stop();
    bool isRunning() const;
    // The bytes of requests and replies that connections hold now.
    size_t heldBytes() const;

private:
    class EventLoop;

    Options mOptions;
    HttpRouteTable mRoutes;
    std::function<bool(const HttpRequest&)> mCostly;
    std::function<std::string(const HttpRequest&)> mTurn;
    std::unique_ptr<EventLoop> mLoop;
};

}  // namespace gw::server
