// The Gameweave server's logins under floods from many loopback addresses: guesses at one account
// from a hundred addresses share one turn of the hashing threads, however their forms are written, so
// an honest login to another account, and one of that account's owner from an address he logged in
// from before, wait for little of it; so does one among forty accounts that log in with their right
// passwords again and again; logins under accounts nobody has are never hashed; logins whose clients
// left while they waited are neither worked nor counted against the account; guesses at one account
// spread over sixty addresses are checked one at a time, exactly as many as the account's bound lets
// through, then one at the end of each wait, while its owner still logs in. The flood runs in real
// time: a login's time is compared with its own time without it.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/gameweave/GameweaveServer.h"
#include "server/store/LoginThrottle.h"
#include "tests/server/gameweave/ServerTestSupport.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/RawHttpClient.h"

namespace gw::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kTurnsBound{static_cast<int>(kRealTimeBound)};

// Whether `text` holds a whole reply (a head with a Content-Length, and that much body).
bool loginTurnsWholeReply(const std::string& text) {
    const size_t head = text.find("\r\n\r\n");
    const size_t field = text.find("Content-Length: ");
    return head != std::string::npos && field != std::string::npos && field < head &&
           text.size() >= head + 4 + std::stoul(text.substr(field + 16));
}

// Clients of many addresses, each sending its requests one after the other on a connection of its
// own (the next once the last is answered), on a thread of their own.
class GuessFlood {
public:
    GuessFlood(int port, std::vector<std::vector<std::string>> requestsBySource, int firstSource) {
        for (size_t i = 0; i < requestsBySource.size(); ++i) {
            mLeft += requestsBySource[i].size();
            mMembers.push_back({connectToLoopback(port, firstSource + static_cast<int>(i)), std::move(requestsBySource[i]), 0, {}});
        }
        mThread = std::thread([this] { run(); });
    }
    ~GuessFlood() {
        mStop = true;
        mThread.join();
        for (Member& m : mMembers) ::close(m.fd);
    }
    // Requests answered so far, and those still to answer.
    size_t answered() const { return mAnswered; }
    size_t left() const { return mLeft; }

private:
    struct Member {
        int fd;
        std::vector<std::string> requests;
        size_t next = 0;
        std::string reply;
    };
    void run() {
        for (Member& m : mMembers) send(m);
        std::vector<pollfd> polled;
        while (!mStop && mLeft > 0) {
            polled.clear();
            for (Member& m : mMembers) polled.push_back({m.fd, POLLIN, 0});
            if (::poll(polled.data(), polled.size(), 50) <= 0) continue;
            for (size_t i = 0; i < mMembers.size(); ++i) {
                Member& m = mMembers[i];
                if (!(polled[i].revents & (POLLIN | POLLHUP | POLLERR)) || m.next > m.requests.size()) continue;
                char buffer[16384];
                const ssize_t n = ::recv(m.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n <= 0) {
                    mLeft -= m.requests.size() - std::min(m.next, m.requests.size());
                    m.next = m.requests.size() + 1;  // ended
                    continue;
                }
                m.reply.append(buffer, static_cast<size_t>(n));
                if (!loginTurnsWholeReply(m.reply)) continue;
                m.reply.clear();
                ++mAnswered;
                --mLeft;
                send(m);
            }
        }
    }
    static void send(Member& m) {
        if (m.next < m.requests.size()) {
            const std::string& request = m.requests[m.next];
            ::send(m.fd, request.data(), request.size(), MSG_NOSIGNAL);
        }
        ++m.next;
    }

    std::vector<Member> mMembers;
    std::atomic<size_t> mAnswered{0}, mLeft{0};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

class LoginTurnsTest : public ::testing::Test {
protected:
    // A server of `iterations` PBKDF2 iterations a hash and `costlyWorkers` hashing threads, every
    // bound in time long; pat and sam have accounts.
    void serve(int iterations, size_t costlyWorkers) {
        server::GameweaveServer::Options options;
        options.consumers = {{kKey, kSecret}};
        options.passwordIterations = iterations;
        options.guard = loopbackGuard([&](server::HttpGuardOptions& g) { g.costlyWorkers = costlyWorkers; });
        options.clock = [this] { return static_cast<int64_t>(std::time(nullptr)) + clockOffset.load(); };
        server = std::make_unique<server::GameweaveServer>(options);
        server->start();
        host = "127.0.0.1:" + std::to_string(server->port());
        ASSERT_TRUE(server->state().credentials.add(server->state().users.create("Pat").id, "http_basic", "pat@example.com", "pat-pass"));
        ASSERT_TRUE(server->state().credentials.add(server->state().users.create("Sam").id, "http_basic", "sam@example.com", "sam-pass"));
    }
    std::string login(const std::string& email, const std::string& password) {
        server::FormParameters params;
        params.add("udid", "turns-device");
        params.add("credential_type", "http_basic");
        params.add("credential[email]", email);
        params.add("credential[password]", password);
        return signedRawPost(host, "session.xml", params, kKey, kSecret);
    }
    // Logs in from 127.0.0.<source>: the status, and the time it took.
    std::pair<int, std::chrono::duration<double>> timedLogin(const std::string& email, const std::string& password, int source) {
        const auto start = Clock::now();
        RawHttpClient client(server->port(), source);
        client.send(login(email, password));
        const std::string got = client.receive(loginTurnsWholeReply, kTurnsBound);
        return {got.size() > 12 ? std::atoi(got.c_str() + 9) : 0, Clock::now() - start};
    }

    // Hashes worked since `before` (a count of iterations), at `iterations` each.
    uint64_t hashesSince(uint64_t before, uint64_t iterations) const {
        return (server->state().credentials.iterationsWorked() - before) / iterations;
    }
    // Sends every request of `requestsBySource` (127.0.0.<firstSource> on) and waits for every answer.
    void flood(std::vector<std::vector<std::string>> requestsBySource, int firstSource) {
        size_t all = 0;
        for (const auto& requests : requestsBySource) all += requests.size();
        GuessFlood flood(server->port(), std::move(requestsBySource), firstSource);
        const auto start = Clock::now();
        while (flood.left() > 0 && Clock::now() - start < kTurnsBound) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(flood.answered(), all);
    }

    static constexpr const char* kKey = "turns-key";
    static constexpr const char* kSecret = "turns-secret";
    std::unique_ptr<server::GameweaveServer> server;
    std::string host;
    std::atomic<int64_t> clockOffset{0};  // the server's clock runs this far ahead of the system's
};

TEST_F(LoginTurnsTest, AnHonestLoginWaitsForLittleOfAFloodOfGuessesFromManyAddresses) {
    // A hash takes some milliseconds; two threads hash.
    serve(40000, 2);
    // Without the flood: pat logs in from 127.0.0.1 (which makes it his address), sam from 127.0.0.2.
    std::vector<double> quiet;
    for (int i = 0; i < 3; ++i) {
        for (const auto& [email, password, source] : {std::tuple("pat@example.com", "pat-pass", 1), std::tuple("sam@example.com", "sam-pass", 2)}) {
            const auto [status, took] = timedLogin(email, password, source);
            EXPECT_EQ(status, 200);
            quiet.push_back(took.count());
        }
    }
    std::sort(quiet.begin(), quiet.end());
    const double bound = 10 * quiet[quiet.size() / 2];
    // A hundred addresses guess pat's password, four times each (never enough to be made to wait at
    // one address), one after the other: as the probes sent them. The first guesses at the account are
    // worked, those past its bound answered at once.
    std::vector<std::vector<std::string>> guesses(100);
    for (size_t source = 0; source < guesses.size(); ++source)
        for (int i = 0; i < 4; ++i) guesses[source].push_back(login("pat@example.com", "guess-" + std::to_string(i)));
    GuessFlood flood(server->port(), std::move(guesses), 10);
    const auto start = Clock::now();
    while (flood.answered() < 10 && Clock::now() - start < kTurnsBound) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const size_t answeredBefore = flood.answered();
    // sam from an address of his own, and pat from his: each waits for one guess at most, not for one
    // of each address.
    for (int i = 0; i < 3; ++i) {
        for (const auto& [email, password, source] : {std::tuple("sam@example.com", "sam-pass", 3), std::tuple("pat@example.com", "pat-pass", 1)}) {
            const auto [status, took] = timedLogin(email, password, source);
            EXPECT_EQ(status, 200) << email;
            EXPECT_LE(took.count(), bound) << email << " took " << took.count() << " s under the flood, " << quiet[quiet.size() / 2]
                                           << " s without it";
        }
    }
    EXPECT_LT(answeredBefore, static_cast<size_t>(server::LoginThrottle::kAccountFreeFailures))
        << "the guesses worked were over before the honest logins";
}

TEST_F(LoginTurnsTest, LoginsUnderUnknownAccountsFromManyAddressesAreNeverHashed) {
    // Forty addresses try three e-mail addresses nobody has each, as a sprayer spreads them: every one
    // is answered as wrong, none is worked.
    serve(1000, 2);
    const uint64_t worked = server->state().credentials.iterationsWorked();
    std::vector<std::vector<std::string>> sprayed(40);
    for (size_t source = 0; source < sprayed.size(); ++source)
        for (int i = 0; i < 3; ++i) sprayed[source].push_back(login("nobody-" + std::to_string(source) + "-" + std::to_string(i) + "@example.com", "guess"));
    {
        GuessFlood flood(server->port(), std::move(sprayed), 10);
        const auto start = Clock::now();
        while (flood.left() > 0 && Clock::now() - start < kTurnsBound) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(flood.answered(), 120u);
    }
    EXPECT_EQ(server->state().credentials.iterationsWorked(), worked);
    size_t wrong = 0;
    for (const auto& request : server->requests()) wrong += request.path == "session.xml" && request.status == 422;
    EXPECT_EQ(wrong, 120u);
}

TEST_F(LoginTurnsTest, LoginsWhoseClientsLeftWhileTheyWaitedAreNeitherWorkedNorCounted) {
    // One thread hashes; a login under an unknown account holds it.
    serve(1000, 1);
    server->failures().set("session.xml", server::FailureRule::of(server::FailureRule::Kind::Hold).once());
    RawHttpClient held(server->port(), 2);
    held.send(login("nobody@example.com", "guess"));
    const auto start = Clock::now();
    while (server->failures().waiting() == 0 && Clock::now() - start < kTurnsBound) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server->failures().waiting(), 1u);
    // Five wrong passwords of pat's from 127.0.0.5 (they would make his next try from there wait),
    // and twenty from as many addresses, all sent and abandoned while they wait.
    {
        std::vector<std::unique_ptr<RawHttpClient>> abandoned;
        for (int i = 0; i < 25; ++i) {
            abandoned.push_back(std::make_unique<RawHttpClient>(server->port(), i < 5 ? 5 : 10 + i));
            abandoned.back()->send(login("pat@example.com", "guess-" + std::to_string(i)));
        }
    }
    // A request answered after them tells that their ends were read.
    RawHttpClient probe(server->port());
    probe.send("GET /nothing.xml HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
    EXPECT_EQ(probe.receive(loginTurnsWholeReply, kTurnsBound).substr(0, 13), "HTTP/1.1 404 ");
    const uint64_t worked = server->state().credentials.iterationsWorked();
    server->failures().release();
    EXPECT_EQ(held.receive(loginTurnsWholeReply, kTurnsBound).substr(0, 13), "HTTP/1.1 422 ");
    // Pat's right password from 127.0.0.5 logs him in: one hash in all was worked since.
    const auto [status, took] = timedLogin("pat@example.com", "pat-pass", 5);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(server->state().credentials.iterationsWorked() - worked, 1000u);
    size_t logins = 0;
    for (const auto& request : server->requests()) logins += request.path == "session.xml";
    EXPECT_EQ(logins, 2u);
}

TEST_F(LoginTurnsTest, GuessesAtOneAccountFromManyAddressesAreBoundedWhileItsOwnerLogsIn) {
    serve(1000, 2);
    // Pat logs in from 127.0.0.1, which makes it his address.
    EXPECT_EQ(timedLogin("pat@example.com", "pat-pass", 1).first, 200);
    // Sixty addresses guess his password five times each: never enough at one address to wait there.
    // The guesses take his account's turn one at a time, each after the one before counted its wrong
    // password: exactly the account's free failures are checked, the rest answered without a look.
    const uint64_t before = server->state().credentials.iterationsWorked();
    std::vector<std::vector<std::string>> guesses(60);
    for (size_t source = 0; source < guesses.size(); ++source)
        for (int i = 0; i < 5; ++i) guesses[source].push_back(login("pat@example.com", "guess-" + std::to_string(source) + "-" + std::to_string(i)));
    flood(std::move(guesses), 10);
    EXPECT_EQ(hashesSince(before, 1000), static_cast<uint64_t>(server::LoginThrottle::kAccountFreeFailures));
    // The owner, from his address, still logs in; so does sam from one of the guessing addresses. Pat's
    // right password from an address of the guessers' is not even looked at while the account waits.
    EXPECT_EQ(timedLogin("pat@example.com", "pat-pass", 1).first, 200);
    EXPECT_EQ(timedLogin("sam@example.com", "sam-pass", 12).first, 200);
    const uint64_t owners = server->state().credentials.iterationsWorked();
    EXPECT_EQ(timedLogin("pat@example.com", "pat-pass", 12).first, 422);
    EXPECT_EQ(server->state().credentials.iterationsWorked(), owners);
}

TEST_F(LoginTurnsTest, AtTheEndOfEachWaitOneGuessIsChecked) {
    serve(1000, 2);
    std::vector<std::vector<std::string>> guesses(server::LoginThrottle::kAccountFreeFailures);
    for (size_t source = 0; source < guesses.size(); ++source) guesses[source].push_back(login("pat@example.com", "guess-" + std::to_string(source)));
    flood(std::move(guesses), 10);
    // Each wait ends (half a minute, then twice as long); forty new addresses guess at once as it does.
    int64_t wait = server::LoginThrottle::kFirstWait;
    for (int round = 0; round < 3; ++round, wait *= 2) {
        SCOPED_TRACE("the end of wait " + std::to_string(round + 1));
        clockOffset += wait;
        const uint64_t before = server->state().credentials.iterationsWorked();
        std::vector<std::vector<std::string>> atOnce(40);
        for (size_t source = 0; source < atOnce.size(); ++source) atOnce[source].push_back(login("pat@example.com", "late-guess"));
        flood(std::move(atOnce), 100 + 40 * round);
        EXPECT_EQ(hashesSince(before, 1000), 1u);
    }
}

// A login's form written in any way the server reads it (a field of another case, a multipart body)
// takes its account's turn: an honest login behind thirty such guesses at one account waits for one.
TEST_F(LoginTurnsTest, ALoginTakesItsAccountsTurnHoweverItsFormIsWritten) {
    serve(1000, 1);
    // One thread hashes; a login under an unknown account holds it.
    server->failures().set("session.xml", server::FailureRule::of(server::FailureRule::Kind::Hold).once());
    RawHttpClient held(server->port(), 2);
    held.send(login("nobody@example.com", "guess"));
    const auto start = Clock::now();
    while (server->failures().waiting() == 0 && Clock::now() - start < kTurnsBound) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server->failures().waiting(), 1u);
    const std::string plain = "Content-Type: application/x-www-form-urlencoded\r\n";
    std::vector<std::unique_ptr<RawHttpClient>> guessers;
    for (int i = 0; i < 30; ++i) {
        std::string request = login("pat@example.com", "guess-" + std::to_string(i));
        const size_t type = request.find(plain);
        if (i % 3 == 1) request.replace(type, plain.size(), "Content-Type: Application/X-WWW-Form-URLEncoded\r\n");
        if (i % 3 == 2) {
            // The same fields as the parts of a multipart body.
            const size_t bodyAt = request.find("\r\n\r\n") + 4;
            std::string body;
            const server::FormParameters fields = server::FormParameters::parse(request.substr(bodyAt));
            for (const auto& [name, value] : fields.pairs())
                body += "--turn\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
            body += "--turn--\r\n";
            request = request.substr(0, request.find("Content-Type:")) + "Content-Type: multipart/form-data; boundary=turn\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\n\r\n" + body;
        }
        guessers.push_back(std::make_unique<RawHttpClient>(server->port(), 10 + i));
        guessers.back()->send(request);
    }
    // A request answered after them tells that they were read and wait.
    const auto roundTrip = [&] {
        RawHttpClient probe(server->port());
        probe.send("GET /nothing.xml HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
        EXPECT_EQ(probe.receive(loginTurnsWholeReply, kTurnsBound).substr(0, 13), "HTTP/1.1 404 ");
    };
    roundTrip();
    RawHttpClient honest(server->port(), 3);
    honest.send(login("sam@example.com", "sam-pass"));
    roundTrip();
    server->failures().release();
    EXPECT_EQ(honest.receive(loginTurnsWholeReply, kTurnsBound).substr(0, 13), "HTTP/1.1 200 ");
    for (auto& guesser : guessers) EXPECT_EQ(guesser->receive(loginTurnsWholeReply, kTurnsBound).substr(0, 13), "HTTP/1.1 422 ");
    // The logins in the order they were worked: the held one, at most one guess, then sam's.
    std::vector<int64_t> worked;
    for (const auto& request : server->requests())
        if (request.path == "session.xml") worked.push_back(request.params.value("credential[email]") == "sam@example.com");
    const auto sam = std::find(worked.begin(), worked.end(), 1);
    ASSERT_NE(sam, worked.end());
    EXPECT_LE(sam - worked.begin(), 2) << "sam's login waited for " << (sam - worked.begin() - 1) << " guesses";
}

// Forty accounts log in to themselves with their right passwords back to back, each from an address
// of its own: an honest login goes before the accounts that had their turns just now, and waits for
// little more than the hashes under way (not for one of each account's).
TEST_F(LoginTurnsTest, AnHonestLoginWaitsForLittleOfAccountsThatLogInAgainAndAgain) {
    constexpr uint64_t kIterations = 20000;
    serve(kIterations, 2);
    EXPECT_EQ(timedLogin("pat@example.com", "pat-pass", 1).first, 200);
    // Each account has logged in from its address before (its logins take a turn of their own). Their
    // password is hashed once (one salt for all: the same work at each login).
    server::CredentialStore& credentials = server->state().credentials;
    const server::PasswordHash password = credentials.hashPassword("free-pass");
    std::vector<std::vector<std::string>> logins(40);
    for (size_t i = 0; i < logins.size(); ++i) {
        const std::string email = "free-" + std::to_string(i) + "@example.com";
        const auto added = credentials.add(server->state().users.create("Free " + std::to_string(i)).id, "http_basic", email, "");
        ASSERT_TRUE(added);
        credentials.setPassword(added->id, password);
        server->state().logins.succeeded("http_basic:" + email, "127.0.0." + std::to_string(10 + i));
        for (int n = 0; n < 12; ++n) logins[i].push_back(login(email, "free-pass"));
    }
    GuessFlood flood(server->port(), std::move(logins), 10);
    // Every account has had its turn: each waits with its next login.
    const auto start = Clock::now();
    while (flood.answered() < 45 && Clock::now() - start < kTurnsBound) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(flood.answered(), 45u);
    // Pat's three logins one after the other: each waits for the hashes under way and the few the other
    // thread works meanwhile (more while a busy machine keeps his request from being read), never for
    // one of each account, forty (a hash is counted as it begins).
    for (int i = 0; i < 3; ++i) {
        const uint64_t before = server->state().credentials.iterationsWorked();
        EXPECT_EQ(timedLogin("pat@example.com", "pat-pass", 1).first, 200);
        EXPECT_LE(hashesSince(before, kIterations), 20u) << "the accounts' logins worked while pat's waited, and his own";
    }
    EXPECT_GT(flood.left(), 0u) << "the accounts still logged in";
}

}  // namespace
}  // namespace gw::test
