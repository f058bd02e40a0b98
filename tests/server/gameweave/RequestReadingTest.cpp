// The Gameweave server reads each request once, as the client sent it: a form of many kilobytes
// reaches its route within the server's one bound of a body, a path near the head's bound is routed
// like any other, and what a second reading would have taken otherwise (a target with a fragment, a
// coded body) is refused before any route runs. The record of the requests answered stays bounded.
#include <gtest/gtest.h>

#include "server/gameweave/ServerState.h"
#include "tests/server/gameweave/ServerTestSupport.h"
#include "tests/support/RawHttpClient.h"

namespace gw::test {
namespace {

Ref<URLRequestParameter> readingParam(const char* name, const std::string& value) { return URLRequestParameter::withValue(name, value); }

class RequestReadingTest : public GameweaveServerTest {};

TEST_F(RequestReadingTest, AFormOfManyKilobytesReachesItsRoute) {
    ASSERT_TRUE(bootstrap().succeeded);
    server::LeaderboardRecord board;
    board.name = "board";
    const int64_t boardId = server->state().scores.defineLeaderboard(board);
    // 20 KB of custom data: past the 8,192 bytes a second reader once allowed a form.
    const std::string data(20000, 'd');
    Answer answer = send("client_applications/@me/high_scores.xml",
                         {readingParam("high_scores[][leaderboard_id]", std::to_string(boardId)), readingParam("high_scores[][score]", "7"),
                          readingParam("high_scores[][custom_data]", data)},
                         "POST");
    EXPECT_EQ(answer.status, 200) << answer.body;
    const auto stored = server->state().scores.scores(boardId);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].customData, data);
}

TEST_F(RequestReadingTest, WhatASecondReadingWouldTakeOtherwiseIsRefusedBeforeAnyRoute) {
    const std::string form = "udid=d&credential_type=http_basic&credential%5Bemail%5D=a%40b.c&credential%5Bpassword%5D=secret-1";
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server->port()) + "\r\n";
    struct Case {
        const char* what;
        std::string request;
        std::string status;
    };
    for (const Case& c : std::vector<Case>{
             // Routed by its path it would be a password login, hashing on the threads of other requests.
             {"a login whose target has a fragment",
              "POST /session.xml#x HTTP/1.1\r\n" + host + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                  std::to_string(form.size()) + "\r\n\r\n" + form,
              "HTTP/1.1 400 "},
             // Near the head's bound, a path is routed like any other.
             {"a path of 60,000 bytes", "GET /" + std::string(60000, 'p') + " HTTP/1.1\r\nConnection: close\r\n" + host + "\r\n", "HTTP/1.1 404 "},
             // Inflated, a few bytes could stand for megabytes past the body's bound.
             {"a gzip form", "POST /session.xml HTTP/1.1\r\n" + host +
                                 "Content-Type: application/x-www-form-urlencoded\r\nContent-Encoding: gzip\r\nContent-Length: 10\r\n\r\n"
                                 "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03",
              "HTTP/1.1 415 "},
         }) {
        const uint64_t worked = server->state().credentials.iterationsWorked();
        const size_t answered = server->requestCount();
        RawHttpClient client(server->port());
        client.send(c.request);
        const std::string got = client.receiveAll();
        EXPECT_EQ(got.substr(0, c.status.size()), c.status) << c.what << ": " << got;
        EXPECT_EQ(server->state().credentials.iterationsWorked(), worked) << c.what;
        EXPECT_EQ(server->requestCount(), answered + (c.status == "HTTP/1.1 404 ")) << c.what;
    }
}

TEST_F(RequestReadingTest, TheRecordOfRequestsStaysBoundedInBytes) {
    // Three forms of nearly 8 MiB each: the record keeps the newest within its bound in bytes.
    const std::string value(8 * 1000 * 1000, 'v');
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server->port()) + "\r\n";
    for (int i = 0; i < 3; ++i) {
        const std::string form = "n=" + std::to_string(i) + "&pad=" + value;
        RawHttpClient client(server->port());
        client.send("POST /nothing.xml HTTP/1.1\r\n" + host + "Connection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                    "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form);
        EXPECT_EQ(client.receiveAll().substr(0, 13), "HTTP/1.1 404 ");
    }
    const auto recorded = server->requests();
    size_t bytes = 0;
    for (const auto& request : recorded)
        for (const auto& [name, v] : request.params.pairs()) bytes += name.size() + v.size();
    EXPECT_LE(bytes, server::GameweaveServer::kMaxRecordedBytes);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back().params.value("n"), "2");
}

}  // namespace
}  // namespace gw::test
