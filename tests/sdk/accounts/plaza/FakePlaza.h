#pragma once
// A fake Plaza REST server on 127.0.0.1 (cpp-httplib on a thread of its own): it records every
// request it gets and answers each with the reply the test set. Also serves GET "/get_session" as a
// game server's session proxy.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gw::test {

class FakePlaza {
public:
    struct Received {
        std::string method;  // "GET" or "POST"
        std::string path;
        std::string userAgent;
        std::string contentType;
        std::string body;  // empty for a multipart body, which is read into `fields`
        std::map<std::string, std::string> fields;  // multipart fields, or the query's parameters
    };

    FakePlaza();
    ~FakePlaza();

    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path) const;
    // The body of every later reply (as text/xml).
    void setReply(std::string body);

    size_t count() const;
    Received received(size_t index) const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace gw::test
