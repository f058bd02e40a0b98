#include "server/gameweave/GameweaveServer.h"

#include <atomic>
#include <condition_variable>
#include <ctime>

#include "server/gameweave/LoginAccount.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/http/GuardedHttpServer.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// Bytes a "garbage" failure answers when the test gives none: no XML at all.
constexpr char kGarbage[] = "\x01\xff\xfe<<<&&&not xml\x00 at all";

bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

ServerReply oauthProblem(const std::string& problem) { return ServerReply::text("oauth_problem=" + problem, 401); }

// The path the routes match of a request's target: without the query and the leading "/", decoded.
std::string routePathOf(const std::string& rawPath) { return percentDecode(startsWith(rawPath, "/") ? rawPath.substr(1) : rawPath, false); }

// A path as the request log writes it: its control characters (a line break decoded from the target
// would start a forged line) percent-encoded again, and the servers' shared key, which the presence
// broker's questions carry in their path, left out (a log is read by more people than the key is for).
std::string loggedPath(std::string_view path) {
    static const char kHex[] = "0123456789ABCDEF";
    static constexpr std::string_view kBroker = "service/presence_broker/";
    std::string logged;
    if (path.substr(0, kBroker.size()) == kBroker) {
        const size_t keyEnd = path.find('/', kBroker.size());
        logged = std::string(kBroker) + "<service key>";
        path = keyEnd == std::string_view::npos ? std::string_view() : path.substr(keyEnd);
    }
    logged.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || byte == '%') {
            logged += '%';
            logged += kHex[byte >> 4];
            logged += kHex[byte & 15];
        } else {
            logged += c;
        }
    }
    return logged;
}

// The whole body of `source`; nothing when it cannot be made.
std::optional<std::string> wholeBodyOf(HttpBodySource& source) {
    std::string body;
    while (body.size() < source.size()) {
        std::optional<std::string> piece = source.read(body.size(), 1 << 20);
        if (!piece || piece->empty()) return std::nullopt;
        body += *piece;
    }
    return body;
}

// A reply whose first `head` bytes go out at once and the rest only once the failure controls
// release it (the failure rule Trickle).
class TrickleBody : public HttpBodySource {
public:
    TrickleBody(std::string body, size_t head, FailureControls& failures) : mBody(std::move(body)), mHead(head), mFailures(failures) {}
    uint64_t size() const override { return mBody.size(); }
    std::optional<std::string> read(uint64_t offset, size_t most) override {
        if (offset == mHead && !mReleased) {
            if (!mFailures.waitForRelease()) return std::nullopt;
            mReleased = true;
        }
        const size_t end = offset < mHead ? mHead : mBody.size();
        return mBody.substr(offset, std::min<size_t>(most, end - offset));
    }

private:
    std::string mBody;
    size_t mHead;
    FailureControls& mFailures;
    bool mReleased = false;
};

}  // namespace

GameweaveServer::GameweaveServer(Options options) : mOptions(std::move(options)) {
    if (!mOptions.clock) mOptions.clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    mState = std::make_unique<ServerState>(mOptions.databasePath, mOptions.clock);
    for (const auto& [key, secret] : mOptions.consumers) mState->tokens.setConsumer(key, secret);
    mState->credentials.setIterations(mOptions.passwordIterations);
    mVerifier = std::make_unique<OAuthVerifier>(mState->tokens, mOptions.timestampWindowSeconds);
    installServiceRoutes(mRoutes);
    if (!mOptions.serviceKey.empty()) installPeerServiceRoutes(mRoutes, mOptions.serviceKey);
}

GameweaveServer::~GameweaveServer() { stop(); }

void GameweaveServer::start() {
    if (mHttp) return;
    mFailures.reopen();
    HttpGuardOptions guard = mOptions.guard;
    guard.maxBodyBytes = kMaxBodyBytes;
    auto http = std::make_unique<GuardedHttpServer>(guard);
    // Every method and path: the registry routes them (404, 405 with the methods a path has).
    http->route("*", "/*", [this](const HttpRequest& req, HttpReply& res) { handle(req, res); });
    // Password hashing (a login, a new password) runs on threads of its own. A login takes its turn
    // there by the account it names, so that guesses at one account from any number of addresses
    // share one turn, worked one at a time (each sees the wrong passwords counted before it); from an
    // address that logged in to that account before, by a turn of the account's owner, so that he is
    // not held up by them. One account has these two turns only, however many addresses it logs in
    // from: its turns remember how much it had of the hashing threads (KeyedWorkerPool).
    http->setCostlyRequests(
        [this](const HttpRequest& req) {
            auto match = mRoutes.find(req.method, routePathOf(req.target.substr(0, req.target.find('?'))));
            return match && match->route->costly;
        },
        [this](const HttpRequest& req) -> std::string {
            if (routePathOf(req.target.substr(0, req.target.find('?'))) != "session.xml") return {};
            // The account as the login's handler reads it, from a form of any spelling or a multipart
            // body alike (a costly request's body is short: the guard's `maxCostlyBodyBytes`).
            std::vector<UploadedFile> files;
            const std::optional<FormParameters> form = requestParameters(req, files);
            const std::string account = form ? loginAccount(*form) : std::string();
            if (account.empty()) return {};
            // The owner's logins, from any address he logged in from, take a turn of their own, which no
            // account's name can spell ("owner:" starts none).
            return mState->logins.trusted(account, req.remoteAddress) ? "owner:" + account : account;
        });
    // Started again after stop(), it listens where it listened before: its clients keep their URL.
    mStoppedPort.release();
    mPort = http->listen(mOptions.host, mPort ? mPort : mOptions.port);
    mHttp = std::move(http);
    mState->pictures.set(baseUrl());
}

void GameweaveServer::stop() {
    if (!mHttp) return;
    mFailures.shutdown();
    mHttp->stop();
    mHttp.reset();
    mStoppedPort.hold(mOptions.host, mPort);
}

bool GameweaveServer::isRunning() const { return mHttp && mHttp->isRunning(); }

std::string GameweaveServer::baseUrl() const { return "http://" + mOptions.host + ":" + std::to_string(mPort) + "/"; }

std::vector<HandledRequest> GameweaveServer::requests() const {
    std::lock_guard lock(mLogMutex);
    return {mHandled.begin(), mHandled.end()};
}

size_t GameweaveServer::requestCount() const {
    std::lock_guard lock(mLogMutex);
    return mHandled.size();
}

void GameweaveServer::clearRequests() {
    std::lock_guard lock(mLogMutex);
    mHandled.clear();
    mHandledBytes = 0;
}

void GameweaveServer::record(HandledRequest entry) {
    if (mOptions.log) mOptions.log(entry.method + " /" + loggedPath(entry.path) + " -> " + (entry.status ? std::to_string(entry.status) : "closed"));
    const auto bytesOf = [](const HandledRequest& handled) {
        size_t bytes = handled.path.size();
        for (const auto& [name, value] : handled.params.pairs()) bytes += name.size() + value.size();
        return bytes;
    };
    std::lock_guard lock(mLogMutex);
    // A server that runs for days keeps a bounded log, in entries and in bytes: requests of megabytes
    // of parameters push the oldest out.
    mHandledBytes += bytesOf(entry);
    mHandled.push_back(std::move(entry));
    while (mHandled.size() > kMaxRecorded || (mHandledBytes > kMaxRecordedBytes && mHandled.size() > 1)) {
        mHandledBytes -= bytesOf(mHandled.front());
        mHandled.pop_front();
    }
}

void GameweaveServer::handle(const HttpRequest& req, HttpReply& res) {
    ServerRequest request;
    request.method = req.method == "HEAD" ? "GET" : req.method;
    request.rawPath = req.target.substr(0, req.target.find('?'));
    request.path = routePathOf(request.rawPath);
    request.host = req.field("Host");
    request.address = req.remoteAddress;
    std::optional<FormParameters> params = requestParameters(req, request.files);
    const bool malformedForm = !params;
    if (params) request.params = std::move(*params);

    HandledRequest entry{request.method, request.path, request.params, 0, 0};
    auto rule = mFailures.take(request.path);
    using Kind = FailureRule::Kind;
    if (rule && rule->kind == Kind::Hold && !mFailures.waitForRelease()) rule->kind = Kind::Close;
    if (rule && rule->kind == Kind::Close) {
        record(std::move(entry));
        res.closeWithoutReply = true;
        return;
    }

    ServerReply reply;
    if (rule && rule->kind == Kind::Status) {
        reply = startsWith(rule->body, "<") ? ServerReply::xml(rule->body, rule->status) : ServerReply::text(rule->body, rule->status);
        reply.acceptsNotices = false;
    } else if (malformedForm) {
        reply = ServerReply::error(400, "the multipart form is malformed");
    } else {
        // Notices ride only on replies that reach the client whole.
        reply = answer(request, !rule || (rule->kind != Kind::Garbage && rule->kind != Kind::Truncate && rule->kind != Kind::Drop));
    }
    if (rule && rule->kind == Kind::Drop) {
        entry.userId = request.userId;
        entry.status = reply.status;
        record(std::move(entry));
        res.closeWithoutReply = true;
        return;
    }
    // A rule that changes the body reads a body made in pieces whole first.
    if (rule && reply.source && (rule->kind == Kind::Garbage || rule->kind == Kind::Truncate || rule->kind == Kind::Trickle)) {
        reply.body = wholeBodyOf(*reply.source).value_or(std::string());
        reply.source.reset();
    }
    if (rule && rule->kind == Kind::Garbage) {
        reply.status = 200;
        reply.body = rule->body.empty() ? std::string(kGarbage, sizeof kGarbage - 1) : rule->body;
    } else if (rule && rule->kind == Kind::Truncate) {
        reply.body.resize(std::min(reply.body.size(), rule->bytes ? rule->bytes : reply.body.size() / 2));
    }

    entry.userId = request.userId;
    entry.status = reply.status;
    res.status = reply.status;
    res.delay = reply.delay;
    for (const auto& [name, value] : reply.headers) res.setField(name, value);
    res.contentType = reply.contentType;
    if (rule && rule->kind == Kind::Trickle) {
        const size_t head = std::min(rule->bytes, reply.body.size());
        res.source = std::make_shared<TrickleBody>(std::move(reply.body), head, mFailures);
    }
    else if (reply.source)
        res.source = std::move(reply.source);
    else
        res.body = std::move(reply.body);
    record(std::move(entry));
}

ServerReply GameweaveServer::answer(ServerRequest& request, bool deliverNotices) {
    try {
        ServerReply reply = route(request);
        if (deliverNotices && reply.acceptsNotices && request.userId != 0 && reply.body.find("</resources>") != std::string::npos) {
            std::string notices = mState->feed.takeNotices(request.userId);
            if (!notices.empty()) reply.body = insertIntoResources(reply.body, notices);
        }
        return reply;
    } catch (const ConstraintError& e) {
        // What the request asks for breaks a rule of the tables (two requests raced, or it names what
        // cannot be): the request's conflict, not the server's fault.
        if (mOptions.log) mOptions.log("/" + loggedPath(request.path) + " refused: " + e.what());
        return ServerReply::error(409, "the request conflicts with the stored state");
    } catch (const std::exception& e) {
        // A failing database (a full disk, a file changed under the server) is the server's fault,
        // never the client's: 500, and the server goes on.
        if (mOptions.log) mOptions.log("/" + loggedPath(request.path) + " failed: " + e.what());
        return ServerReply::error(500, "internal server error");
    }
}

ServerReply GameweaveServer::answerAndRecord(ServerRequest& request) {
    HandledRequest entry{request.method, request.path, request.params, 0, 0};
    ServerReply reply = answer(request);
    // Piped replies travel whole.
    if (reply.source) {
        reply.body = wholeBodyOf(*reply.source).value_or(std::string());
        reply.source.reset();
    }
    entry.userId = request.userId;
    entry.status = reply.status;
    record(std::move(entry));
    return reply;
}

ServerReply GameweaveServer::route(ServerRequest& request) {
    // The plain HTTP layer sends PUT and DELETE as a POST with "_method=put" or "_method=delete".
    std::string method = request.method;
    if (auto override = request.params.get("_method"); override && method == "POST") {
        if (*override == "put" || *override == "PUT") method = "PUT";
        if (*override == "delete" || *override == "DELETE") method = "DELETE";
    }
    std::string allowed;
    auto match = mRoutes.find(method, request.path, &allowed);
    if (!match && allowed.empty()) return ServerReply::error(404, "not found");
    if (!match) {
        ServerReply refused = ServerReply::error(405, "method not allowed");
        refused.headers.emplace("Allow", allowed);
        return refused;
    }
    request.captures = match->captures;
    request.state = mState.get();
    const Route& route = *match->route;
    if (route.auth != RouteAuth::None) {
        std::string url = "http://" + request.host + request.rawPath;
        OAuthCheck check = mVerifier->verify(request.method, url, request.params, request.files, mState->now(),
                                             route.auth == RouteAuth::TokenExchange);
        if (!check.ok) return oauthProblem(check.problem);
        request.consumerKey = check.consumerKey;
        if (check.token) {
            request.token = check.token->token;
            if (check.token->kind == TokenRecord::Kind::Access) request.userId = check.token->userId;
        }
        if (route.auth == RouteAuth::AccessToken && request.userId == 0) return oauthProblem("permission_denied");
    }
    return route.handler(request);
}

}  // namespace gw::server
