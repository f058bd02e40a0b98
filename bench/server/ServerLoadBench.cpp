// Short real loads against the loopback Gameweave server (in this process, on 127.0.0.1), one
// iteration each: how far the process's memory grows, and how honest requests beside the load fare.
//   SlowReaders: 60 connections fetch a stored object of 7.5 MiB and read it slowly for 12 s: 160 KiB/s
//     (slow, but quick enough for the socket to take more of the reply every few seconds) or 2 KiB/s.
//   UnfinishedBodies: 150 connections from 8 addresses send 7 MiB of a 7 MiB + 1 byte upload and
//     stop; meanwhile an honest player uploads 1 MiB ten times, head then body.
//   WrongLogins: 64 connections (from one address, or from 8) log in with wrong passwords again and
//     again at the server's default PBKDF2 cost, each time under another unknown e-mail address, or
//     under one of 8 known ones; an honest player logs in three times meanwhile.
//   LoginsWithLargeBodies: the same wrong logins (under unknown addresses, from 8) carry a file of
//     7 MiB each; the honest player uploads 200 KB ten times, head then body.
// The spread floods come from 200 addresses (127.0.0.2 to 127.0.0.201), each holding little, each
// measured beside the same honest requests without the flood:
//   SpreadWrongLogins: a connection of each address logs in again and again under e-mail addresses
//     nobody has, or guesses another real account's password four times (never enough to be made to
//     wait); an honest player logs in to his own account three times meanwhile.
//   SpreadStalledUploads: each address stalls a body of 320 KiB (the server's bound of 64 MiB in
//     all), sending it again when refused; an honest player uploads 4 MiB at 1 MiB/s ten times and
//     1 MiB at full speed ten times.
//   SpreadSlowHeads: 51 connections of each address (10,200, past the server's 10,000) send a head a
//     byte a second and never end it, opened again when dropped; an honest client makes 100 small
//     requests, each on a connection of its own.
//   SpreadSlowReaders: a connection of each address reads the 7.5 MiB object at 8 KiB/s for 20 s; or
//     40 of them read nothing for 45 s; then all close.
//   SlowestHonestReader: one client reads the 7.5 MiB object at 4.4 KiB/s for 125 s.
// The attacks on the servers' own state, each beside the same honest requests without it:
//   SpreadGuessesAtOneAccount: 60 addresses guess one Gameweave account's password 5 times each (never
//     enough at one address to wait there) while its owner logs in from his address three times;
//     `checked_guesses` counts the guesses hashed.
//   PlazaSpreadGuesses: the same at the Plaza server's login page (no hashing there: `checked_guesses`
//     counts the guesses answered as wrong rather than told to wait).
//   Searches: 1,500 multiplayer accounts each seek a game with a turn time no other takes, sending their
//     find from 200 addresses once a lobby period (as their clients poll) or again and again at full
//     speed (and, for reference, the same accounts reading their lobbies at full speed without a
//     search), while an honest pair reads its lobby and plays moves on a core the server was not
//     given (its clients are not on the server's machine); `get_games_ms`, `send_moves_ms` are medians
//     (`_quiet_ms` without the seekers), `_ratio` the two, `lobby_requests_per_s` the lobby requests
//     answered meanwhile. Give the server's process two cores (`taskset -c 0,1`).
//   TokenGuesses: 1,000 multiplayer players log in from 60 addresses (127.0.0.2 to 127.0.0.61); then 60
//     connections send lobby requests with random tokens at full speed for 30 s from those 60 addresses
//     (or 1,200 connections, 20 from each), or from 1,000 (each connection a share of them in turn),
//     while an honest pair reads its lobby and
//     plays moves from 127.0.0.1 (as in Searches); `sessions_taken` counts guesses answered as a player
//     (status 0), `told_wrong_per_s` those answered "unknown token" (4; `_peak_per_s` in the busiest
//     second), `refused_unchecked_per_s` those answered busy without a look (2), `guesses_per_s` all
//     answered, `server_cores_busy` the CPU the server's process took meanwhile (in cores). Give the
//     server's process two cores (`taskset -c 0,1`).
//   MarqueeLongPaths: 5,000 GETs of a 60 KB path to the Marquee server; `rss_growth_mb` is what the
//     process keeps after them (its heap trimmed).
//   PlazaLargeRequests: 40 permission grants and 40 stories of 4 MiB each to the Plaza server (or of 250
//     KiB, within its bound of a body), as above; `heap_in_use_mb` is what the heap holds after them.
//   LockedOutOwner: 60 addresses guess a Gameweave account's password at full speed and ask for reset
//     links to its address now and then; its owner, at a new address, is kept out, asks for a link on
//     the page password_resets, sets a new password through it and logs in (`owner_back_s`).
//   CredentialAdds: two accounts add Twitter credentials back to back (each add hashes), while an
//     honest player reads his record 200 times (`honest_ratio`: median over the quiet median).
//   RightLogins: 60 accounts log in to themselves with their right passwords back to back, each from an
//     address it logged in from before, while an honest player logs in three times (`honest_ratio`:
//     the slowest over the quiet slowest).
//   TornDownload: a slow reader of a 4 MiB object that is replaced by one of the same length after its
//     first 128 KiB, four times (`torn`: replies that came whole with bytes of both).
// Give the server's process two cores (`taskset -c 0,1`) for these four too.
// The floods run in a process of their own (pinned to the cores the benchmark's process was not given,
// when it was given some), so that the memory measured is the server's.
// Counters: `rss_growth_mb` (the peak of the resident memory over what it was before the load;
// `rss_unfinished_mb` that of the unfinished bodies alone, before the honest uploads are stored),
// `rss_end_mb` (over it at the load's end, the load still connected), `tcp_mem_growth_mb` (the peak of
// the kernel's TCP memory, /proc/net/sockstat, over what it was before: the server's sockets and, on
// loopback, the clients'), `orphans_peak` and `orphans_after_10s` (TCP sockets no process holds, at
// their most and 10 s after the load closed), `honest_ms` (the slowest honest request; `_quiet_ms`
// the same without the load), `honest_refused` (honest requests not answered 2xx), `dropped` (load
// connections the server closed). Absolute figures: compare runs of the same machine, before and
// after a change; the kernel's TCP memory is the machine's, so run on a quiet one.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/server/LoadSupport.h"
#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/OAuthVerifier.h"
#include "server/marquee/MarqueeServer.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "server/plaza/PlazaServer.h"
#include "tests/support/MultiplayerPeer.h"

namespace gw::server {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kLoadKey = "load-key";
constexpr const char* kLoadSecret = "load-secret";

// The first address of a spread flood, and how many it has.
constexpr int kSpreadFirst = 2;
constexpr int kSpreadAddresses = 200;

struct LoadFixture {
    LoadFixture() {
        GameweaveServer::Options options;
        options.consumers = {{kLoadKey, kLoadSecret}};
        server = std::make_unique<GameweaveServer>(options);
        server->start();
        host = "127.0.0.1:" + std::to_string(server->port());
        const int64_t honest = server->state().users.create("Honest").id;
        server->state().credentials.add(honest, "http_basic", "honest@example.com", "right-password");
        for (int i = 0; i < 8; ++i) {
            const int64_t victim = server->state().users.create("Victim").id;
            server->state().credentials.add(victim, "http_basic", "victim-" + std::to_string(i) + "@example.com", "victim-password");
        }
    }

    // A login's parameters as the game sends them, short of the signature.
    FormParameters loginParameters(const std::string& email, const std::string& password) {
        FormParameters params;
        params.add("udid", "load-device");
        params.add("credential_type", "http_basic");
        params.add("credential[email]", email);
        params.add("credential[password]", password);
        params.add("oauth_consumer_key", kLoadKey);
        params.add("oauth_signature_method", "HMAC-SHA1");
        params.add("oauth_timestamp", std::to_string(std::time(nullptr)));
        params.add("oauth_nonce", noncePrefix + std::to_string(++nonce));
        params.add("oauth_version", "1.0");
        return params;
    }

    // A request of `method` to `path` with `params` (a query of a GET, a form of a POST), signed as the
    // game signs it with the consumer and `player`'s access token.
    std::string signedRequest(const std::string& method, const std::string& path, FormParameters params, const TokenRecord& player) {
        FormParameters all = params;
        all.add("oauth_token", player.token);
        all.add("oauth_consumer_key", kLoadKey);
        all.add("oauth_signature_method", "HMAC-SHA1");
        all.add("oauth_timestamp", std::to_string(std::time(nullptr)));
        all.add("oauth_nonce", noncePrefix + std::to_string(++nonce));
        all.add("oauth_version", "1.0");
        const std::string base = OAuthVerifier::signatureBaseString(method, "http://" + host + "/" + path, all);
        all.add("oauth_signature", OAuthVerifier::hmacSha1Base64(OAuthVerifier::signingKey(kLoadSecret, player.secret), base));
        std::string form;
        for (const auto& [key, value] : all.pairs()) form += (form.empty() ? "" : "&") + percentEncode(key) + "=" + percentEncode(value);
        if (method == "GET") return "GET /" + path + "?" + form + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
        return method + " /" + path + " HTTP/1.1\r\nHost: " + host + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
               std::to_string(form.size()) + "\r\n\r\n" + form;
    }
    // A new player with an access token of the load's consumer.
    TokenRecord player(const std::string& name) {
        return server->state().tokens.issueAccessToken(kLoadKey, server->state().users.create(name).id, 0);
    }

    // A login as the game sends it (signed by its consumer).
    std::string login(const std::string& email, const std::string& password) {
        FormParameters params = loginParameters(email, password);
        const std::string base = OAuthVerifier::signatureBaseString("POST", "http://" + host + "/session.xml", params);
        params.add("oauth_signature", OAuthVerifier::hmacSha1Base64(OAuthVerifier::signingKey(kLoadSecret, ""), base));
        std::string form;
        for (const auto& [key, value] : params.pairs()) form += (form.empty() ? "" : "&") + percentEncode(key) + "=" + percentEncode(value);
        return "POST /session.xml HTTP/1.1\r\nHost: " + host + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
               std::to_string(form.size()) + "\r\n\r\n" + form;
    }

    // The same login as a multipart form with a file part of `file` bytes besides (a file part is
    // not signed, only its length): the part before the file's bytes, and the part after them.
    std::pair<std::string, std::string> loginWithFile(const std::string& email, const std::string& password, size_t file) {
        FormParameters params = loginParameters(email, password);
        const std::string key = OAuthVerifier::signingKey(kLoadSecret, "");
        params.add("padding_signature", OAuthVerifier::hmacSha1Base64(key, std::to_string(file)));
        const std::string base = OAuthVerifier::signatureBaseString("POST", "http://" + host + "/session.xml", params);
        params.add("oauth_signature", OAuthVerifier::hmacSha1Base64(key, base));
        std::string before;
        for (const auto& [name, value] : params.pairs())
            before += "--load\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
        before += "--load\r\nContent-Disposition: form-data; name=\"padding\"; filename=\"p\"\r\nContent-Type: application/octet-stream\r\n\r\n";
        const std::string after = "\r\n--load--\r\n";
        return {"POST /session.xml HTTP/1.1\r\nHost: " + host + "\r\nContent-Type: multipart/form-data; boundary=load\r\nContent-Length: " +
                    std::to_string(before.size() + file + after.size()) + "\r\n\r\n" + before,
                after};
    }

    // An upload of `size` bytes into the storage bucket under a grant, split into its head and body.
    std::pair<std::string, std::string> upload(const std::string& key, size_t size) {
        const StorageGrant grant = server->state().cloud.grant(key);
        std::string body;
        for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
                 {"key", grant.key}, {"AWSAccessKeyId", grant.accessKeyId}, {"acl", grant.acl}, {"policy", grant.policy}, {"signature", grant.signature}})
            body += "--load\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
        body += "--load\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                std::string(size, 'u') + "\r\n--load--\r\n";
        return {"POST /storage HTTP/1.1\r\nHost: " + host + "\r\nContent-Type: multipart/form-data; boundary=load\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n",
                body};
    }

    // Uploads `size` bytes `times` times from 127.0.0.1, head then body, the body at `pace` bytes a
    // second in pieces of 64 KiB (at full speed when 0); answers how many were not taken and the
    // slowest time.
    std::pair<int, double> honestUploads(size_t size, int times = 10, size_t pace = 0) {
        int refused = 0;
        double slowest = 0;
        for (int i = 0; i < times; ++i) {
            const auto [head, body] = upload("honest-" + std::to_string(nonce++), size);
            const auto start = Clock::now();
            int fd = loadConnect(server->port(), 1);
            bool closes = false;
            bool sent = loadSendAll(fd, head) && (std::this_thread::sleep_for(20ms), true);
            for (size_t at = 0; sent && at < body.size(); at += pace ? 65536 : body.size()) {
                sent = loadSendAll(fd, std::string_view(body).substr(at, pace ? 65536 : body.size()));
                if (pace) std::this_thread::sleep_until(start + std::chrono::microseconds((at + 65536) * 1000000 / pace));
            }
            const int status = sent ? loadReadReply(fd, closes) : 0;
            ::close(fd);
            refused += status / 100 != 2;
            slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        return {refused, slowest};
    }

    // Logs in to the honest account `times` times from 127.0.0.1: how many were refused, and the
    // slowest time.
    std::pair<int, double> honestLogins(int times) { return honestLoginTo("honest@example.com", "right-password", times); }
    // The same for the account of `email`.
    std::pair<int, double> honestLoginTo(const std::string& email, const std::string& password, int times = 1) {
        int refused = 0;
        double slowest = 0;
        for (int i = 0; i < times; ++i) {
            const auto start = Clock::now();
            int fd = loadConnect(server->port(), 1);
            bool closes = false;
            const int status = loadSendAll(fd, login(email, password)) ? loadReadReply(fd, closes) : 0;
            ::close(fd);
            refused += status != 200;
            slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        return {refused, slowest};
    }

    std::unique_ptr<GameweaveServer> server;
    std::string host;
    std::atomic<long> nonce{0};
    std::string noncePrefix = "n";
};

void BM_Load_SlowReaders(benchmark::State& state) {
    for (auto _ : state) {
        LoadFixture fixture;
        fixture.server->state().cloud.putObject("load-object", std::string(7864320, 'o'));
        LoadMemory memory;
        std::vector<int> readers;
        for (int i = 0; i < 60; ++i) {
            int fd = loadConnect(fixture.server->port(), 2 + i % 8, true, 16384);
            loadSendAll(fd, "GET /storage/load-object HTTP/1.1\r\nHost: " + fixture.host + "\r\n\r\n");
            readers.push_back(fd);
        }
        // `state.range(0)` bytes a reader every 100 ms.
        const size_t each = static_cast<size_t>(state.range(0));
        std::vector<char> buffer(each);
        int dropped = 0;
        std::vector<bool> ended(readers.size());
        const auto end = Clock::now() + 12s;
        while (Clock::now() < end) {
            for (size_t i = 0; i < readers.size(); ++i) {
                if (ended[i]) continue;
                ssize_t n = ::recv(readers[i], buffer.data(), each, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    ended[i] = true;
                    ++dropped;
                }
            }
            std::this_thread::sleep_for(100ms);
        }
        memory.report(state);
        state.counters["dropped"] = dropped;
        for (int fd : readers) ::close(fd);
    }
}

void BM_Load_UnfinishedBodies(benchmark::State& state) {
    for (auto _ : state) {
        LoadFixture fixture;
        const std::string head = "POST /storage HTTP/1.1\r\nHost: " + fixture.host +
                                 "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string((7 << 20) + 1) + "\r\n\r\n";
        const std::string block(1 << 20, 'b');
        LoadMemory memory;
        struct Sender {
            int fd;
            size_t sent = 0;  // of the body
            bool ended = false;
        };
        std::vector<Sender> senders;
        for (int i = 0; i < 150; ++i) {
            senders.push_back({loadConnect(fixture.server->port(), 2 + i % 8, true)});
            loadSendAll(senders.back().fd, head);
        }
        std::atomic<bool> stop{false};
        int dropped = 0;
        // The bodies go in as fast as the server takes them, then stop a byte short.
        std::thread load([&] {
            while (!stop) {
                std::vector<pollfd> polled;
                for (Sender& s : senders) polled.push_back({s.fd, static_cast<short>(POLLIN | (s.sent < (7u << 20) ? POLLOUT : 0)), 0});
                ::poll(polled.data(), polled.size(), 50);
                for (size_t i = 0; i < senders.size(); ++i) {
                    Sender& s = senders[i];
                    if (s.ended) continue;
                    if (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                        char buffer[4096];
                        ssize_t n = ::recv(s.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                        if (n == 0 || (n < 0 && errno != EAGAIN)) {
                            s.ended = true;
                            ++dropped;
                            continue;
                        }
                    }
                    if ((polled[i].revents & POLLOUT) && s.sent < (7u << 20)) {
                        const size_t n = std::min(block.size(), (7u << 20) - s.sent);
                        ssize_t sent = ::send(s.fd, block.data(), n, MSG_NOSIGNAL | MSG_DONTWAIT);
                        if (sent > 0) s.sent += static_cast<size_t>(sent);
                    }
                }
            }
        });
        std::this_thread::sleep_for(3s);
        // The bodies alone; then the honest uploads, which the server stores.
        const double unfinished = memory.grownSoFar();
        const auto [refused, slowest] = fixture.honestUploads(1 << 20);
        std::this_thread::sleep_for(2s);
        stop = true;
        load.join();
        memory.report(state);
        state.counters["rss_unfinished_mb"] = unfinished;
        state.counters["honest_refused"] = refused;
        state.counters["honest_ms"] = slowest;
        state.counters["dropped"] = dropped;
        for (Sender& s : senders) ::close(s.fd);
    }
}

// Wrong logins on `connections` connections from `addresses` addresses (127.0.0.2 and on), again and
// again (or `each` times a connection, when not 0), under the e-mail addresses of `known` accounts (of
// the 8) or, with none, each under a new unknown one, while `honest` runs; answers what the honest run answers. With `largeBodies`, each
// login carries a file of 7 MiB besides. The logins are made and sent by a process of their own,
// so that the memory measured is the server's.
template <typename Honest>
auto underWrongLogins(LoadFixture& fixture, int addresses, int known, bool largeBodies, Honest honest, int connections = 64, int each = 0) {
    const int port = fixture.server->port();
    const pid_t attacker = loadFork([&] {
        fixture.noncePrefix = "a";
        const std::string file(7 << 20, 'p');
        std::vector<std::thread> attackers;
        for (int i = 0; i < connections; ++i) {
            attackers.emplace_back([&, i] {
                int fd = -1;
                for (int sent = 0; each == 0 || sent < each; ++sent) {
                    if (fd < 0) fd = loadConnect(port, 2 + i % addresses);
                    bool closes = true;
                    const std::string email = known ? "victim-" + std::to_string(i % known) + "@example.com"
                                                    : "nobody-" + std::to_string(fixture.nonce++) + "@example.com";
                    bool delivered = false;
                    if (largeBodies) {
                        const auto [before, after] = fixture.loginWithFile(email, "wrong-" + std::to_string(i), file.size());
                        delivered = loadSendAll(fd, before) && loadSendAll(fd, file) && loadSendAll(fd, after);
                    } else {
                        delivered = loadSendAll(fd, fixture.login(email, "wrong-" + std::to_string(i)));
                    }
                    const int status = delivered ? loadReadReply(fd, closes) : 0;
                    if (status == 0 || closes) {
                        ::close(fd);
                        fd = -1;
                    }
                    if (status == 0 || status == 503) std::this_thread::sleep_for(100ms);
                }
                while (true) std::this_thread::sleep_for(1s);
            });
        }
        for (auto& thread : attackers) thread.join();
    });
    std::this_thread::sleep_for(1s);
    auto result = honest();
    loadEnd(attacker);
    return result;
}

void BM_Load_WrongLogins(benchmark::State& state) {
    const int addresses = static_cast<int>(state.range(0));
    const int known = state.range(1) != 0 ? 8 : 0;
    for (auto _ : state) {
        LoadFixture fixture;
        LoadMemory memory;
        const auto [refused, slowest] = underWrongLogins(fixture, addresses, known, false, [&] { return fixture.honestLogins(3); });
        memory.report(state);
        state.counters["honest_refused"] = refused;
        state.counters["honest_ms"] = slowest;
    }
}

void BM_Load_SpreadWrongLogins(benchmark::State& state) {
    const int known = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LoadFixture fixture;
        const auto [quietRefused, quiet] = fixture.honestLogins(3);
        LoadMemory memory;
        // A connection of each address; the one known account is guessed four times from each.
        const auto [refused, slowest] =
            underWrongLogins(fixture, kSpreadAddresses, known, false, [&] { return fixture.honestLogins(3); }, kSpreadAddresses, known ? 4 : 0);
        memory.report(state);
        state.counters["honest_refused"] = refused + quietRefused;
        state.counters["honest_ms"] = slowest;
        state.counters["honest_quiet_ms"] = quiet;
    }
}

void BM_Load_LoginsWithLargeBodies(benchmark::State& state) {
    for (auto _ : state) {
        LoadFixture fixture;
        LoadMemory memory;
        const auto [refused, slowest] =
            underWrongLogins(fixture, 8, 0, true, [&] { return fixture.honestUploads(200 * 1000); });
        memory.report(state);
        state.counters["honest_refused"] = refused;
        state.counters["honest_ms"] = slowest;
    }
}

void BM_Load_SpreadStalledUploads(benchmark::State& state) {
    for (auto _ : state) {
        LoadFixture fixture;
        const auto [quietPacedRefused, quietPaced] = fixture.honestUploads(4 << 20, 1, 1 << 20);
        const auto [quietWholeRefused, quietWhole] = fixture.honestUploads(1 << 20, 1);
        LoadMemory memory;
        const int port = fixture.server->port();
        const std::string head = "POST /storage HTTP/1.1\r\nHost: " + fixture.host +
                                 "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(1 << 20) + "\r\n\r\n";
        // Each address stalls 320 KiB of a body of 1 MiB; one refused or dropped comes again.
        const pid_t attacker = loadFork([&] {
            const std::string stalled = head + std::string(320 << 10, 's');
            std::vector<int> fds(kSpreadAddresses, -1);
            while (true) {
                for (int i = 0; i < kSpreadAddresses; ++i) {
                    char buffer[4096];
                    if (fds[i] >= 0) {
                        const ssize_t n = ::recv(fds[i], buffer, sizeof buffer, MSG_DONTWAIT);
                        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
                        ::close(fds[i]);
                    }
                    fds[i] = loadConnect(port, kSpreadFirst + i);
                    if (fds[i] >= 0) loadSendAll(fds[i], stalled);
                }
                std::this_thread::sleep_for(100ms);
            }
        });
        std::this_thread::sleep_for(3s);
        const auto [pacedRefused, paced] = fixture.honestUploads(4 << 20, 10, 1 << 20);
        const auto [wholeRefused, whole] = fixture.honestUploads(1 << 20, 10);
        loadEnd(attacker);
        memory.report(state);
        state.counters["paced_refused"] = pacedRefused + quietPacedRefused;
        state.counters["paced_ms"] = paced;
        state.counters["paced_quiet_ms"] = quietPaced;
        state.counters["whole_refused"] = wholeRefused + quietWholeRefused;
        state.counters["whole_ms"] = whole;
        state.counters["whole_quiet_ms"] = quietWhole;
    }
}

// `count` small requests from 127.0.0.1, each on a connection of its own: how many were answered
// within 10 s, and the slowest.
std::pair<int, double> loadSmallRequests(LoadFixture& fixture, int count) {
    int answered = 0;
    double slowest = 0;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        int fd = loadConnect(fixture.server->port(), 1);
        timeval wait{10, 0};
        if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        bool closes = false;
        const int status = fd >= 0 && loadSendAll(fd, "GET /nothing.xml HTTP/1.1\r\nHost: " + fixture.host + "\r\n\r\n") ? loadReadReply(fd, closes) : 0;
        if (fd >= 0) ::close(fd);
        answered += status != 0;
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return {answered, slowest};
}

void BM_Load_SpreadSlowHeads(benchmark::State& state) {
    for (auto _ : state) {
        LoadFixture fixture;
        const auto [quietAnswered, quiet] = loadSmallRequests(fixture, 100);
        LoadMemory memory;
        const int port = fixture.server->port();
        // 51 connections of each address send a head a byte a second; one dropped is opened again.
        const pid_t attacker = loadFork([&] {
            const std::string head = "GET /nothing.xml HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(4000, 'a');
            struct Slow {
                int fd = -1;
                size_t sent = 0;
            };
            std::vector<Slow> slow(static_cast<size_t>(kSpreadAddresses) * 51);
            while (true) {
                const auto round = Clock::now();
                for (size_t i = 0; i < slow.size(); ++i) {
                    Slow& s = slow[i];
                    char byte;
                    if (s.fd >= 0) {
                        const ssize_t n = ::recv(s.fd, &byte, 1, MSG_DONTWAIT);
                        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ||
                            ::send(s.fd, &head[s.sent++ % head.size()], 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
                            ::close(s.fd);
                            s.fd = -1;
                        }
                    }
                    if (s.fd < 0) {
                        s.fd = loadConnect(port, kSpreadFirst + static_cast<int>(i) % kSpreadAddresses, true);
                        s.sent = 0;
                    }
                }
                std::this_thread::sleep_until(round + 1s);
            }
        });
        std::this_thread::sleep_for(5s);
        const auto [answered, slowest] = loadSmallRequests(fixture, 100);
        loadEnd(attacker);
        memory.report(state);
        state.counters["honest_answered"] = answered;
        state.counters["honest_ms"] = slowest;
        state.counters["honest_quiet_answered"] = quietAnswered;
        state.counters["honest_quiet_ms"] = quiet;
    }
}

// Readers of the 7.5 MiB object from the spread addresses in a process of their own, taking `rate`
// bytes a second each (none at all when 0) for `seconds`; then they close and the orphans are
// watched for ten seconds.
void BM_Load_SpreadSlowReaders(benchmark::State& state) {
    const size_t rate = static_cast<size_t>(state.range(0));
    const int readers = static_cast<int>(state.range(1));
    const auto seconds = std::chrono::seconds(state.range(2));
    for (auto _ : state) {
        LoadFixture fixture;
        fixture.server->state().cloud.putObject("load-object", std::string(7864320, 'o'));
        LoadMemory memory;
        const int port = fixture.server->port();
        const std::string get = "GET /storage/load-object HTTP/1.1\r\nHost: " + fixture.host + "\r\n\r\n";
        int pipe[2];
        if (::pipe(pipe) != 0) state.SkipWithError("no pipe");
        const pid_t load = loadFork([&] {
            std::vector<int> fds;
            for (int i = 0; i < readers; ++i) {
                fds.push_back(loadConnect(port, kSpreadFirst + i % kSpreadAddresses, true));
                loadSendAll(fds.back(), get);
            }
            std::vector<char> buffer(rate ? rate : 1);
            std::vector<size_t> taken(fds.size());
            int dropped = 0;
            const auto start = Clock::now();
            while (Clock::now() - start < seconds) {
                // Each takes what its pace allows by now.
                const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
                for (size_t i = 0; rate && i < fds.size(); ++i) {
                    if (fds[i] < 0) continue;
                    const size_t due = static_cast<size_t>(elapsed * static_cast<double>(rate));
                    if (taken[i] >= due) continue;
                    const ssize_t n = ::recv(fds[i], buffer.data(), std::min(buffer.size(), due - taken[i]), 0);
                    if (n > 0) taken[i] += static_cast<size_t>(n);
                    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                        ::close(fds[i]);
                        fds[i] = -1;
                        ++dropped;
                    }
                }
                std::this_thread::sleep_for(100ms);
            }
            for (int fd : fds)
                if (fd >= 0) ::close(fd);
            [[maybe_unused]] ssize_t written = ::write(pipe[1], &dropped, sizeof dropped);
        });
        int dropped = 0;
        [[maybe_unused]] ssize_t got = ::read(pipe[0], &dropped, sizeof dropped);
        ::close(pipe[0]);
        ::close(pipe[1]);
        loadEnd(load);
        std::this_thread::sleep_for(10s);
        const size_t orphans = loadSockets().orphans;
        memory.report(state);
        state.counters["dropped"] = dropped;
        state.counters["orphans_after_10s"] = static_cast<double>(orphans);
    }
}

void BM_Load_SlowestHonestReader(benchmark::State& state) {
    for (auto _ : state) {
        LoadFixture fixture;
        fixture.server->state().cloud.putObject("load-object", std::string(7864320, 'o'));
        int fd = loadConnect(fixture.server->port(), 1, false, static_cast<int>(state.range(0)));
        loadSendAll(fd, "GET /storage/load-object HTTP/1.1\r\nHost: " + fixture.host + "\r\n\r\n");
        // 4.4 KiB a second, a little at a time, for 125 s.
        const size_t rate = 4506;
        std::vector<char> buffer(rate);
        size_t taken = 0;
        bool served = true;
        const auto start = Clock::now();
        while (served && Clock::now() - start < 125s) {
            const size_t due = static_cast<size_t>(std::chrono::duration<double>(Clock::now() - start).count() * rate);
            while (served && taken < due) {
                const ssize_t n = ::recv(fd, buffer.data(), std::min(buffer.size(), due - taken), 0);
                served = n > 0;
                if (n > 0) taken += static_cast<size_t>(n);
            }
            std::this_thread::sleep_for(250ms);
        }
        ::close(fd);
        state.counters["served"] = served;
        state.counters["read_kb"] = static_cast<double>(taken) / 1000;
    }
}

BENCHMARK(BM_Load_SlowReaders)->Arg(16384)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_UnfinishedBodies)->Iterations(1)->Unit(benchmark::kSecond);
// {addresses, a known e-mail}
BENCHMARK(BM_Load_WrongLogins)->Args({1, 0})->Args({8, 0})->Args({1, 1})->Args({8, 1})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_LoginsWithLargeBodies)->Iterations(1)->Unit(benchmark::kSecond);
// {known accounts guessed}: 0, logins under unknown e-mail addresses.
BENCHMARK(BM_Load_SpreadWrongLogins)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_SpreadStalledUploads)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_SpreadSlowHeads)->Iterations(1)->Unit(benchmark::kSecond);
// {bytes a second, readers, seconds}
BENCHMARK(BM_Load_SpreadSlowReaders)->Args({8192, 200, 20})->Args({0, 40, 45})->Iterations(1)->Unit(benchmark::kSecond);
// {the reader's receive buffer: the system's default when 0}
BENCHMARK(BM_Load_SlowestHonestReader)->Arg(0)->Arg(16384)->Iterations(1)->Unit(benchmark::kSecond);

// Attacks on the servers' own state -------------------------------------------------------------------

// The median of `times`.
double attackMedian(std::vector<double> times) {
    if (times.empty()) return 0;
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Sends `request` on a new connection from 127.0.0.<source> and reads until the server closes: the
// reply's status and its whole text.
std::pair<int, std::string> attackExchange(int port, int source, const std::string& request) {
    int fd = loadConnect(port, source);
    std::string in;
    if (loadSendAll(fd, request)) {
        char buffer[65536];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) in.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return {in.size() > 12 ? std::atoi(in.c_str() + 9) : 0, in};
}

// Sends `request` on a new connection from 127.0.0.<source> and reads its one reply (by its
// Content-Length): its status and its whole text.
std::pair<int, std::string> attackReply(int port, int source, const std::string& request) {
    const int fd = loadConnect(port, source);
    std::string in;
    if (fd >= 0 && loadSendAll(fd, request)) {
        char buffer[65536];
        size_t headEnd = std::string::npos, length = 0;
        for (ssize_t n; (headEnd == std::string::npos || in.size() < headEnd + 4 + length) && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
            in.append(buffer, static_cast<size_t>(n));
            if (headEnd == std::string::npos && (headEnd = in.find("\r\n\r\n")) != std::string::npos) {
                const size_t field = in.find("Content-Length: ");
                length = field != std::string::npos && field < headEnd ? std::stoul(in.substr(field + 16)) : 0;
            }
        }
    }
    if (fd >= 0) ::close(fd);
    return {in.size() > 12 ? std::atoi(in.c_str() + 9) : 0, in};
}

void BM_Load_SpreadGuessesAtOneAccount(benchmark::State& state) {
    for (auto _ : state) {
        LoadFixture fixture;
        // The owner logs in from 127.0.0.1 (his address from then on); one hash's iterations.
        const uint64_t start = fixture.server->state().credentials.iterationsWorked();
        fixture.honestLoginTo("victim-0@example.com", "victim-password");
        const uint64_t perHash = fixture.server->state().credentials.iterationsWorked() - start;
        const auto [quietRefused, quiet] = fixture.honestLoginTo("victim-0@example.com", "victim-password", 3);
        const uint64_t before = fixture.server->state().credentials.iterationsWorked();
        const auto [refused, slowest] = underWrongLogins(fixture, 60, 1, false, [&] {
            auto result = fixture.honestLoginTo("victim-0@example.com", "victim-password", 3);
            // Every guess answered: the hashing has stopped for as long as three hashes take.
            for (uint64_t last = 0; last != fixture.server->state().credentials.iterationsWorked();) {
                last = fixture.server->state().credentials.iterationsWorked();
                std::this_thread::sleep_for(3 * quiet * 1ms);
            }
            return result;
        }, 60, 5);
        const uint64_t hashes = (fixture.server->state().credentials.iterationsWorked() - before) / std::max<uint64_t>(perHash, 1);
        state.counters["checked_guesses"] = static_cast<double>(hashes - std::min<uint64_t>(hashes, 3));
        state.counters["honest_refused"] = refused + quietRefused;
        state.counters["honest_ms"] = slowest;
        state.counters["honest_quiet_ms"] = quiet;
    }
}

void BM_Load_PlazaSpreadGuesses(benchmark::State& state) {
    for (auto _ : state) {
        PlazaServer::Options options;
        options.users = {{100000000001ULL, "plaza@example.com", "plaza-pass", "Pat Plaza"}};
        PlazaServer plaza(options);
        auto login = [&](const std::string& password, int source) {
            const std::string body = "api_key=brainloaf-plaza-key&next=plazaconnect%3A%2F%2Fsuccess&email=plaza%40example.com&pass=" + password;
            return attackExchange(plaza.port(), source,
                                  "POST /login.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: "
                                  "application/x-www-form-urlencoded\r\nContent-Length: " +
                                      std::to_string(body.size()) + "\r\n\r\n" + body)
                .second;
        };
        auto owner = [&](int times) {
            std::vector<double> took;
            int refused = 0;
            for (int i = 0; i < times; ++i) {
                const auto start = Clock::now();
                refused += login("plaza-pass", 1).find("auth_token=") == std::string::npos;
                took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            return std::pair(refused, *std::max_element(took.begin(), took.end()));
        };
        const auto [quietRefused, quiet] = owner(3);
        std::atomic<int> checked{0};
        std::vector<std::thread> guessers;
        for (int t = 0; t < 6; ++t) {
            guessers.emplace_back([&, t] {
                for (int source = 10 + t * 10; source < 20 + t * 10; ++source)
                    for (int i = 0; i < 5; ++i) checked += login("guess-" + std::to_string(i), source).find("Incorrect e-mail") != std::string::npos;
            });
        }
        const auto [refused, slowest] = owner(3);
        for (auto& thread : guessers) thread.join();
        state.counters["checked_guesses"] = checked.load();
        state.counters["honest_refused"] = refused + quietRefused;
        state.counters["honest_ms"] = slowest;
        state.counters["honest_quiet_ms"] = quiet;
    }
}

void BM_Load_Searches(benchmark::State& state) {
    const int seekers = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));  // 0 paced finds, 1 finds at full speed, 2 lobby reads at full speed
    for (auto _ : state) {
        MultiplayerServer server;
        server.start();
        const int port = server.port();
        test::MultiplayerPeer alice(server.serverUrl()), bob(server.serverUrl()), seeker(server.serverUrl());
        alice.login("alice");
        bob.login("bob");
        alice.getGames({test::lobbyAction(1, 0)});
        const uint64_t game = bob.getGames({test::lobbyAction(2, 0)}).games.at(0).gameId;
        // Each seeker's find, with a turn time no other takes, as a request of its own.
        GWMPOptionTables tables;
        GWMPRequestEncoder encoder(tables);
        std::vector<uint8_t> buffer(kGWMPRequestBufferSize);
        std::vector<std::string> finds;
        for (int i = 0; i < seekers; ++i) {
            const uint32_t token = seeker.login("seeker-" + std::to_string(i)).token;
            std::vector<GWMPLobbyAction> actions;
            if (mode != 2) actions.push_back(test::lobbyAction(2, 0, Value::dict({{"turnTimeFilter", Value::array({Value(100000 + i)})}})));
            auto encoded = encoder.getGames({token, 10, std::move(actions)}, buffer);
            const std::string body(reinterpret_cast<const char*>(buffer.data()), encoded.size);
            finds.push_back("POST /mp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body);
        }
        // The honest pair: a lobby read, then a move and an end of turn by whoever is on turn.
        auto honest = [&](int rounds) {
            std::vector<double> lobby, moves;
            for (int i = 0; i < rounds; ++i) {
                auto start = Clock::now();
                alice.getGames();
                lobby.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                test::MultiplayerPeer& mover = i % 2 ? bob : alice;
                start = Clock::now();
                mover.sendMoves(game, {mover.move({1, 2, 3}), mover.endTurn(static_cast<uint8_t>(i % 2), static_cast<uint8_t>(1 - i % 2))});
                moves.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            return std::pair(attackMedian(lobby), attackMedian(moves));
        };
        const auto [lobbyQuiet, movesQuiet] = loadElsewhere([&] { return honest(40); });
        // The seekers, in a process of their own: eight connections, each with one request at a time.
        const pid_t load = loadFork([&] {
            std::vector<std::thread> flood;
            for (int t = 0; t < 8; ++t) {
                flood.emplace_back([&, t] {
                    int fd = -1;
                    // Paced, each account asks once a lobby period (5 s), as its client polls.
                    const auto every = std::chrono::microseconds(5'000'000LL * 8 / seekers);
                    auto next = Clock::now();
                    for (size_t i = static_cast<size_t>(t);; i = (i + 8) % finds.size()) {
                        if (mode == 0) std::this_thread::sleep_until(next += every);
                        if (fd < 0) fd = loadConnect(port, 2 + static_cast<int>(i % 200));
                        bool closes = false;
                        if (!loadSendAll(fd, finds[i]) || loadReadReply(fd, closes) == 0 || closes) {
                            ::close(fd);
                            fd = -1;
                        }
                    }
                });
            }
            for (auto& thread : flood) thread.join();
        }, loadSpareCore());
        std::this_thread::sleep_for(mode == 0 ? 6s : 2s);  // every seeker has sought once
        const size_t handledBefore = server.handledCount("getGames");
        const auto busyStart = Clock::now();
        const auto [lobbyBusy, movesBusy] = loadElsewhere([&] { return honest(40); });
        const double busySeconds = std::chrono::duration<double>(Clock::now() - busyStart).count();
        state.counters["lobby_requests_per_s"] = static_cast<double>(server.handledCount("getGames") - handledBefore) / busySeconds;
        loadEnd(load);
        state.counters["get_games_ms"] = lobbyBusy;
        state.counters["get_games_quiet_ms"] = lobbyQuiet;
        state.counters["get_games_ratio"] = lobbyBusy / std::max(lobbyQuiet, 1e-6);
        state.counters["send_moves_ms"] = movesBusy;
        state.counters["send_moves_quiet_ms"] = movesQuiet;
        state.counters["send_moves_ratio"] = movesBusy / std::max(movesQuiet, 1e-6);
    }
}

// Reads one reply whole into `body` (after its head); its HTTP status, 0 when the connection ended first.
int attackReadBody(int fd, std::string& body, bool& closes) {
    std::string in;
    char buffer[65536];
    for (;;) {
        const size_t headEnd = in.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            std::string head = in.substr(0, headEnd);
            for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const size_t field = head.find("content-length:");
            const size_t length = field == std::string::npos ? 0 : std::stoul(head.substr(field + 15));
            if (in.size() >= headEnd + 4 + length) {
                body = in.substr(headEnd + 4, length);
                closes = head.find("connection: close") != std::string::npos;
                return std::atoi(in.c_str() + 9);
            }
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return 0;
        in.append(buffer, static_cast<size_t>(n));
    }
}

// The CPU time of this process (the server's threads and the honest client's) so far, in seconds.
double guessProcessCpu() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What the guessers heard, in memory shared with their process: the statuses of their answers, and
// those told "unknown token" (4) in each second of the attack.
struct GuessTally {
    std::atomic<uint64_t> statuses[256];
    std::atomic<uint64_t> noAnswer;
    std::atomic<uint64_t> toldWrongBySecond[600];
};

void BM_Load_TokenGuesses(benchmark::State& state) {
    const int addresses = static_cast<int>(state.range(0));
    const int connections = static_cast<int>(state.range(1));
    constexpr int kPlayers = 1000;
    constexpr int kVictimAddresses = 60;
    constexpr auto kAttack = 30s;
    for (auto _ : state) {
        MultiplayerServer server;
        server.start();
        const int port = server.port();
        // The players, logged in from the guessers' own addresses (behind the same NATs: the worst case).
        for (int source = 2; source < 2 + kVictimAddresses; ++source) {
            test::MultiplayerPeer player(server.serverUrl(), source);
            for (int i = source - 2; i < kPlayers; i += kVictimAddresses) player.login("player-" + std::to_string(i));
        }
        // The honest pair, at an address no guesser has: a lobby read, then a move and an end of turn.
        test::MultiplayerPeer alice(server.serverUrl()), bob(server.serverUrl());
        alice.login("alice");
        bob.login("bob");
        alice.getGames({test::lobbyAction(1, 0)});
        const uint64_t game = bob.getGames({test::lobbyAction(2, 0)}).games.at(0).gameId;
        auto honest = [&](int rounds) {
            std::vector<double> lobby, moves;
            for (int i = 0; i < rounds; ++i) {
                auto start = Clock::now();
                alice.getGames();
                lobby.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                test::MultiplayerPeer& mover = i % 2 ? bob : alice;
                start = Clock::now();
                mover.sendMoves(game, {mover.move({1, 2, 3}), mover.endTurn(static_cast<uint8_t>(i % 2), static_cast<uint8_t>(1 - i % 2))});
                moves.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            return std::pair(attackMedian(lobby), attackMedian(moves));
        };
        const auto [lobbyQuiet, movesQuiet] = loadElsewhere([&] { return honest(100); });

        auto* tally = static_cast<GuessTally*>(::mmap(nullptr, sizeof(GuessTally), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        new (tally) GuessTally{};
        // The guessing connections, each at full speed with one request at a time, from its share of the
        // addresses in turn (or, when they outnumber the addresses, several from each).
        const auto attackStart = Clock::now();
        const double cpuBefore = guessProcessCpu();
        const pid_t load = loadFork([&] {
            std::vector<std::thread> guessers;
            for (int t = 0; t < connections; ++t) {
                guessers.emplace_back([&, t] {
                    GWMPOptionTables tables;
                    GWMPRequestEncoder encoder(tables);
                    std::vector<uint8_t> buffer(kGWMPRequestBufferSize);
                    std::vector<int> sources;
                    for (int a = t % addresses; a < addresses; a += connections) sources.push_back(2 + a);
                    std::vector<int> fds(sources.size(), -1);
                    uint64_t x = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(t + 1);
                    for (size_t turn = 0;; turn = (turn + 1) % fds.size()) {
                        const int source = sources[turn];
                        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                        auto encoded = encoder.getGames({static_cast<uint32_t>(x >> 16), 10, {}}, buffer);
                        const std::string body(reinterpret_cast<const char*>(buffer.data()), encoded.size);
                        const std::string request = "POST /mp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                                    std::to_string(body.size()) + "\r\n\r\n" + body;
                        int& fd = fds[turn];
                        std::string reply;
                        bool closes = false;
                        // A connection kept while the others took their turns may have been closed as idle:
                        // it is opened again once.
                        for (int attempt = 0; attempt < 2 && reply.size() < 5; ++attempt) {
                            if (fd < 0) fd = loadConnect(port, source);
                            if (fd >= 0 && (!loadSendAll(fd, request) || attackReadBody(fd, reply, closes) != 200)) {
                                ::close(fd);
                                fd = -1;
                            }
                        }
                        if (reply.size() < 5) {
                            ++tally->noAnswer;
                        } else {
                            const auto status = static_cast<uint8_t>(reply[0]);
                            ++tally->statuses[status];
                            const auto second = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - attackStart).count();
                            if (status == 4 && second >= 0 && second < 600) ++tally->toldWrongBySecond[second];
                        }
                        if (fd >= 0 && (closes || reply.size() < 5)) {
                            ::close(fd);
                            fd = -1;
                        }
                    }
                });
            }
            for (auto& thread : guessers) thread.join();
        }, loadSpareCore());
        std::this_thread::sleep_for(5s);  // every connection has guessed
        const auto [lobbyBusy, movesBusy] = loadElsewhere([&] { return honest(100); });
        std::this_thread::sleep_until(attackStart + kAttack);
        state.counters["server_cores_busy"] = (guessProcessCpu() - cpuBefore) / std::chrono::duration<double>(Clock::now() - attackStart).count();
        loadEnd(load);
        const double seconds = std::chrono::duration<double>(kAttack).count();
        uint64_t answered = 0, peak = 0;
        for (const auto& count : tally->statuses) answered += count.load();
        for (int second = 0; second < static_cast<int>(seconds); ++second) peak = std::max<uint64_t>(peak, tally->toldWrongBySecond[second]);
        state.counters["guesses_per_s"] = static_cast<double>(answered) / seconds;
        state.counters["told_wrong_per_s"] = static_cast<double>(tally->statuses[4].load()) / seconds;
        state.counters["told_wrong_peak_per_s"] = static_cast<double>(peak);
        state.counters["refused_unchecked_per_s"] = static_cast<double>(tally->statuses[2].load()) / seconds;
        state.counters["sessions_taken"] = static_cast<double>(tally->statuses[0].load());
        state.counters["unanswered"] = static_cast<double>(tally->noAnswer.load());
        state.counters["get_games_ms"] = lobbyBusy;
        state.counters["get_games_quiet_ms"] = lobbyQuiet;
        state.counters["get_games_ratio"] = lobbyBusy / std::max(lobbyQuiet, 1e-6);
        state.counters["send_moves_ms"] = movesBusy;
        state.counters["send_moves_quiet_ms"] = movesQuiet;
        state.counters["send_moves_ratio"] = movesBusy / std::max(movesQuiet, 1e-6);
        ::munmap(tally, sizeof(GuessTally));
    }
}

void BM_Load_MarqueeLongPaths(benchmark::State& state) {
    for (auto _ : state) {
        MarqueeServer marquee;
        marquee.start();
        const std::string request = "GET /services/" + std::string(60 * 1000, 'a') + "/?publisher=none HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        ::malloc_trim(0);
        const size_t before = loadResident();
        std::vector<std::thread> clients;
        for (int t = 0; t < 8; ++t) {
            clients.emplace_back([&, t] {
                int fd = -1;
                for (int i = 0; i < 5000 / 8; ++i) {
                    if (fd < 0) fd = loadConnect(marquee.port(), 2 + t);
                    bool closes = false;
                    if (!loadSendAll(fd, request) || loadReadReply(fd, closes) == 0 || closes) {
                        ::close(fd);
                        fd = -1;
                    }
                }
                if (fd >= 0) ::close(fd);
            });
        }
        for (auto& thread : clients) thread.join();
        ::malloc_trim(0);
        state.counters["rss_growth_mb"] = (static_cast<double>(loadResident()) - static_cast<double>(before)) / (1 << 20);
        state.counters["requests_kept"] = static_cast<double>(marquee.requestPaths().size());
    }
}

void BM_Load_PlazaLargeRequests(benchmark::State& state) {
    for (auto _ : state) {
        PlazaServer plaza(PlazaServer::Options{});
        const std::string session = plaza.openSession(100000000001ULL);
        const std::string megabytes(static_cast<size_t>(state.range(0)) << 10, 'x');
        ::malloc_trim(0);
        const size_t before = loadResident();
        for (int i = 0; i < 40; ++i) {
            for (const std::string& form : {"ext_perm=" + megabytes + "&session_key=" + session,
                                            "publish=1&attachment=" + std::to_string(i) + megabytes + "&session_key=" + session}) {
                const char* path = form.rfind("ext_perm", 0) == 0 ? "/connect/prompt_permission.php" : "/connect/prompt_feed.php";
                attackExchange(plaza.port(), 2 + i % 8,
                               std::string("POST ") + path +
                                   " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                   "Content-Length: " +
                                   std::to_string(form.size()) + "\r\n\r\n" + form);
            }
        }
        ::malloc_trim(0);
        state.counters["rss_growth_mb"] = (static_cast<double>(loadResident()) - static_cast<double>(before)) / (1 << 20);
        state.counters["stories_kept"] = static_cast<double>(plaza.stories().size());
        const struct mallinfo2 heap = ::mallinfo2();
        state.counters["heap_in_use_mb"] = static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20);
    }
}

// The owner of a Gameweave account under a lockout attack, at a new device's address (127.0.0.250):
// sixty addresses guess his password at full speed and ask for reset links for his address now and
// then. His right password waits there; he asks for a link on the page password_resets, follows the
// newest link in his mail, sets a new password from there and logs in. `owner_kept_out` (1 when his
// first login waited), `owner_in` (1 when the last one got in), `owner_back_s` (from his first login to
// his last), `links_mailed`, `checked_guesses` (hashes worked meanwhile).
void BM_Load_LockedOutOwner(benchmark::State& state) {
    for (auto _ : state) {
        LoadFixture fixture;
        const int port = fixture.server->port();
        const uint64_t perHash = static_cast<uint64_t>(fixture.server->state().credentials.iterations());
        const std::string ask = "email=victim-0%40example.com";
        auto askLink = [&](int source) {
            return attackExchange(port, source,
                                  "POST /password_resets HTTP/1.1\r\nHost: " + fixture.host +
                                      "\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                      std::to_string(ask.size()) + "\r\n\r\n" + ask)
                .first;
        };
        const uint64_t before = fixture.server->state().credentials.iterationsWorked();
        const pid_t attacker = loadFork([&] {
            fixture.noncePrefix = "a";
            std::vector<std::thread> guessers;
            for (int t = 0; t < 60; ++t) {
                guessers.emplace_back([&, t] {
                    for (int i = 0;; ++i) {
                        if (i % 20 == 19) {
                            askLink(kSpreadFirst + t);
                            continue;
                        }
                        const int fd = loadConnect(port, kSpreadFirst + t);
                        bool closes = false;
                        if (fd >= 0 && loadSendAll(fd, fixture.login("victim-0@example.com", "guess-" + std::to_string(t) + "-" + std::to_string(i))))
                            loadReadReply(fd, closes);
                        if (fd >= 0) ::close(fd);
                    }
                });
            }
            for (auto& thread : guessers) thread.join();
        }, loadSpareCore());
        std::this_thread::sleep_for(3s);
        const auto [keptOut, back, in] = loadElsewhere([&] {
            const auto start = Clock::now();
            auto owner = [&](const std::string& password) {
                return attackReply(port, 250, fixture.login("victim-0@example.com", password)).second;
            };
            const bool waited = owner("victim-password").find("Too many wrong passwords") != std::string::npos;
            askLink(250);
            const auto mail = fixture.server->state().database.queryRow(
                "SELECT body FROM mail_outbox WHERE address = 'victim-0@example.com' ORDER BY id DESC LIMIT 1");
            const std::string body = mail ? ServerDatabase::textAt(*mail, 0) : std::string();
            const size_t at = body.find("/password_resets/");
            const std::string link = at == std::string::npos ? std::string() : body.substr(at, body.find('\n', at) - at);
            const std::string form = "password=owner-pass-2&password_confirmation=owner-pass-2";
            attackExchange(port, 250,
                           "POST " + link + " HTTP/1.1\r\nHost: " + fixture.host +
                               "\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                               std::to_string(form.size()) + "\r\n\r\n" + form);
            const bool gotIn = owner("owner-pass-2").rfind("HTTP/1.1 200 ", 0) == 0;
            return std::tuple(waited, std::chrono::duration<double>(Clock::now() - start).count(), gotIn);
        });
        loadEnd(attacker);
        state.counters["owner_kept_out"] = keptOut;
        state.counters["owner_in"] = in;
        state.counters["owner_back_s"] = back;
        state.counters["links_mailed"] = static_cast<double>(ServerDatabase::integerAt(
            *fixture.server->state().database.queryRow("SELECT COUNT(*) FROM mail_outbox WHERE address = 'victim-0@example.com'"), 0));
        state.counters["checked_guesses"] = static_cast<double>((fixture.server->state().credentials.iterationsWorked() - before) / perHash);
    }
}

// Two accounts add a Twitter credential again and again, back to back (each add hashes its password),
// while an honest player reads his own record 200 times, each on a connection of its own, from a core
// the server was not given. `honest_ms` and `honest_quiet_ms` are the medians with and without the
// adds, `honest_ratio` the two, `adds_per_s` the credentials added from the adds' start to their end.
void BM_Load_CredentialAdds(benchmark::State& state) {
    for (auto _ : state) {
        LoadFixture fixture;
        const int port = fixture.server->port();
        const TokenRecord honest = fixture.player("Reader");
        const std::vector<TokenRecord> adders = {fixture.player("Adder 1"), fixture.player("Adder 2")};
        auto reads = [&] {
            std::vector<double> took;
            for (int i = 0; i < 200; ++i) {
                const auto start = Clock::now();
                const int status = attackReply(port, 1, fixture.signedRequest("GET", "users/@me/", {}, honest)).first;
                if (status == 200) took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            return attackMedian(took);
        };
        const double quiet = loadElsewhere(reads);
        const auto countAdds = [&] {
            int64_t adds = 0;
            for (const auto& request : fixture.server->requests()) adds += request.path == "users_credentials.xml" && request.status == 200;
            return adds;
        };
        const auto addsStart = Clock::now();
        const pid_t load = loadFork([&] {
            fixture.noncePrefix = "a";
            std::vector<std::thread> threads;
            for (size_t k = 0; k < adders.size(); ++k) {
                threads.emplace_back([&, k] {
                    int fd = -1;
                    for (int i = 0;; ++i) {
                        FormParameters add;
                        add.add("credential_type", "twitter");
                        add.add("credential[username]", "adder-" + std::to_string(k) + "-" + std::to_string(i));
                        add.add("credential[password]", "twitter-password");
                        if (fd < 0) fd = loadConnect(port, kSpreadFirst + static_cast<int>(k));
                        bool closes = false;
                        if (!loadSendAll(fd, fixture.signedRequest("POST", "users_credentials.xml", add, adders[k])) || loadReadReply(fd, closes) == 0 || closes) {
                            ::close(fd);
                            fd = -1;
                        }
                    }
                });
            }
            for (auto& thread : threads) thread.join();
        }, loadSpareCore());
        std::this_thread::sleep_for(2s);
        const double busy = loadElsewhere(reads);
        const int64_t adds = countAdds();
        const double addsSeconds = std::chrono::duration<double>(Clock::now() - addsStart).count();
        loadEnd(load);

        state.counters["honest_ms"] = busy;
        state.counters["honest_quiet_ms"] = quiet;
        state.counters["honest_ratio"] = busy / std::max(quiet, 1e-6);
        state.counters["adds_per_s"] = static_cast<double>(adds) / addsSeconds;
    }
}

// `state.range(0)` accounts log in to themselves with their right passwords back to back, each from an
// address of its own that it logged in from before, at the server's PBKDF2 cost, while an honest
// player logs in to his account three times from a core the server was not given. `honest_ms` the slowest of his logins, `honest_quiet_ms`
// without the load, `honest_ratio` the two, `logins_per_s` the accounts' logins answered meanwhile.
void BM_Load_RightLogins(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LoadFixture fixture;
        const int port = fixture.server->port();
        // Their passwords hashed once (one salt for all of them: the same work at each login).
        ServerState& server = fixture.server->state();
        const int iterations = server.credentials.iterations();
        const std::string hash = CredentialStore::hash("free-password", "free-salt", iterations);
        for (int i = 0; i < accounts; ++i) {
            const auto added = server.credentials.add(server.users.create("Free " + std::to_string(i)).id, "http_basic",
                                                      "free-" + std::to_string(i) + "@example.com", "");
            server.database.execute("UPDATE credentials SET salt = 'free-salt', iterations = ?, password_hash = ? WHERE id = ?",
                                    {int64_t{iterations}, hash, added->id});
            // Each has logged in from its address before.
            server.logins.succeeded("http_basic:free-" + std::to_string(i) + "@example.com", "127.0.0." + std::to_string(kSpreadFirst + i % kSpreadAddresses));
        }
        auto honest = [&] {
            std::vector<double> took;
            int refused = 0;
            for (int i = 0; i < 3; ++i) {
                const auto start = Clock::now();
                refused += attackReply(port, 1, fixture.login("honest@example.com", "right-password")).first != 200;
                took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            return std::pair(refused, *std::max_element(took.begin(), took.end()));
        };
        const auto [quietRefused, quiet] = loadElsewhere(honest);
        const size_t answeredBefore = fixture.server->requestCount();
        const pid_t load = loadFork([&] {
            fixture.noncePrefix = "a";
            std::vector<std::thread> threads;
            for (int i = 0; i < accounts; ++i) {
                threads.emplace_back([&, i] {
                    int fd = -1;
                    while (true) {
                        if (fd < 0) fd = loadConnect(port, kSpreadFirst + i % kSpreadAddresses);
                        bool closes = false;
                        if (!loadSendAll(fd, fixture.login("free-" + std::to_string(i) + "@example.com", "free-password")) ||
                            loadReadReply(fd, closes) == 0 || closes) {
                            ::close(fd);
                            fd = -1;
                        }
                    }
                });
            }
            for (auto& thread : threads) thread.join();
        }, loadSpareCore());
        // Every account has logged in a few times.
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(3 * quiet * accounts / 2)) + 2s);
        const size_t answeredStart = fixture.server->requestCount();
        const auto busyStart = Clock::now();
        const auto [refused, busy] = loadElsewhere(honest);
        const double busySeconds = std::chrono::duration<double>(Clock::now() - busyStart).count();
        const size_t answeredEnd = fixture.server->requestCount();
        loadEnd(load);
        state.counters["honest_ms"] = busy;
        state.counters["honest_quiet_ms"] = quiet;
        state.counters["honest_ratio"] = busy / std::max(quiet, 1e-6);
        state.counters["honest_refused"] = refused + quietRefused;
        state.counters["logins_per_s"] = static_cast<double>(answeredEnd - answeredStart) / busySeconds;
        state.counters["logins_before_honest"] = static_cast<double>(answeredStart - answeredBefore);
    }
}

// A reader of a 4 MiB stored object, reading slowly, while the object is replaced by another of the
// same length after its first 128 KiB, four times: `torn` counts replies that came whole (200, the
// full length) holding bytes of both versions, `cut_short` those that ended early, `whole` those that
// came whole of one version.
void BM_Load_TornDownload(benchmark::State& state) {
    for (auto _ : state) {
        LoadFixture fixture;
        const size_t length = 4 << 20;
        int torn = 0, cutShort = 0, whole = 0;
        for (int i = 0; i < 4; ++i) {
            fixture.server->state().cloud.putObject("load-object", std::string(length, 'o'));
            const int fd = loadConnect(fixture.server->port(), 2 + i, false, 16384);
            loadSendAll(fd, "GET /storage/load-object HTTP/1.1\r\nHost: " + fixture.host + "\r\n\r\n");
            std::string got;
            char buffer[16384];
            bool replaced = false;
            size_t headEnd = std::string::npos;
            for (ssize_t n; (headEnd == std::string::npos || got.size() < headEnd + 4 + length) && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
                got.append(buffer, static_cast<size_t>(n));
                if (headEnd == std::string::npos) headEnd = got.find("\r\n\r\n");
                if (!replaced && got.size() > (128u << 10)) {
                    fixture.server->state().cloud.putObject("load-object", std::string(length, 'n'));
                    replaced = true;
                }
                std::this_thread::sleep_for(1ms);
            }
            ::close(fd);
            const std::string body = headEnd == std::string::npos ? std::string() : got.substr(headEnd + 4);
            const bool both = body.find('o') != std::string::npos && body.find('n') != std::string::npos;
            if (body.size() < length) ++cutShort;
            else if (both) ++torn;
            else ++whole;
        }
        state.counters["torn"] = torn;
        state.counters["cut_short"] = cutShort;
        state.counters["whole"] = whole;
    }
}

BENCHMARK(BM_Load_SpreadGuessesAtOneAccount)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_PlazaSpreadGuesses)->Iterations(1)->Unit(benchmark::kSecond);
// {seeking accounts, 0 paced finds | 1 finds at full speed | 2 lobby reads at full speed (no search)}
BENCHMARK(BM_Load_Searches)->Args({1500, 0})->Args({1500, 1})->Args({1500, 2})->Iterations(1)->Unit(benchmark::kSecond);
// {guessing addresses, connections}
BENCHMARK(BM_Load_TokenGuesses)->Args({60, 60})->Args({60, 1200})->Args({60, 6000})->Args({1000, 60})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_MarqueeLongPaths)->Iterations(1)->Unit(benchmark::kSecond);
// {KiB a request}
BENCHMARK(BM_Load_PlazaLargeRequests)->Arg(4096)->Arg(250)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_LockedOutOwner)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_CredentialAdds)->Iterations(1)->Unit(benchmark::kSecond);
// {accounts}
BENCHMARK(BM_Load_RightLogins)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_TornDownload)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace gw::server
