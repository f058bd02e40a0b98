#pragma once
// The promotion service on 127.0.0.1, on threads of its own (a GuardedHttpServer):
//   GET /launch/?<signed identity>   the bootstrap page: it sets window.bootstrapScript (the core
//                                    script template), window.bootstrapCommands and
//                                    window.bootstrapHash (signed with the shared secret);
//   GET /services/<path>/?<signed>   the service's promotion page (PromotionPage.h), shown by the
//                                    core in a frame: it has its game list vouched for through the
//                                    command bridge, then shows it;
//   GET /games/<art>/                a game's own page (public: the system's browser may open it),
//                                    which a tap on the game's card opens.
// A request whose identity hash does not match, or whose publisher is not the client's, gets 403.
// Safe to start and stop from any thread.

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/http/HttpGuardOptions.h"
#include "server/http/HttpMessage.h"

namespace gw {
namespace server {
class GuardedHttpServer;
}

class MarqueeServer {
public:
    // `guard`: what a slow or idle client may hold of the server (HttpGuardOptions).
    explicit MarqueeServer(server::HttpGuardOptions guard = {});
    ~MarqueeServer();
    MarqueeServer(const MarqueeServer&) = delete;
    MarqueeServer& operator=(const MarqueeServer&) = delete;

    // Listens on 127.0.0.1:`port` (0: any free port) and serves until stop(). False when it cannot bind.
    bool start(int port = 0);
    void stop();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;

    // Test switches: sign the bootstrap with a wrong hash; answer "/services/<path>/" with 500.
    void setForgeBootstrapHash(bool on) { forgeBootstrapHash_ = on; }
    void setFailServices(bool on) { failServices_ = on; }
    // Paths of the requests served, in order ("/launch/", "/services/charts/", "/games/orbit/"): the
    // latest kKeptRequests, each of its first kKeptPathBytes.
    std::vector<std::string> requestPaths() const;
    static constexpr size_t kKeptRequests = 1024;
    static constexpr size_t kKeptPathBytes = 1024;
    // Requests refused for a bad signature.
    int refusedCount() const { return refused_.load(); }

private:
    // Records the request; answers 403 and false when its identity is not signed.
    bool admit(const server::HttpRequest& req, server::HttpReply& res);
    void record(const server::HttpRequest& req);

    std::unique_ptr<server::GuardedHttpServer> server_;
    int port_ = 0;
    std::atomic<bool> forgeBootstrapHash_{false};
    std::atomic<bool> failServices_{false};
    std::atomic<int> refused_{0};
    mutable std::mutex mutex_;
    std::deque<std::string> paths_;
};

// The core script the launch page carries: a template of `hash_count`, `secret` and `hash_fn` that
// the client renders and runs in its overlay.
const std::string& marqueeCoreScript();

}  // namespace gw
