/*
 * Runs an httplib server on a free loopback port and sends POST and GET requests of any path to
 * one function, which turns the request into a Received, stores it and answers with the current
 * reply. Requests are handled off the test's thread, so the reply and the stored list are touched
 * under the mutex alone. The constructor returns once the server is listening or a time limit has
 * passed, and the destructor stops it before joining its thread. Tests read requests by index, in
 * the order they were recorded.
 */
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

    // `reader` is null for a GET, whose body httplib has already read. For a POST the body has not
    // been read yet and must be pulled through the reader.
    void record(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader) {
        Received r;
        r.method = req.method;
        r.path = req.path;
        r.userAgent = req.get_header_value("User-Agent");
        r.contentType = req.get_header_value("Content-Type");
        if (reader && req.is_multipart_form_data()) {
            // Read part by part: Plaza's clients end the body with the last part's separator and write
            // no closing delimiter, which the library's own reading of a whole form refuses.
            std::vector<std::pair<std::string, std::string>> parts;
            (*reader)(
                [&](const httplib::MultipartFormData& part) {
                    parts.emplace_back(part.name, std::string());
                    return true;
                },
                [&](const char* data, size_t length) {
                    // A part's content can come in several pieces, so each is appended to the part
                    // begun last.
                    if (!parts.empty()) parts.back().second.append(data, length);
                    return true;
                });
            for (auto& [name, content] : parts) r.fields[name] = std::move(content);
        } else if (reader) {
            (*reader)([&](const char* data, size_t length) {
                r.body.append(data, length);
                return true;
            });
        } else {
            r.body = req.body;
        }
        // Query parameters go in after the multipart fields and replace a field of the same name.
        for (const auto& [name, value] : req.params) r.fields[name] = value;
        std::lock_guard lock(mutex);
        received.push_back(std::move(r));
        res.status = 200;
        res.set_content(reply, "text/xml");
    }
};

FakePlaza::FakePlaza() : mImpl(std::make_unique<Impl>()) {
    mImpl->server.Post(".*", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        mImpl->record(req, res, &reader);
    });
    mImpl->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { mImpl->record(req, res, nullptr); });
    // Binding happens before the thread starts, so url() has its port as soon as the constructor
    // returns.
    mImpl->port = mImpl->server.bind_to_any_port("127.0.0.1");
    mImpl->thread = std::thread([this] { mImpl->server.listen_after_bind(); });
    // Accepting starts on the server thread; stopping before that would leave it listening forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(test::kRealTimeBound);
    while (!mImpl->server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

FakePlaza::~FakePlaza() {
    // stop() makes listen_after_bind return. Without it the join would wait forever.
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
    // Returns a copy, so later requests cannot disturb it. An index past the end gives an empty
    // Received.
    return index < mImpl->received.size() ? mImpl->received[index] : Received{};
}

}  // namespace gw::test
