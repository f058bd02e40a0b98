#pragma once
// One request as a route handler sees it, and the reply it gives back. The server fills the request
// from the HTTP exchange and, for signed routes, from the OAuth check; the handler reads it and
// answers a ServerReply. Handlers run on the server's worker threads: they reach shared state only
// through the server's stores, which lock.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/http/FormParameters.h"
#include "server/http/HttpMessage.h"

namespace gw::server {

class ServerState;

struct ServerRequest {
    std::string method;  // as sent: "GET", "POST", "PUT" or "DELETE" (a POST routed by "_method" stays "POST")
    std::string path;    // below the server root, without the leading "/" and the query: "bootstrap.xml"
    std::string rawPath; // the path as it arrived, escapes kept (what the signature covers)
    std::string host;    // the Host header as the client wrote it
    std::string address; // the client's IP address; empty for a request piped over the presence service
    FormParameters params;             // query, then form body or multipart text parts, in order
    std::vector<UploadedFile> files;   // file parts of a multipart body
    std::map<std::string, std::string> captures;  // ":name" segments of the route's pattern

    // Set by the OAuth check of a signed route.
    std::string consumerKey;
    std::string token;     // the oauth_token the request was signed with; empty when none
    int64_t userId = 0;    // the player the access token belongs to; 0 when none

    ServerState* state = nullptr;  // not owned; the server's stores, valid during the handler

    // The captured segment `name` of the route's pattern ("" when the pattern has none).
    std::string capture(const std::string& name) const {
        auto it = captures.find(name);
        return it == captures.end() ? std::string() : it->second;
    }
};

struct ServerReply {
    int status = 200;
    std::string contentType = "application/xml; charset=utf-8";
    std::string body;
    // A body made in pieces as the connection takes them (a stored object), in place of `body`.
    std::shared_ptr<HttpBodySource> source;
    std::multimap<std::string, std::string> headers;
    // Pending server notices of the signed-in player may be added to this reply's "resources".
    bool acceptsNotices = false;
    // Held back this long before it is sent, the worker free meanwhile (a login refused without its
    // hash answers as late as one worked).
    std::chrono::microseconds delay{0};

    // A reply of XML text that may carry server notices.
    static ServerReply xml(std::string body, int status = 200) {
        ServerReply reply;
        reply.status = status;
        reply.body = std::move(body);
        reply.acceptsNotices = status >= 200 && status < 300;
        return reply;
    }
    // A plain-text reply (token replies, OAuth problems).
    static ServerReply text(std::string body, int status = 200) {
        ServerReply reply;
        reply.status = status;
        reply.contentType = "text/plain; charset=utf-8";
        reply.body = std::move(body);
        return reply;
    }
    // An error: the status with an "errors" element holding `message`.
    static ServerReply error(int status, const std::string& message);
    // A picture the server drew (a PNG file); 404 when there is none.
    static ServerReply picture(std::optional<std::string> png) {
        if (!png) return error(404, "no such picture");
        ServerReply reply;
        reply.contentType = "image/png";
        reply.body = std::move(*png);
        return reply;
    }
};

}  // namespace gw::server
