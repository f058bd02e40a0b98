#pragma once
// One HTTP request as the loopback servers' loop framed it (GuardedHttpServer), and the reply a
// handler gives back. A handler sees the request exactly as it was read once: its method, target,
// fields in the order sent, and body, with nothing decoded on the way: its path is decoded when it is
// asked for (to route it), its parameters when a route reads them (FormParameters).
// A reply's body is held whole (`body`), or made in pieces as the connection takes them (`source`,
// for a large stored object).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http/HttpFields.h"

namespace gw::server {

// A field of a reply: its name and value.
struct HttpField {
    std::string name, value;
};

struct HttpRequest {
    std::string method;  // as sent: "GET", "POST", ...
    std::string target;  // path and query as sent, escapes kept (an absolute-form target without its scheme and authority)
    int version = 11;    // 10 or 11
    HttpFields fields;   // the head's fields in the order sent, names as sent
    std::string body;
    std::string remoteAddress;  // the client's IP address
    int remotePort = 0;
    // The whole path and the groups of the route's pattern that matched it.
    std::vector<std::string> matches;

    // The target's path, percent-decoded: what routes match.
    std::string path() const;
    // What follows the target's "?", as sent; empty when nothing does.
    std::string_view query() const;
    // The value of the first field named `name` (in any case); "" when there is none.
    std::string field(std::string_view name) const;
    bool hasField(std::string_view name) const;
};

// A reply body made in pieces as the connection takes them, never held whole.
class HttpBodySource {
public:
    virtual ~HttpBodySource() = default;
    // Its bytes in all (the reply's Content-Length).
    virtual uint64_t size() const = 0;
    // Up to `most` bytes from `offset` on, at least one while `offset` is below size(); nothing when
    // the body can no longer be made (the reply is then cut and its connection closed). Called on a
    // worker thread, one call at a time.
    virtual std::optional<std::string> read(uint64_t offset, size_t most) = 0;
};

struct HttpReply {
    int status = 200;
    // Fields besides Content-Type, Content-Length and Connection, which the server writes.
    std::vector<HttpField> fields;
    std::string contentType;  // none when empty
    std::string body;
    std::shared_ptr<HttpBodySource> source;  // when set, the body in place of `body`
    // The connection is closed without a reply (the handler's failure rules): nothing of it is sent.
    bool closeWithoutReply = false;
    // Held back this long by the loop before it is sent; the worker is free meanwhile.
    std::chrono::microseconds delay{0};

    void setContent(std::string content, std::string type) {
        body = std::move(content);
        contentType = std::move(type);
        source.reset();
    }
    void setField(std::string name, std::string value) { fields.push_back({std::move(name), std::move(value)}); }
};

}  // namespace gw::server
