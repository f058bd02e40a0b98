#include "server/marquee/MarqueeServer.h"

#include <openssl/evp.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

#include "server/http/FormParameters.h"
#include "server/http/GuardedHttpServer.h"
#include "server/marquee/PromotionPage.h"

namespace gw {
namespace {

// The publisher the loopback server knows and the secret it shares with the client, as the real
// service hands them out to a publisher: the server keeps its own copy and its own code to sign with.
constexpr std::string_view kPublisherToken = "Rt5Wq-Zx8Lm_Pv2Kd7Ny3C";
constexpr std::string_view kSharedSecret = "Hq4Tz8Vn2Lc6Pw0Xj5Rb3D";

// The SHA-1 digest of `text` in URL-safe Base64 without padding: how the service signs pages and
// checks signed queries.
std::string signature(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha1(), nullptr) != 1) return {};
    std::string out(4 * ((size + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest, static_cast<int>(size));
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    while (!out.empty() && out.back() == '=') out.pop_back();
    for (char& c : out) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    return out;
}

// Whether `name` is a non-empty run of letters, and also of digits, "_" and "-" when `wide`: the names
// of services and games.
bool isMarqueeName(const std::string& name, bool wide) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [wide](char c) {
        return (c >= 'a' && c <= 'z') || (wide && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'));
    });
}

// A parameter of the query.
std::string queryValue(const server::HttpRequest& req, const std::string& name) { return server::FormParameters::parse(req.query()).value(name); }

bool isSigned(const server::HttpRequest& req) {
    const std::string publisher = queryValue(req, "publisher");
    return publisher == kPublisherToken &&
           queryValue(req, "hash") == signature(publisher + ":" + queryValue(req, "device") + ":" +
                                                    queryValue(req, "nonce") + ":" + std::string(kSharedSecret));
}

std::string launchPage(bool forgeHash) {
    const std::string& script = marqueeCoreScript();
    const std::string commands = "[]";
    std::string hash = signature(script + ":" + commands + ":" + std::string(kSharedSecret));
    if (forgeHash) hash = signature("forged");
    return "<html><head><meta charset='utf-8'><script>window.bootstrapScript=" + scriptString(script) +
           ";window.bootstrapCommands=" + scriptString(commands) + ";window.bootstrapHash=" + scriptString(hash) +
           ";</script></head><body style='background:transparent'></body></html>";
}

}  // namespace

MarqueeServer::MarqueeServer(server::HttpGuardOptions guard) : server_(std::make_unique<server::GuardedHttpServer>(guard)) {
    server_->route("GET", "/launch/", [this](const server::HttpRequest& req, server::HttpReply& res) {
        if (!admit(req, res)) return;
        res.setContent(launchPage(forgeBootstrapHash_), "text/html; charset=utf-8");
    });
    server_->route("GET", "/services/:service/", [this](const server::HttpRequest& req, server::HttpReply& res) {
        if (!isMarqueeName(req.matches[1], true)) {
            res.status = 404;
            return;
        }
        if (!admit(req, res)) return;
        if (failServices_) {
            res.status = 500;
            res.setContent("<html><body>down</body></html>", "text/html");
            return;
        }
        const auto sign = [](const std::string& message) { return signature(message + ":" + std::string(kSharedSecret)); };
        res.setContent(promotionPage(req.matches[1], sign), "text/html; charset=utf-8");
    });
    // A game's page is public: the system's browser opens it too.
    server_->route("GET", "/games/:game/", [this](const server::HttpRequest& req, server::HttpReply& res) {
        if (!isMarqueeName(req.matches[1], false)) {
            res.status = 404;
            return;
        }
        record(req);
        std::optional<std::string> page = gamePage(req.matches[1], queryValue(req, "browser") == "none");
        if (!page) {
            res.status = 404;
            res.setContent("no such game", "text/plain");
            return;
        }
        res.setContent(*page, "text/html; charset=utf-8");
    });
}

MarqueeServer::~MarqueeServer() { stop(); }

void MarqueeServer::record(const server::HttpRequest& req) {
    // What the server keeps of its requests is bounded: the latest paths, each cut short.
    std::string path = req.path().substr(0, kKeptPathBytes);
    std::lock_guard lock(mutex_);
    paths_.push_back(std::move(path));
    if (paths_.size() > kKeptRequests) paths_.pop_front();
}

bool MarqueeServer::admit(const server::HttpRequest& req, server::HttpReply& res) {
    record(req);
    if (isSigned(req)) return true;
    ++refused_;
    res.status = 403;
    res.setContent("unsigned", "text/plain");
    return false;
}

bool MarqueeServer::start(int port) {
    try {
        port_ = server_->listen("127.0.0.1", port);
    } catch (const server::ListenError&) {
        port_ = -1;
        return false;
    }
    return true;
}

void MarqueeServer::stop() { server_->stop(); }

std::string MarqueeServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> MarqueeServer::requestPaths() const {
    std::lock_guard lock(mutex_);
    return {paths_.begin(), paths_.end()};
}

}  // namespace gw
