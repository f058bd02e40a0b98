// The loopback Gameweave server answering the poller's request (signed with a player's token, two
// activities in the reply) over a kept-alive loopback connection, beside a bare cpp-httplib server
// answering the same bytes: `ratio` = our time / reference, `server_share` = the part of our round
// trip spent in the server's own work (OAuth check, SQLite, XML), measured without the socket.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/OAuthVerifier.h"

namespace gw::server {
namespace {

using Clock = std::chrono::steady_clock;

// One running server, one player's token and one nonce counter serve both the socket requests and
// the direct calls, so the two are measured on the same data.
struct Fixture {
    Fixture() : server(options()) {
        server.start();
        auto user = server.state().users.create("bench");
        // The consumer key must be the one options() registers, as signedQuery signs with that
        // consumer's secret.
        token = server.state().tokens.issueAccessToken("key", user.id, 0);
        for (const char* message : {"first", "second"})
            server.state().feed.add(user.id, "chat_message", std::string("<message>") + message + "</message>");
    }
    static GameweaveServer::Options options() {
        GameweaveServer::Options o;
        o.consumers = {{"key", "secret"}};
        return o;
    }
    // The poll's query, signed as the client signs it, with a fresh nonce.
    std::string signedQuery() {
        FormParameters params;
        params.add("last_seen_chat_message_id", "0");
        params.add("oauth_consumer_key", "key");
        params.add("oauth_token", token.token);
        params.add("oauth_signature_method", "HMAC-SHA1");
        params.add("oauth_timestamp", std::to_string(std::time(nullptr)));
        // Counting up gives each call another nonce even when several fall within one second and
        // share a timestamp.
        params.add("oauth_nonce", std::to_string(++nonce));
        params.add("oauth_version", "1.0");
        // The base string is made before oauth_signature is added, because the signature can't
        // cover itself; the URL includes the port, as the Host header does.
        std::string base = OAuthVerifier::signatureBaseString("GET", url(), params);
        params.add("oauth_signature", OAuthVerifier::hmacSha1Base64(OAuthVerifier::signingKey("secret", token.secret), base));
        std::string query;
        // Encoding matters for the signature above all: Base64 may hold "+", "/" and "=", which
        // would change meaning in a query.
        for (const auto& [name, value] : params.pairs()) query += (query.empty() ? "" : "&") + percentEncode(name) + "=" + percentEncode(value);
        return query;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(server.port()) + "/users/@me/activities.xml"; }

    GameweaveServer server;
    TokenRecord token;
    long nonce = 0;
};

void BM_PollRoundTrip_VersusBareHttplib(benchmark::State& state) {
    Fixture fixture;
    httplib::Client ours("127.0.0.1", fixture.server.port());
    ours.set_keep_alive(true);
    ours.set_tcp_nodelay(true);
    // Fetched before the loop, this reply gives the bare server its bytes and opens our connection
    // ahead of the timed requests.
    std::string body = ours.Get("/users/@me/activities.xml?" + fixture.signedQuery())->body;

    httplib::Server bare;
    bare.Get(".*", [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/xml; charset=utf-8"); });
    bare.set_tcp_nodelay(true);
    // Binding first yields the port for the client; listen_after_bind then blocks, hence its own
    // thread.
    int barePort = bare.bind_to_any_port("127.0.0.1");
    std::thread bareThread([&] { bare.listen_after_bind(); });
    while (!bare.is_running()) std::this_thread::yield();
    httplib::Client theirs("127.0.0.1", barePort);
    theirs.set_keep_alive(true);
    theirs.set_tcp_nodelay(true);

    double oursNs = 0, theirsNs = 0, serverNs = 0;
    for (auto _ : state) {
        // Signing stays outside the timed spans, and both servers get the same query.
        std::string query = fixture.signedQuery();
        auto t0 = Clock::now();
        auto reply = ours.Get("/users/@me/activities.xml?" + query);
        auto t1 = Clock::now();
        auto reference = theirs.Get("/users/@me/activities.xml?" + query);
        auto t2 = Clock::now();
        if (!reply || reply->status != 200 || !reference) state.SkipWithError("request failed");

        ServerRequest request;
        request.method = "GET";
        request.rawPath = "/users/@me/activities.xml";
        request.path = "users/@me/activities.xml";
        request.host = "127.0.0.1:" + std::to_string(fixture.server.port());
        // Signed anew, so the nonce differs from the one just sent over the socket; parsing also
        // happens before t3.
        request.params = FormParameters::parse(fixture.signedQuery());
        auto t3 = Clock::now();
        benchmark::DoNotOptimize(fixture.server.answer(request));
        auto t4 = Clock::now();

        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        theirsNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        serverNs += std::chrono::duration<double, std::nano>(t4 - t3).count();
    }
    // With sums of 300 ms for ours, 200 ms for the reference and 90 ms for the direct calls, ratio
    // is 1.5 and server_share 0.3.
    state.counters["ratio"] = oursNs / theirsNs;
    state.counters["server_share"] = serverNs / oursNs;
    // Only our round trips count: 1,000 iterations in 2e8 ns give 5,000 a second.
    state.counters["requests_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e9 / oursNs);
    // The join would wait forever without this, since the thread returns only once listening ends.
    bare.stop();
    bareThread.join();
}
// The library's own time per iteration spans the whole loop body, signing and both servers
// included; the counters separate them.
BENCHMARK(BM_PollRoundTrip_VersusBareHttplib)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gw::server
