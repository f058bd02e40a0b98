#include "server/gameweave/GameweaveServer.h"

#include <httplib.h>

#include <atomic>
#include <ctime>

#include "server/gameweave/GuardedHttpServer.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// Bytes a "garbage" failure answers when the test gives none: no XML at all.
constexpr char kGarbage[] = "\x01\xff\xfe<<<&&&not xml\x00 at all";

// Carries a multipart body's Content-Type past httplib (see start()).
constexpr const char* kMultipartHeader = "X-Gameweave-Multipart-Type";

bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

ServerReply oauthProblem(const std::string& problem) { return ServerReply::text("oauth_problem=" + problem, 401); }

// The path the routes match of a request's target: without the query and the leading "/", decoded.
std::string routePathOf(const std::string& rawPath) { return percentDecode(startsWith(rawPath, "/") ? rawPath.substr(1) : rawPath, false); }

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
    auto http = std::make_unique<GuardedHttpServer>(mOptions.guard);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    http->Get(".*", handler);
    http->Post(".*", handler);
    http->Put(".*", handler);
    http->Delete(".*", handler);
    // Multipart bodies are read by the server's own parser: httplib's wants a line break after the
    // closing delimiter, which storage clients do not write. The form's type travels in a header of
    // the server's own so that httplib reads the body as it is.
    http->set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        auto& writable = const_cast<httplib::Request&>(req);
        writable.headers.erase(kMultipartHeader);
        std::string type = req.get_header_value("Content-Type");
        if (startsWith(type, "multipart/form-data")) {
            writable.headers.erase("Content-Type");
            writable.headers.emplace("Content-Type", "application/octet-stream");
            writable.headers.emplace(kMultipartHeader, type);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http->set_payload_max_length(kMaxBodyBytes);
    // Password hashing (a login, a new password) runs on threads of its own.
    http->setCostlyRequests([this](const std::string& method, const std::string& target) {
        auto match = mRoutes.find(method, routePathOf(target.substr(0, target.find('?'))));
        return match && match->route->costly;
    });
    // Started again after stop(), it listens where it listened before: its clients keep their URL.
    mPort = http->listen(mOptions.host, mPort ? mPort : mOptions.port);
    mHttp = std::move(http);
    mState->pictures.set(baseUrl());
}

void GameweaveServer::stop() {
    if (!mHttp) return;
    mFailures.shutdown();
    mHttp->stop();
    mHttp.reset();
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
}

void GameweaveServer::record(HandledRequest entry) {
    if (mOptions.log) mOptions.log(entry.method + " /" + entry.path + " -> " + (entry.status ? std::to_string(entry.status) : "closed"));
    std::lock_guard lock(mLogMutex);
    // A server that runs for days keeps a bounded log.
    if (mHandled.size() == kMaxRecorded) mHandled.pop_front();
    mHandled.push_back(std::move(entry));
}

void GameweaveServer::handle(const httplib::Request& req, httplib::Response& res) {
    ServerRequest request;
    request.method = req.method;
    size_t query = req.target.find('?');
    request.rawPath = req.target.substr(0, query);
    request.path = routePathOf(request.rawPath);
    request.host = req.get_header_value("Host");
    request.address = req.remote_addr;
    if (query != std::string::npos) request.params = FormParameters::parse(std::string_view(req.target).substr(query + 1));
    bool malformedForm = false;
    if (std::string multipart = req.get_header_value(kMultipartHeader); !multipart.empty()) {
        auto boundary = multipartBoundary(multipart);
        auto parts = boundary ? parseMultipart(req.body, *boundary) : std::nullopt;
        malformedForm = !parts;
        for (UploadedFile& part : parts ? *parts : std::vector<UploadedFile>{}) {
            if (part.filename.empty())
                request.params.add(std::move(part.name), std::move(part.content));
            else
                request.files.push_back(std::move(part));
        }
    } else if (startsWith(req.get_header_value("Content-Type"), "application/x-www-form-urlencoded")) {
        request.params.append(FormParameters::parse(req.body));
    }

    HandledRequest entry{request.method, request.path, request.params, 0, 0};
    auto rule = mFailures.take(request.path);
    using Kind = FailureRule::Kind;
    if (rule && rule->kind == Kind::Hold && !mFailures.waitForRelease()) rule->kind = Kind::Close;
    if (rule && rule->kind == Kind::Close) {
        record(std::move(entry));
        GuardedHttpServer::closeWithoutReply();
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
        GuardedHttpServer::closeWithoutReply();
        return;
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
    for (const auto& [name, value] : reply.headers) res.set_header(name.c_str(), value);
    if (rule && rule->kind == Kind::Trickle) {
        size_t head = std::min(rule->bytes, reply.body.size());
        auto body = std::make_shared<std::string>(std::move(reply.body));
        res.set_content_provider(body->size(), reply.contentType.c_str(),
                                 [this, body, head](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset < head) return sink.write(body->data() + offset, head - offset);
                                     if (offset == head && head < body->size() && !mFailures.waitForRelease()) return false;
                                     return sink.write(body->data() + offset, body->size() - offset);
                                 });
    } else {
        res.set_content(reply.body, reply.contentType.c_str());
    }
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
        if (mOptions.log) mOptions.log("/" + request.path + " refused: " + e.what());
        return ServerReply::error(409, "the request conflicts with the stored state");
    } catch (const std::exception& e) {
        // A failing database (a full disk, a file changed under the server) is the server's fault,
        // never the client's: 500, and the server goes on.
        if (mOptions.log) mOptions.log("/" + request.path + " failed: " + e.what());
        return ServerReply::error(500, "internal server error");
    }
}

ServerReply GameweaveServer::answerAndRecord(ServerRequest& request) {
    HandledRequest entry{request.method, request.path, request.params, 0, 0};
    ServerReply reply = answer(request);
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
    bool pathKnown = false;
    auto match = mRoutes.find(method, request.path, &pathKnown);
    if (!match) return pathKnown ? ServerReply::error(405, "method not allowed") : ServerReply::error(404, "not found");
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
