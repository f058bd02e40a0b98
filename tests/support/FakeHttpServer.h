#pragma once
// An HTTP server on 127.0.0.1 inside the test process (cpp-httplib on its own thread), so that tests
// speak real HTTP to a real server library. Every request is recorded; a test answers them with a
// handler per path, or gets 404.

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace gw::test {

struct RecordedRequest {
    std::string method;
    std::string path;    // without the query
    std::string target;  // path and query as sent
    std::multimap<std::string, std::string> params;  // query or form parameters, as the library decodes them
    std::multimap<std::string, std::string> headers;
    std::string body;
    // Multipart parts by name: (file name, content type, content).
    struct Part {
        std::string filename, contentType, content;
    };
    std::multimap<std::string, Part> parts;

    std::string header(const std::string& name) const;
    std::string param(const std::string& name) const;
};

class FakeHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    FakeHttpServer();
    // Stops the server; call release() first when a handler waits on it.
    ~FakeHttpServer();

    // Serves `path` (exact match; any method) with `handler`, run on the server's thread.
    void on(const std::string& path, Handler handler);
    // Serves `path` with a fixed reply.
    void reply(const std::string& path, int status, std::string body, std::string contentType = "text/plain",
               std::multimap<std::string, std::string> headers = {});
    // A handler that holds its reply until release() (for time-outs and cancellation).
    void hold(const std::string& path);
    void release();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;
    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;

private:
    void dispatch(const httplib::Request& req, httplib::Response& res);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    std::vector<RecordedRequest> requests_;
    bool released_ = false;
    std::condition_variable releasedCv_;
};

}  // namespace gw::test
