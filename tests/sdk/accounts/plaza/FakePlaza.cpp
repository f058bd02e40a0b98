#include "tests/sdk/accounts/plaza/FakePlaza.h"

#include <httplib.h>

#include <chrono>
#include <thread>

#include "tests/support/LoadedMachine.h"

namespace gw::test {

struct FakePlaza::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::string reply = "<ok/>";
    std::vector<Received> received;

    void record(const httplib::Request& req, httplib::Response& res) {
        Received r;
        r.method = req.method;
        r.path = req.path;
        r.userAgent = req.get_header_value("User-Agent");
        r.contentType = req.get_header_value("Content-Type");
        r.body = req.body;
        for (const auto& [name, file] : req.files) r.fields[name] = file.content;
        for (const auto& [name, value] : req.params) r.fields[name] = value;
        std::lock_guard lock(mutex);
        received.push_back(std::move(r));
        res.set_content(reply, "text/xml");
    }
};

FakePlaza::FakePlaza() : mImpl(std::make_unique<Impl>()) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { mImpl->record(req, res); };
    mImpl->server.Post(".*", handler);
    mImpl->server.Get(".*", handler);
    mImpl->port = mImpl->server.bind_to_any_port("127.0.0.1");
    mImpl->thread = std::thread([this] { mImpl->server.listen_after_bind(); });
    // Accepting starts on the server thread; stopping before that would leave it listening forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(test::kRealTimeBound);
    while (!mImpl->server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

FakePlaza::~FakePlaza() {
    mImpl->server.stop();
    mImpl->thread.join();
}

std::string FakePlaza::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(mImpl->port) + path;
}

void FakePlaza::setReply(std::string body) {
    std::lock_guard lock(mImpl->mutex);
    mImpl->reply = std::move(body);
}

size_t FakePlaza::count() const {
    std::lock_guard lock(mImpl->mutex);
    return mImpl->received.size();
}

FakePlaza::Received FakePlaza::received(size_t index) const {
    std::lock_guard lock(mImpl->mutex);
    return index < mImpl->received.size() ? mImpl->received[index] : Received{};
}

}  // namespace gw::test
