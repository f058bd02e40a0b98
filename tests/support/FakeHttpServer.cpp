/*
 * Runs an httplib server on its own thread and sends GET, POST, PUT and DELETE requests through
 * one dispatch step, which copies the request into a record and then looks up a handler by path.
 * Tests install handlers and read the records from their own thread, so the handler map, the
 * records and the release flag share one mutex. Handlers run with that mutex free.
 */
#include "tests/support/FakeHttpServer.h"

#include <httplib.h>

#include <chrono>
#include <utility>

namespace gw::test {

// The map's keys are compared by case, so "content-type" would not find "Content-Type"; hence the
// scan that folds both sides. Equal lengths are checked first, which keeps the index within
// `name`. An absent header gives an empty string, just as an empty one does.
std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (k.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < k.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(k[i])) != std::tolower(static_cast<unsigned char>(name[i]))) same = false;
        if (same) return v;
    }
    return {};
}

std::string RecordedRequest::param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

FakeHttpServer::FakeHttpServer() : server_(std::make_unique<httplib::Server>()) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { dispatch(req, res); };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
    server_->set_keep_alive_max_count(1);
    // Binding here, before the thread starts, means port_ is set by the time the constructor
    // returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is lost on a server whose accept loop has not begun yet.
    while (!server_->is_running()) std::this_thread::yield();
}

FakeHttpServer::~FakeHttpServer() {
    // Wakes handlers parked by hold(), which would otherwise keep their threads, and so the join
    // below, for up to 20 seconds.
    release();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string FakeHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void FakeHttpServer::on(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    std::swap(handlers_[path], handler);  // a replaced handler goes after the lock
}

void FakeHttpServer::reply(const std::string& path, int status, std::string body, std::string contentType,
                           std::multimap<std::string, std::string> headers) {
    on(path, [status, body, contentType, headers](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        for (const auto& [k, v] : headers) res.headers.emplace(k, v);
        res.set_content(body, contentType.c_str());
    });
}

void FakeHttpServer::hold(const std::string& path) {
    on(path, [this](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        // The wait gives up the mutex, so other requests and release() can go on. released_ is
        // never set back: a path held after release() answers at once.
        releasedCv_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
        res.set_content("late", "text/plain");
    });
}

void FakeHttpServer::release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    releasedCv_.notify_all();
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t FakeHttpServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void FakeHttpServer::dispatch(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    for (const auto& [k, v] : req.params) r.params.emplace(k, v);
    for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
    r.body = req.body;
    for (const auto& [k, f] : req.files) r.parts.emplace(k, RecordedRequest::Part{f.filename, f.content_type, f.content});
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the handler runs, so a test can count a request whose reply is still
        // held, or one that ends in 404.
        requests_.push_back(r);
        auto it = handlers_.find(req.path);
        // Copied so that it can run after the lock ends: a hold() handler locks the same mutex,
        // and on() may replace the entry meanwhile.
        if (it != handlers_.end()) handler = it->second;
    }
    if (handler) {
        handler(req, res);
    } else {
        res.status = 404;
        res.set_content("not found", "text/plain");
    }
}

}  // namespace gw::test
