// The loopback servers' request framer on whatever a client may send: the bytes after the first two
// are a connection's input, framed once whole and once in pieces whose sizes follow from the first
// two bytes. Both must frame alike (the same whole requests, the same fault or none), each whole
// request's body must be as long as its Content-Length says when it has one, and within its bound,
// "100 Continue" is asked for at most once a request, and the framer never holds more than its bounds
// allow. Beside Boost.Beast's own request parser reading the same bytes whole, a stricter reader may
// refuse more, never read otherwise: each request the framer reads whole Beast reads alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "server/http/HttpRequestFramer.h"

using gw::server::HttpRequestFramer;

namespace {

// Small bounds, so that inputs reach them.
constexpr size_t kFuzzHeadBytes = 256;
constexpr size_t kFuzzBodyBytes = 1024;

struct Framed {
    std::vector<std::string> requests;
    int fault = 0;
    bool operator==(const Framed&) const = default;
};

// Checks one whole request, and answers it written out as one text to compare by.
std::string checkWhole(const gw::server::HttpRequest& request) {
    if (request.method.empty() || request.target.empty() || request.body.size() > kFuzzBodyBytes) std::abort();
    if (request.hasField("Content-Length") && std::strtoull(request.field("Content-Length").c_str(), nullptr, 10) != request.body.size())
        std::abort();
    std::string text = request.method + " " + request.target + "\n";
    for (const auto& [name, value] : request.fields) text.append(name).append(": ").append(value).append("\n");
    return text + "\n" + request.body;
}

// Feeds `bytes` and whatever requests follow within them.
// Keeps the requests in `read` when given.
void feedAll(HttpRequestFramer& framer, std::string_view bytes, Framed& framed, int& continues, std::vector<gw::server::HttpRequest>* read) {
    if (framed.fault) return;
    HttpRequestFramer::Result result;
    do {
        size_t taken = 0;
        result = framer.feed(bytes, taken);
        if (taken > bytes.size()) std::abort();
        bytes.remove_prefix(taken);
        if (framer.heldBytes() > 8 * (kFuzzHeadBytes + kFuzzBodyBytes)) std::abort();
        continues += result.sendContinue;
        if (result.kind == HttpRequestFramer::Result::Kind::Whole) {
            if (continues > 1) std::abort();
            continues = 0;
            gw::server::HttpRequest request = framer.takeRequest();
            framed.requests.push_back(checkWhole(request));
            if (read) read->push_back(std::move(request));
        }
        if (result.kind == HttpRequestFramer::Result::Kind::Fault) framed.fault = result.status;
    } while (result.kind == HttpRequestFramer::Result::Kind::Whole);
    if (result.kind == HttpRequestFramer::Result::Kind::Waiting && !bytes.empty()) std::abort();
}

// Beast reading `input` whole, request after request (blank lines between them skipped, as the
// framer does), as many as the framer read whole (`read`): each must be read whole and as the framer
// read it (Beast keeps the trailers with the fields; a target in absolute form is the framer's own to
// take apart).
void checkBesideBeast(std::string_view input, const std::vector<gw::server::HttpRequest>& read) {
    namespace http = boost::beast::http;
    for (const gw::server::HttpRequest& ours : read) {
        while (!input.empty() && (input.front() == '\r' || input.front() == '\n')) input.remove_prefix(1);
        http::request_parser<http::string_body> parser;
        parser.header_limit(kFuzzHeadBytes);
        parser.body_limit(kFuzzBodyBytes);
        parser.eager(true);
        boost::beast::error_code ec;
        while (!ec && !parser.is_done() && !input.empty()) input.remove_prefix(parser.put(boost::asio::buffer(input.data(), input.size()), ec));
        if (ec || !parser.is_done()) std::abort();
        const auto& message = parser.get();
        if (message.method_string() != ours.method || message.body() != ours.body) std::abort();
        if (message.target().empty() || message.target().front() != '/') continue;
        if (message.target() != ours.target) std::abort();
        // Beast keeps a field after those of its name that came before it: each field is the one of
        // its place among those of its name.
        const auto beastText = [](std::string_view text) { return boost::beast::string_view(text.data(), text.size()); };
        for (size_t i = 0; i < ours.fields.size(); ++i) {
            const boost::beast::string_view name = beastText(ours.fields[i].name);
            size_t place = 0;
            for (size_t j = 0; j < i; ++j) place += boost::beast::iequals(beastText(ours.fields[j].name), name);
            auto [field, end] = message.equal_range(name);
            for (; field != end && place > 0; --place) ++field;
            if (field == end || field->name_string() != name || field->value() != beastText(ours.fields[i].value)) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);

    Framed whole;
    int continues = 0;
    HttpRequestFramer once(kFuzzHeadBytes, kFuzzBodyBytes);
    std::vector<gw::server::HttpRequest> read;
    feedAll(once, input, whole, continues, &read);
    checkBesideBeast(input, read);

    // Pieces of 1 to 64 bytes, their sizes from a small generator seeded by the first two bytes.
    Framed pieces;
    continues = 0;
    HttpRequestFramer split(kFuzzHeadBytes, kFuzzBodyBytes);
    uint32_t state = (uint32_t{data[0]} << 8 | data[1]) * 2654435761u + 1;
    for (size_t at = 0; at < input.size();) {
        state = state * 1103515245u + 12345u;
        const size_t piece = std::min<size_t>(input.size() - at, 1 + (state >> 16) % 64);
        feedAll(split, input.substr(at, piece), pieces, continues, nullptr);
        at += piece;
    }
    if (!(whole == pieces)) std::abort();
    return 0;
}
