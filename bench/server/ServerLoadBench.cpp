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
// Counters: `rss_growth_mb` (the peak of the resident memory over what it was before the load;
// `rss_unfinished_mb` that of the unfinished bodies alone, before the honest uploads are stored),
// `rss_end_mb` (over it at the load's end, the load still connected), `honest_ms` (the slowest
// honest request), `honest_refused` (honest requests not answered 2xx), `dropped` (load connections
// the server closed). Absolute figures: compare runs of the same machine, before and after a change.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/OAuthVerifier.h"

namespace gw::server {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kLoadKey = "load-key";
constexpr const char* kLoadSecret = "load-secret";

// The resident memory of this process, in bytes.
size_t loadResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
    return 0;
}

// Samples the resident memory until stopped; remembers its peak.
class LoadMemory {
public:
    LoadMemory() : mBase((malloc_trim(0), loadResident())), mPeak(mBase) {
        mThread = std::thread([this] {
            while (!mStop) {
                mPeak = std::max(mPeak.load(), loadResident());
                std::this_thread::sleep_for(10ms);
            }
        });
    }
    ~LoadMemory() { stop(); }
    void stop() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
    }
    // The growth of the peak so far, in MB.
    double grownSoFar() const { return static_cast<double>(mPeak.load() - mBase) / 1e6; }
    void report(benchmark::State& state) {
        const size_t now = loadResident();
        stop();
        state.counters["rss_base_mb"] = static_cast<double>(mBase) / 1e6;
        state.counters["rss_growth_mb"] = static_cast<double>(mPeak.load() - mBase) / 1e6;
        state.counters["rss_end_mb"] = (static_cast<double>(now) - static_cast<double>(mBase)) / 1e6;
    }

private:
    size_t mBase;
    std::atomic<size_t> mPeak;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// A connection to the server from 127.0.0.<source>, blocking unless `nonBlocking`.
int loadConnect(int port, int source, bool nonBlocking = false, int receiveBuffer = 0) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(0x7F000000u | static_cast<uint32_t>(source));
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    timeval wait{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (nonBlocking) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

bool loadSendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Reads one reply (its head and a body of its Content-Length); its status, 0 when the connection
// ended first. `closes` tells whether the reply said it closes the connection.
int loadReadReply(int fd, bool& closes) {
    std::string in;
    size_t headEnd = std::string::npos;
    char buffer[65536];
    while (true) {
        if (headEnd == std::string::npos) headEnd = in.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            std::string head = in.substr(0, headEnd);
            for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const size_t field = head.find("content-length:");
            const size_t length = field == std::string::npos ? 0 : std::stoul(head.substr(field + 15));
            if (in.size() >= headEnd + 4 + length) {
                closes = head.find("connection: close") != std::string::npos;
                return in.size() > 12 ? std::atoi(in.c_str() + 9) : 0;
            }
        }
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return 0;
        in.append(buffer, static_cast<size_t>(n));
    }
}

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

    // Uploads `size` bytes ten times from 127.0.0.1, head then body; answers how many were not taken
    // and the slowest time.
    std::pair<int, double> honestUploads(size_t size) {
        int refused = 0;
        double slowest = 0;
        for (int i = 0; i < 10; ++i) {
            const auto [head, body] = upload("honest-" + std::to_string(i), size);
            const auto start = Clock::now();
            int fd = loadConnect(server->port(), 1);
            bool closes = false;
            const bool sent = loadSendAll(fd, head) && (std::this_thread::sleep_for(20ms), loadSendAll(fd, body));
            const int status = sent ? loadReadReply(fd, closes) : 0;
            ::close(fd);
            refused += status / 100 != 2;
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

// Wrong logins from `addresses` addresses (127.0.0.2 and on) on 64 connections, again and again,
// under known e-mail addresses or each under a new unknown one, while `honest` runs; answers what the
// honest run answers. With `largeBodies`, each login carries a file of 7 MiB besides. The logins are
// made and sent by a process of their own, so that the memory measured is the server's.
template <typename Honest>
auto underWrongLogins(LoadFixture& fixture, int addresses, bool known, bool largeBodies, Honest honest) {
    const int port = fixture.server->port();
    const pid_t attacker = ::fork();
    if (attacker == 0) {
        // Only this thread runs here: the server's threads stayed with the parent.
        fixture.noncePrefix = "a";
        const std::string file(7 << 20, 'p');
        std::vector<std::thread> attackers;
        for (int i = 0; i < 64; ++i) {
            attackers.emplace_back([&, i] {
                int fd = -1;
                while (true) {
                    if (fd < 0) fd = loadConnect(port, 2 + i % addresses);
                    bool closes = true;
                    const std::string email = known ? "victim-" + std::to_string(i % 8) + "@example.com"
                                                    : "nobody-" + std::to_string(fixture.nonce.load()) + "@example.com";
                    bool sent = false;
                    if (largeBodies) {
                        const auto [before, after] = fixture.loginWithFile(email, "wrong-" + std::to_string(i), file.size());
                        sent = loadSendAll(fd, before) && loadSendAll(fd, file) && loadSendAll(fd, after);
                    } else {
                        sent = loadSendAll(fd, fixture.login(email, "wrong-" + std::to_string(i)));
                    }
                    const int status = sent ? loadReadReply(fd, closes) : 0;
                    if (status == 0 || closes) {
                        ::close(fd);
                        fd = -1;
                    }
                    if (status == 0 || status == 503) std::this_thread::sleep_for(100ms);
                }
            });
        }
        for (auto& thread : attackers) thread.join();
        ::_exit(0);
    }
    std::this_thread::sleep_for(1s);
    auto result = honest();
    ::kill(attacker, SIGKILL);
    ::waitpid(attacker, nullptr, 0);
    return result;
}

void BM_Load_WrongLogins(benchmark::State& state) {
    const int addresses = static_cast<int>(state.range(0));
    const bool known = state.range(1) != 0;
    for (auto _ : state) {
        LoadFixture fixture;
        LoadMemory memory;
        const auto [refused, slowest] = underWrongLogins(fixture, addresses, known, false, [&] {
            int refusedLogins = 0;
            double slowestLogin = 0;
            for (int i = 0; i < 3; ++i) {
                const auto start = Clock::now();
                int fd = loadConnect(fixture.server->port(), 1);
                bool closes = false;
                const int status = loadSendAll(fd, fixture.login("honest@example.com", "right-password")) ? loadReadReply(fd, closes) : 0;
                ::close(fd);
                refusedLogins += status != 200;
                slowestLogin = std::max(slowestLogin, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            return std::make_pair(refusedLogins, slowestLogin);
        });
        memory.report(state);
        state.counters["honest_refused"] = refused;
        state.counters["honest_ms"] = slowest;
    }
}

void BM_Load_LoginsWithLargeBodies(benchmark::State& state) {
    for (auto _ : state) {
        LoadFixture fixture;
        LoadMemory memory;
        const auto [refused, slowest] =
            underWrongLogins(fixture, 8, false, true, [&] { return fixture.honestUploads(200 * 1000); });
        memory.report(state);
        state.counters["honest_refused"] = refused;
        state.counters["honest_ms"] = slowest;
    }
}

BENCHMARK(BM_Load_SlowReaders)->Arg(16384)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_UnfinishedBodies)->Iterations(1)->Unit(benchmark::kSecond);
// {addresses, a known e-mail}
BENCHMARK(BM_Load_WrongLogins)->Args({1, 0})->Args({8, 0})->Args({1, 1})->Args({8, 1})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_LoginsWithLargeBodies)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace gw::server
