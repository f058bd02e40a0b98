/*
 * Builds reply heads as text and reads a handler's wish to close. Refusals go through the same
 * builder as handlers' replies.
 */
#include "server/http/HttpReplyHead.h"

#include <boost/beast/http/status.hpp>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace gw::server {
namespace {

bool replyHeadSameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string httpReplyHead(const HttpReply& reply, uint64_t length, bool closing, int version) {
    const auto reason = boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(reply.status));
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " ";
    // Beast names an unknown status "<unknown-status>"; the reason is then left empty, its space
    // kept.
    if (!reason.empty() && reason.front() != '<') head.append(reason.data(), reason.size());
    head += "\r\n";
    if (!reply.contentType.empty()) head += "Content-Type: " + reply.contentType + "\r\n";
    for (const HttpField& field : reply.fields)
        if (!replyHeadSameName(field.name, "Connection")) head += field.name + ": " + field.value + "\r\n";
    // HTTP allows no Content-Length on 1xx and 204 replies; 304 goes without one too. `length`
    // comes from the caller, as a body made by a source is not in `reply.body`.
    if (reply.status >= 200 && reply.status != 204 && reply.status != 304) head += "Content-Length: " + std::to_string(length) + "\r\n";
    // HTTP/1.1 connections persist unless told otherwise, so only an older client needs
    // "keep-alive" spelled out.
    if (closing)
        head += "Connection: close\r\n";
    else if (version < 11)
        head += "Connection: keep-alive\r\n";
    return head + "\r\n";
}

std::string httpRefusalHead(int status) {
    HttpReply reply;
    reply.status = status;
    if (status == 503) reply.setField("Retry-After", "1");
    if (status == 415) reply.setField("Accept-Encoding", "identity");
    // Length 0 and closing: the client waits for no body and sends no further request here.
    return httpReplyHead(reply, 0, true, 11);
}

bool httpReplyAsksClose(const HttpReply& reply) {
    for (const HttpField& field : reply.fields) {
        if (!replyHeadSameName(field.name, "Connection")) continue;
        // The value is a comma-separated list: "keep-alive, Close" gives "keep-alive", then
        // "Close" once trimmed, which matches in any case.
        for (std::string_view rest = field.value; !rest.empty();) {
            const size_t comma = std::min(rest.find(','), rest.size());
            std::string_view option = rest.substr(0, comma);
            while (!option.empty() && (option.front() == ' ' || option.front() == '\t')) option.remove_prefix(1);
            while (!option.empty() && (option.back() == ' ' || option.back() == '\t')) option.remove_suffix(1);
            if (replyHeadSameName(option, "close")) return true;
            // Without a comma left, `comma` is the whole size; the bound keeps the step within the
            // view and ends the loop.
            rest.remove_prefix(std::min(comma + 1, rest.size()));
        }
    }
    return false;
}

}  // namespace gw::server
