#pragma once
// The loopback Gameweave REST server: real HTTP (GuardedHttpServer) on its own threads, its state in SQLite,
// every request's OAuth signature and token checked, requests routed by method and path to the
// endpoints in routes/, XML replies in the shapes the client reads, and failure controls a test sets
// per path. Tests start one in-process on 127.0.0.1 with an ephemeral port; the program
// gameweave-server runs one for a person.
//
//   GameweaveServer::Options options;
//   options.consumers = {{"key", "secret"}};
//   GameweaveServer server(options);
//   server.start();
//   settings->setSetting("server-url", server.baseUrl());
//   server.failures().set("bootstrap.xml", FailureRule::withStatus(450, "Down for maintenance"));
//
// The server's state (server.state()) exists from construction, so a test can seed it before
// starting, and outlives stop(). Every member is safe to call from any thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/gameweave/OAuthVerifier.h"
#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/http/FailureControls.h"
#include "server/http/FormParameters.h"
#include "server/http/HttpGuardOptions.h"
#include "server/http/HttpMessage.h"
#include "server/http/PortReservation.h"

namespace gw::server {

class GuardedHttpServer;

// A request the server answered, as recorded for tests: recorded as it is answered, so a moment after
// what it stored can be seen in the server's state.
struct HandledRequest {
    std::string method;
    std::string path;
    FormParameters params;
    int64_t userId = 0;  // the signed-in player; 0 when none
    int status = 0;      // the status answered; 0 when the connection was closed without one
};

struct GameweaveServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::string databasePath = ":memory:";
    // The consumers (games) the server knows: key and secret.
    std::vector<std::pair<std::string, std::string>> consumers;
    // How far a request's timestamp may be from the server's clock, in seconds.
    int64_t timestampWindowSeconds = 300;
    // The server's clock in seconds since 1970; the system clock when empty.
    std::function<int64_t()> clock;
    // The key the other loopback servers prove themselves with (service/access_token_check); none
    // when empty.
    std::string serviceKey;
    // PBKDF2 iterations of the password hashes made from now on (stored beside each hash, so older
    // hashes keep verifying); tests lower it to stay fast.
    int passwordIterations = CredentialStore::kDefaultIterations;
    // What a slow or idle client may hold: request deadline, idle time, workers, backlog.
    HttpGuardOptions guard;
    // Called with one line per request answered (the program prints them); none when empty.
    std::function<void(const std::string&)> log;
};

class GameweaveServer {
public:
    using Options = GameweaveServerOptions;

    // Opens the database and registers every endpoint. Throws DatabaseError when the database cannot
    // be opened.
    explicit GameweaveServer(Options options = {});
    // Stops the server.
    ~GameweaveServer();
    GameweaveServer(const GameweaveServer&) = delete;
    GameweaveServer& operator=(const GameweaveServer&) = delete;

    // Listens and serves on threads of its own; answers once requests are accepted. Throws
    // ListenError (server/http/ListenError.h) when the port cannot be bound. Nothing when already
    // running. Started again after stop(), it listens on the port it had, which it keeps meanwhile
    // (connections to it are refused, and no other socket takes it).
    void start();
    // Ends every held or stalled reply, stops listening and joins the threads. Nothing when stopped.
    void stop();
    bool isRunning() const;

    // The port listened on (after start()).
    int port() const { return mPort; }
    // "http://<host>:<port>/", the client's "server-url".
    std::string baseUrl() const;

    // The endpoints; add routes before start().
    RouteRegistry& routes() { return mRoutes; }
    FailureControls& failures() { return mFailures; }
    ServerState& state() { return *mState; }
    // Adds or replaces a consumer.
    void addConsumer(const std::string& key, const std::string& secret) { mState->tokens.setConsumer(key, secret); }

    // The requests answered so far, oldest first (the last kMaxRecorded of them, and of their paths
    // and parameters kMaxRecordedBytes at most).
    std::vector<HandledRequest> requests() const;
    size_t requestCount() const;
    void clearRequests();

    // Answers `request` as the server would over HTTP, failure controls aside: the route, its OAuth
    // check, the handler, and the player's waiting notices when `deliverNotices`. `request` holds
    // what arrived (method, path, raw path, host, parameters, files); the rest is filled here.
    ServerReply answer(ServerRequest& request, bool deliverNotices = true);
    // answer() for a request that came another way than HTTP (the presence pipe), recorded with the
    // others. Failure controls do not apply.
    ServerReply answerAndRecord(ServerRequest& request);

    static constexpr size_t kMaxRecorded = 10000;
    static constexpr size_t kMaxRecordedBytes = 16 * 1024 * 1024;
    // The bodies of requests above this size are refused (413).
    static constexpr size_t kMaxBodyBytes = 8 * 1024 * 1024;

private:
    ServerReply route(ServerRequest& request);
    void handle(const HttpRequest& req, HttpReply& res);
    void record(HandledRequest entry);

    Options mOptions;
    std::unique_ptr<ServerState> mState;
    std::unique_ptr<OAuthVerifier> mVerifier;
    RouteRegistry mRoutes;
    FailureControls mFailures;

    std::unique_ptr<GuardedHttpServer> mHttp;
    int mPort = 0;
    PortReservation mStoppedPort;

    mutable std::mutex mLogMutex;
    std::deque<HandledRequest> mHandled;
    size_t mHandledBytes = 0;
};

}  // namespace gw::server
