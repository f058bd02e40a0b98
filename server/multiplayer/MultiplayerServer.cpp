/*
 * Answers the two HTTP paths of the multiplayer server: a lookup that returns the server's own
 * URL, and binary requests handed to the protocol handler, which works on the game store. The
 * constructor builds the store and then the handler; start() binds the port and routes both paths
 * into handle(). There a Status or Hold rule takes effect before the request is acted on, while
 * Close, Garbage and Truncate spoil only the reply of one already carried out.
 */
#include "server/multiplayer/MultiplayerServer.h"

#include <httplib.h>

#include <ctime>

#include "server/http/GuardedHttpServer.h"

namespace gw::server {
namespace {

// Asks the Gameweave server at `url` whether an access token (by its digest) is the player's live one.
ProtocolHandler::TokenCheck gameweaveTokenCheck(std::string url, std::string serviceKey) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return [url, serviceKey](const std::string& userId, const std::string& accessTokenDigest) {
        // One try is short: a login asks again within its time, a session goes on meanwhile.
        httplib::Client client(url);
        client.set_connection_timeout(1);
        client.set_read_timeout(1);
        auto reply = client.Post("/service/access_token_check", httplib::Params{{"service_key", serviceKey},
                                                                                {"user_id", userId},
                                                                                {"access_token_digest", accessTokenDigest}});
        // Only a 404 ends a session. No reply or another status is Unknown, which a login asks
        // about again and an open session ignores, so an outage logs nobody out.
        if (reply && reply->status == 200) return TokenState::Live;
        if (reply && reply->status == 404) return TokenState::Ended;
        return TokenState::Unknown;
    };
}

}  // namespace

MultiplayerServer::MultiplayerServer(Options options) : mOptions(std::move(options)) {
    // Filled in before the store is built, since the store is given this clock.
    if (!mOptions.clock) mOptions.clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    mStore = std::make_unique<GameStore>(mOptions.databasePath, mOptions.clock);
    mProtocol = std::make_unique<ProtocolHandler>(*mStore, mOptions.getGamesPeriod, mOptions.getMovesPeriod);
    mProtocol->setMaxGameMoves(mOptions.maxGameMoves);
    if (!mOptions.gameweaveUrl.empty()) mProtocol->setTokenCheck(gameweaveTokenCheck(mOptions.gameweaveUrl, mOptions.serviceKey));
    mProtocol->setLoginCheckTime(mOptions.loginCheckTime);
    mProtocol->setRefusedGuessDelay(mOptions.refusedGuessDelay);
}

// The routes capture this, and the counts are declared after mHttp and so destroyed before it: the
// server must have stopped by then.
MultiplayerServer::~MultiplayerServer() { stop(); }

void MultiplayerServer::start() {
    if (mHttp) return;
    mFailures.reopen();
    HttpGuardOptions guard = mOptions.guard;
    guard.maxBodyBytes = kMaxRequestBytes;
    auto http = std::make_unique<GuardedHttpServer>(guard);
    http->route("GET", "/master", [this](const HttpRequest& req, HttpReply& res) { handle(req, res); });
    http->route("POST", "/mp", [this](const HttpRequest& req, HttpReply& res) { handle(req, res); });
    // mHttp is set only once listen() has succeeded; if it throws, start() can be tried again.
    mPort = http->listen(mOptions.host, mOptions.port);
    mHttp = std::move(http);
}

void MultiplayerServer::stop() {
    if (!mHttp) return;
    // Must come before the HTTP server stops: a held request waits inside handle(), and joining
    // its thread would wait with it.
    mFailures.shutdown();
    mHttp->stop();
    mHttp.reset();
}

// With port 0 in the options, the URL is right only after start(), which stores the port actually
// bound.
std::string MultiplayerServer::masterUrl() const { return "http://" + mOptions.host + ":" + std::to_string(mPort) + "/master"; }
std::string MultiplayerServer::serverUrl() const { return "http://" + mOptions.host + ":" + std::to_string(mPort) + "/mp"; }

size_t MultiplayerServer::handledCount(const std::string& command) const {
    std::lock_guard lock(mCountMutex);
    auto it = mCounts.find(command);
    return it == mCounts.end() ? 0 : it->second;
}

void MultiplayerServer::handle(const HttpRequest& req, HttpReply& res) {
    std::span<const uint8_t> body(reinterpret_cast<const uint8_t*>(req.body.data()), req.body.size());
    bool master = req.method != "POST";
    std::string command = master ? "master" : ProtocolHandler::commandName(body);
    auto rule = mFailures.take(command);
    using Kind = FailureRule::Kind;
    // A hold that ends without a release becomes Close: the request is still acted on below, but
    // its reply is dropped.
    if (rule && rule->kind == Kind::Hold && !mFailures.waitForRelease()) rule->kind = Kind::Close;
    if (rule && rule->kind == Kind::Status) {
        res.status = rule->status;
        res.setContent(rule->body, "text/plain");
        if (mOptions.log) mOptions.log(command + " -> " + std::to_string(rule->status));
        return;
    }

    std::string reply;
    try {
        if (master) {
            reply = serverUrl();
        } else {
            ProtocolReply answer = mProtocol->answer(body, req.remoteAddress);
            reply = std::move(answer.bytes);
            res.delay = answer.delay;
        }
    } catch (const std::exception& e) {
        // A failing database is the server's fault, never the client's: 500, and the server goes on.
        if (mOptions.log) mOptions.log(command + " failed: " + e.what());
        res.status = 500;
        return;
    }
    {
        // Requests answered by a Status rule or failed with 500 never get here; protocol refusals
        // and replies dropped below are counted.
        std::lock_guard lock(mCountMutex);
        ++mCounts[command];
    }
    // Logs the reply's first byte, the protocol status; for the lookup it is the "h" of the URL,
    // 104.
    if (mOptions.log) mOptions.log(command + " -> " + (reply.empty() ? "" : std::to_string(static_cast<uint8_t>(reply[0]))));
    if (rule && rule->kind == Kind::Close) {
        res.closeWithoutReply = true;
        return;
    }
    if (rule && rule->kind == Kind::Garbage) {
        if (!rule->body.empty()) reply = rule->body;
        else for (size_t i = 3; i < reply.size(); ++i) reply[i] = static_cast<char>(reply[i] ^ 0xA5);
        // A reply with no body at all grows a stray byte, which no decoder takes.
        if (reply.size() <= 5) reply.push_back('\xA5');
    } else if (rule && rule->kind == Kind::Truncate) {
        // Zero bytes means half: a 7-byte login reply is cut to 3. The minimum keeps resize() from
        // lengthening a short reply.
        reply.resize(std::min(reply.size(), rule->bytes ? rule->bytes : reply.size() / 2));
    }
    res.status = 200;
    res.setContent(std::move(reply), master ? "text/plain" : "application/octet-stream");
}

}  // namespace gw::server
