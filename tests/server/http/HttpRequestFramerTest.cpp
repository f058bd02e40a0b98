// The request framer beside Boost.Beast's own request parser with a string body, a real and
// independent reader of HTTP/1.1: random requests (bodies by their length, small and past the
// framer's blocks, and chunked, with extensions and trailers, pipelined one after another) are
// framed to what Beast reads, whole and in pieces of any size, a byte at a time too; and the body
// held while it comes stays within twice what came.

#include <gtest/gtest.h>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "server/http/HttpRequestFramer.h"

namespace gw::test {
namespace {

using server::HttpRequestFramer;

constexpr size_t kHeadBound = 8 * 1024, kBodyBound = 1 << 20;

// What a request was read as, in one text: method, target, fields, body.
std::string framedAs(const std::string& method, const std::string& target, const std::vector<std::pair<std::string, std::string>>& fields,
                     const std::string& body) {
    std::string text = method + " " + target + "\n";
    for (const auto& [name, value] : fields) text += name + ": " + value + "\n";
    return text + "\n" + body;
}

// Beast reading `wire`: the requests one after another, as it reads them.
std::vector<std::string> readByBeast(const std::string& wire) {
    namespace http = boost::beast::http;
    boost::beast::flat_buffer buffer;
    auto room = buffer.prepare(wire.size());
    std::memcpy(room.data(), wire.data(), wire.size());
    buffer.commit(wire.size());
    std::vector<std::string> read;
    while (buffer.size() > 0) {
        http::request_parser<http::string_body> parser;
        parser.header_limit(kHeadBound);
        parser.body_limit(kBodyBound);
        parser.eager(true);
        boost::beast::error_code ec;
        while (!ec && !parser.is_done() && buffer.size() > 0) buffer.consume(parser.put(buffer.data(), ec));
        if (ec || !parser.is_done()) break;
        const auto& message = parser.get();
        std::vector<std::pair<std::string, std::string>> fields;
        // (Beast keeps the trailers with the fields; the framer reads them and leaves them out.)
        for (const auto& field : message)
            if (field.name_string() != "X-Trailer") fields.emplace_back(std::string(field.name_string()), std::string(field.value()));
        read.push_back(framedAs(std::string(message.method_string()), std::string(message.target()), fields, message.body()));
    }
    return read;
}

// Ours reading `wire` in pieces whose sizes `pieceSize` gives; checks the body held on the way.
std::vector<std::string> readByOurs(const std::string& wire, const std::function<size_t()>& pieceSize) {
    HttpRequestFramer framer(kHeadBound, kBodyBound);
    std::vector<std::string> read;
    size_t arrived = 0;  // of the request being framed
    for (size_t at = 0; at < wire.size();) {
        std::string_view piece(wire.data() + at, std::min(pieceSize(), wire.size() - at));
        at += piece.size();
        while (!piece.empty()) {
            size_t taken = 0;
            const HttpRequestFramer::Result result = framer.feed(piece, taken);
            EXPECT_NE(result.kind, HttpRequestFramer::Result::Kind::Fault) << result.status;
            if (result.kind == HttpRequestFramer::Result::Kind::Fault) return read;
            arrived += taken;
            piece.remove_prefix(taken);
            if (result.kind == HttpRequestFramer::Result::Kind::Whole) {
                const server::HttpRequest request = framer.takeRequest();
                std::vector<std::pair<std::string, std::string>> fields;
                for (const auto& field : request.fields) fields.emplace_back(field.name, field.value);
                read.push_back(framedAs(request.method, request.target, fields, request.body));
                arrived = 0;
            } else {
                // A body coming holds at most twice what came of the request, and a head's room.
                EXPECT_LE(framer.heldBytes(), 2 * arrived + 2 * kHeadBound + 64 * 1024);
            }
        }
    }
    return read;
}

std::string randomRequest(std::mt19937& rng) {
    static const size_t kBodySizes[] = {0, 1, 5, 100, 4096, 65535, 65536, 65537, 100000, 200000, 700000};
    std::string body(kBodySizes[rng() % std::size(kBodySizes)], '\0');
    for (char& c : body) c = static_cast<char>('a' + rng() % 26);
    std::string head = std::string(rng() % 2 ? "POST" : "PUT") + " /store/item-" + std::to_string(rng() % 1000) + "?v=" +
                       std::to_string(rng()) + " HTTP/1.1\r\nHost: 127.0.0.1:8470\r\nX-Pad: " + std::string(rng() % 200, 'p') + "\r\n";
    if (rng() % 2) return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    std::string chunked = head + "Transfer-Encoding: chunked\r\n\r\n";
    char line[64];
    for (size_t at = 0; at < body.size();) {
        const size_t n = std::min<size_t>(body.size() - at, rng() % 4 == 0 ? 1 : 1 + rng() % 70000);
        std::snprintf(line, sizeof line, rng() % 5 == 0 ? "%04zX;name=value\r\n" : "%zx\r\n", n);
        chunked += line;
        chunked.append(body, at, n).append("\r\n");
        at += n;
    }
    return chunked + (rng() % 3 == 0 ? "0\r\nX-Trailer: t\r\n\r\n" : "0\r\n\r\n");
}

// Where two lists of framed requests first differ (a request's number and offset), or "" when alike.
std::string firstDifference(const std::vector<std::string>& ours, const std::vector<std::string>& beasts) {
    for (size_t i = 0; i < std::min(ours.size(), beasts.size()); ++i) {
        if (ours[i] == beasts[i]) continue;
        size_t at = 0;
        while (at < ours[i].size() && at < beasts[i].size() && ours[i][at] == beasts[i][at]) ++at;
        return "request " + std::to_string(i) + " at byte " + std::to_string(at) + ": ours " +
               ::testing::PrintToString(ours[i].substr(at, 60)) + ", Beast's " + ::testing::PrintToString(beasts[i].substr(at, 60));
    }
    return ours.size() == beasts.size() ? "" : std::to_string(ours.size()) + " requests, Beast read " + std::to_string(beasts.size());
}

TEST(HttpRequestFramerTest, RequestsAreFramedAsBeastReadsThemHoweverTheyArrive) {
    std::mt19937 rng(70);
    for (int round = 0; round < 40; ++round) {
        std::string wire;
        for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) wire += randomRequest(rng);
        const std::vector<std::string> expected = readByBeast(wire);
        ASSERT_FALSE(expected.empty());
        SCOPED_TRACE(wire.substr(0, 200));
        EXPECT_EQ(firstDifference(readByOurs(wire, [&] { return wire.size(); }), expected), "");
        EXPECT_EQ(firstDifference(readByOurs(wire, [&] { return size_t{16384}; }), expected), "");
        EXPECT_EQ(firstDifference(readByOurs(wire, [&] { return 1 + rng() % 3000; }), expected), "");
        if (wire.size() < 300000) {
            EXPECT_EQ(firstDifference(readByOurs(wire, [] { return size_t{1}; }), expected), "");
        }
    }
}

// The end of a head and a line feed without its carriage return are found wherever they fall: at
// every offset of a head up to a few hundred bytes, whole and cut in two anywhere.
TEST(HttpRequestFramerTest, HeadsEndAndBareLineFeedsFailWhereverTheyFall) {
    const auto frame = [](const std::string& wire, size_t cut) {
        HttpRequestFramer framer(kHeadBound, kBodyBound);
        size_t taken = 0;
        HttpRequestFramer::Result result = framer.feed(std::string_view(wire).substr(0, cut), taken);
        size_t used = taken;
        if (result.kind == HttpRequestFramer::Result::Kind::Waiting && cut < wire.size()) {
            result = framer.feed(std::string_view(wire).substr(cut), taken);
            used += taken;
        }
        return std::make_pair(result, used);
    };
    for (size_t pad = 0; pad < 300; ++pad) {
        const std::string head = "GET /x HTTP/1.1\r\nHost: a\r\nX-Pad: " + std::string(pad, 'p') + "\r\n\r\n";
        std::string bare = head;
        bare.erase(bare.size() - 4, 1);  // the pad's line ends with a line feed alone
        for (const size_t cut : {head.size(), head.size() / 2, head.size() - 1, size_t{1}}) {
            SCOPED_TRACE("pad " + std::to_string(pad) + ", cut at " + std::to_string(cut));
            const auto [whole, used] = frame(head + "GET", cut);
            EXPECT_EQ(whole.kind, HttpRequestFramer::Result::Kind::Whole);
            EXPECT_EQ(used, head.size());
            const auto [fault, ignored] = frame(bare + "\r\n", std::min(cut, bare.size()));
            EXPECT_EQ(fault.kind, HttpRequestFramer::Result::Kind::Fault);
            EXPECT_EQ(fault.status, 400);
        }
    }
}

// Heads as clients behind proxies send them (60 fields), with a value folded over lines, and with a
// target in absolute form, are read as Beast reads them (but for the absolute form's authority, which
// the framer gives as the Host), whole, cut in two at every byte, and a byte at a time; the request
// after each is read alike.
TEST(HttpRequestFramerTest, HeadsAreReadAsBeastReadsThemWhereverPiecesCutThem) {
    std::string wide = "GET /users/@me/activities.xml?page=1 HTTP/1.1\r\nHost: 127.0.0.1:8470\r\n";
    for (int i = 1; i < 60; ++i) wide += "X-Forwarded-" + std::to_string(i) + ": " + std::string(static_cast<size_t>(3 + i % 40), 'a' + i % 26) + "\r\n";
    wide += "\r\n";
    const std::string folded = "POST /f HTTP/1.1\r\nHost: a\r\nX-Folded: first\r\n \t second \r\n\tthird\r\nX-After: 1\r\nContent-Length: 2\r\n\r\nok";
    const std::string absolute = "GET http://example.com:81/p%20q?x=1 HTTP/1.1\r\nX-Before: 1\r\nHost: other\r\n\r\n";
    const std::string next = "GET /next HTTP/1.1\r\nHost: b\r\n\r\n";
    const std::string absoluteAsRead = framedAs("GET", "/p%20q?x=1", {{"X-Before", "1"}, {"Host", "example.com:81"}}, "");
    for (const std::string& head : {wide, folded, absolute}) {
        const std::string wire = head + next;
        std::vector<std::string> expected = readByBeast(wire);
        ASSERT_EQ(expected.size(), 2u);
        if (head == absolute) expected[0] = absoluteAsRead;
        SCOPED_TRACE(head.substr(0, 40));
        for (size_t cut = 1; cut <= wire.size(); ++cut) {
            bool first = true;
            ASSERT_EQ(firstDifference(readByOurs(wire, [&] { return std::exchange(first, false) ? cut : wire.size(); }), expected), "") << cut;
        }
        EXPECT_EQ(firstDifference(readByOurs(wire, [] { return size_t{1}; }), expected), "");
    }
}

// The framer reads each request into the same place: one taken leaves nothing behind, one left untaken
// (or cut off by a fault) is let go when the next begins, and the head of a request whose body is
// still coming holds that request alone.
TEST(HttpRequestFramerTest, EachRequestIsReadAloneWhetherTheOneBeforeWasTakenOrNot) {
    const std::string first = "POST /a?x=1 HTTP/1.1\r\nHost: a\r\nX-One: 1\r\nContent-Length: 3\r\n\r\nabc";
    const std::string second = "PUT /b HTTP/1.1\r\nHost: b\r\nContent-Length: 5\r\n\r\n";
    const std::string expected = readByBeast(second + "hello").at(0);
    const auto framed = [](const server::HttpRequest& request) {
        std::vector<std::pair<std::string, std::string>> fields;
        for (const auto& field : request.fields) fields.emplace_back(field.name, field.value);
        return framedAs(request.method, request.target, fields, request.body);
    };
    for (const bool take : {true, false}) {
        SCOPED_TRACE(take ? "taken" : "left untaken");
        HttpRequestFramer framer(kHeadBound, kBodyBound);
        size_t taken = 0;
        ASSERT_EQ(framer.feed(first, taken).kind, HttpRequestFramer::Result::Kind::Whole);
        if (take) {
            EXPECT_EQ(framer.takeRequest().query(), "x=1");
        }
        // The second's head, its body still to come.
        ASSERT_EQ(framer.feed(second, taken).kind, HttpRequestFramer::Result::Kind::Waiting);
        ASSERT_TRUE(framer.headWhole());
        EXPECT_EQ(framed(framer.head()), framedAs("PUT", "/b", {{"Host", "b"}, {"Content-Length", "5"}}, ""));
        EXPECT_EQ(framer.head().query(), "");
        ASSERT_EQ(framer.feed("hello", taken).kind, HttpRequestFramer::Result::Kind::Whole);
        const server::HttpRequest request = framer.takeRequest();
        EXPECT_EQ(framed(request), expected);
        EXPECT_EQ(request.path(), "/b");
        EXPECT_EQ(request.query(), "");
        EXPECT_EQ(framer.takeRequest().method, "");  // once
    }
}

// A chunk's extensions are taken or refused as Beast takes or refuses them: every text of up to five
// bytes drawn from those extensions are made of (and a carriage return, and a byte past ASCII) after
// a chunk's size, framed whole and a byte at a time.
TEST(HttpRequestFramerTest, ChunkExtensionsAreReadAsBeastReadsThem) {
    const std::string alphabet = ";= \"\\x\r\x80";  // (no hexadecimal digit: it would lengthen the size)
    const std::string head = "POST /x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Ours: the body read, or the fault's status.
    const auto ours = [](const std::string& wire, size_t piece) -> std::string {
        HttpRequestFramer framer(kHeadBound, kBodyBound);
        for (size_t at = 0; at < wire.size(); at += piece) {
            size_t taken = 0;
            const HttpRequestFramer::Result result = framer.feed(std::string_view(wire).substr(at, piece), taken);
            if (result.kind == HttpRequestFramer::Result::Kind::Fault) return std::to_string(result.status);
            if (result.kind == HttpRequestFramer::Result::Kind::Whole) return framer.takeRequest().body;
        }
        return "waiting";
    };
    size_t taken = 0;
    for (size_t length = 0, cases = 1; length <= 5; ++length, cases *= alphabet.size()) {
        for (size_t n = 0; n < cases; ++n) {
            std::string extension;
            for (size_t digits = n, i = 0; i < length; ++i, digits /= alphabet.size()) extension += alphabet[digits % alphabet.size()];
            const std::string wire = head + "3" + extension + "\r\nabc\r\n0\r\n\r\n";
            const std::vector<std::string> beast = readByBeast(wire);
            const std::string expected = beast.size() == 1 ? "abc" : "400";
            taken += expected == "abc";
            SCOPED_TRACE(::testing::PrintToString(extension));
            EXPECT_EQ(ours(wire, wire.size()), expected);
            EXPECT_EQ(ours(wire, 1), expected);
        }
    }
    EXPECT_GT(taken, 20u);  // the table holds extensions Beast takes, not only refusals
}

}  // namespace
}  // namespace gw::test
