#pragma once
// An HTTP server that slow or idle clients cannot stop: cpp-httplib's routing and replies, behind an
// event loop (libevent) on a thread of its own that accepts and reads every connection. A request
// reaches a worker only once it has arrived whole (request line, headers and body), within a
// deadline counted from its first byte; a connection may stay silent a second before a request; one
// address holds a bounded number of connections, and the server a bounded total; the request bytes
// all connections hold at once are bounded too. The loop also writes the workers' replies out, so a
// client that reads slowly holds no worker either, and every reply made is written out before its
// connection closes, also to a client that shut its side after the request. A slow connection costs
// the loop a buffer and a timer: it holds thousands. Shared by the loopback servers of this folder
// and their siblings.
//
//   GuardedHttpServer http({.requestDeadline = std::chrono::seconds(10)});
//   http.Post("/mp", handler);          // httplib's handlers and options
//   int port = http.listen("127.0.0.1", 0);
//   ...
//   http.stop();

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>

#include "server/gameweave/HttpGuardOptions.h"

namespace gw::server {

class GuardedHttpServer : public httplib::Server {
public:
    using Options = HttpGuardOptions;

    // Request bodies are bounded at 8 MiB unless set_payload_max_length() says otherwise.
    explicit GuardedHttpServer(Options options = {});
    // Stops.
    ~GuardedHttpServer();

    // Binds `host`:`port` (0: any free port) and serves on threads of its own (the loop and the
    // workers); answers the port once connections are accepted. Throws ServerError
    // (GameweaveServer.h) when it cannot listen there. Listening again stops first.
    int listen(const std::string& host, int port);
    // Stops accepting, closes every connection and joins the threads; a handler that waits must have
    // been released first. Nothing when not listening.
    void stop();
    bool isRunning() const;
    // The bytes of requests that connections hold now, from their first byte until they are answered.
    size_t heldBytes() const;

    // Requests for which `costly` (given the method and the target) holds are answered by threads of
    // their own (the options' `costlyWorkers`), so that work such as hashing passwords cannot keep
    // the others waiting. Set before listen().
    void setCostlyRequests(std::function<bool(const std::string& method, const std::string& target)> costly);

    // Inside a handler: the connection is closed without a reply; nothing of the handler's reply is
    // sent.
    static void closeWithoutReply();

private:
    class EventLoop;
    // Answers one whole request read from `stream` with httplib's parsing, routing and reply.
    bool answer(httplib::Stream& stream, bool lastRequest, bool& clientCloses);
    size_t requestsPerConnection() const { return keep_alive_max_count_; }
    size_t maxBodyBytes() const { return payload_max_length_; }

    Options mOptions;
    std::function<bool(const std::string&, const std::string&)> mCostly;
    std::unique_ptr<EventLoop> mLoop;
};

}  // namespace gw::server
