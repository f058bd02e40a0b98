// Every loopback server (Gameweave, multiplayer, Marquee, Plaza) against clients of many addresses
// that never read what they are sent: connections that hold a reply or linger after their last one
// give way to newcomers at the connection cap, and replies nobody takes give way, once stalled, to a
// client that reads.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/ServerState.h"
#include "server/marquee/MarqueeServer.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "server/plaza/PlazaServer.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/RawHttpClient.h"

namespace gw::test {
namespace {

constexpr size_t kNeverReadPicture = 1 << 20;

// One of the four servers, running: where it listens, a GET it answers with a small reply and one
// with its largest reply held whole (the same where all its replies are small).
struct NeverReadServer {
    const char* name;
    int port;
    std::string small, large;
    std::shared_ptr<void> running;
};

std::vector<std::function<NeverReadServer(const server::HttpGuardOptions&)>> neverReadServers() {
    return {
        [](const server::HttpGuardOptions& guard) {
            server::GameweaveServer::Options options;
            options.guard = guard;
            auto gameweave = std::make_shared<server::GameweaveServer>(options);
            gameweave->start();
            // Two players' own pictures, as uploaded: one of 1 MiB, one of a kilobyte.
            std::vector<std::string> paths;
            for (size_t size : {kNeverReadPicture, size_t{1024}}) {
                const int64_t user = gameweave->state().users.create("Pictured").id;
                gameweave->state().database.execute("INSERT INTO profile_pictures (user_id, version, content) VALUES (?, 1, ?)",
                                                    {user, std::string(size, 'j')});
                paths.push_back("/profile_pictures/" + std::to_string(user) + ".jpg");
            }
            return NeverReadServer{"Gameweave", gameweave->port(), paths[1], paths[0], gameweave};
        },
        [](const server::HttpGuardOptions& guard) {
            server::MultiplayerServer::Options options;
            options.guard = guard;
            auto multiplayer = std::make_shared<server::MultiplayerServer>(options);
            multiplayer->start();
            return NeverReadServer{"multiplayer", multiplayer->port(), "/master", "/master", multiplayer};
        },
        [](const server::HttpGuardOptions& guard) {
            auto marquee = std::make_shared<MarqueeServer>(guard);
            EXPECT_TRUE(marquee->start());
            return NeverReadServer{"Marquee", marquee->port(), "/games/orbit/", "/games/orbit/", marquee};
        },
        [](const server::HttpGuardOptions& guard) {
            server::PlazaServer::Options options;
            options.guard = guard;
            auto plaza = std::make_shared<server::PlazaServer>(options);
            const std::string map = "/translations/AppleToPzLocales.plist";
            return NeverReadServer{"Plaza", plaza->port(), map, map, plaza};
        },
    };
}

std::string neverReadGet(const std::string& path, bool closing = false) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + (closing ? "Connection: close\r\n" : "") + "\r\n";
}

// A GET of `path` from 127.0.0.1 on a connection of its own, its reply read whole: its status line.
std::string neverReadHonestGet(const NeverReadServer& server, const std::string& path) {
    RawHttpClient client(server.port);
    client.send(neverReadGet(path));
    const std::string got = client.receive([](const std::string& text) {
        const size_t head = text.find("\r\n\r\n");
        const size_t field = text.find("Content-Length: ");
        return head != std::string::npos && field < head && text.size() - head - 4 >= std::stoul(text.substr(field + 16));
    });
    return got.substr(0, got.find("\r\n"));
}

// `count` connections from 127.0.0.<first> on, `each` an address, that send `request` and never read;
// answers them once each has had the start of its reply.
std::vector<std::unique_ptr<RawHttpClient>> neverReaders(const NeverReadServer& server, int count, int each, int first,
                                                         const std::string& request) {
    std::vector<std::unique_ptr<RawHttpClient>> readers;
    for (int i = 0; i < count; ++i) {
        readers.push_back(std::make_unique<RawHttpClient>(server.port, first + i / each, 4096));
        readers.back()->send(request);
    }
    for (auto& reader : readers) {
        pollfd entry{reader->fd(), POLLIN, 0};
        EXPECT_EQ(::poll(&entry, 1, static_cast<int>(kRealTimeBound * 1000)), 1) << server.name;
    }
    return readers;
}

TEST(NeverReadingClientsTest, TheConnectionCapGivesWayToNewcomersOnEveryServer) {
    // Five addresses fill the cap of 150 with connections that pipeline three GETs, the last closing,
    // and never read: each holds a reply or lingers after its last. Twenty newcomers from 127.0.0.1,
    // one after the other and each staying, are answered.
    for (const auto& start : neverReadServers()) {
        const NeverReadServer server = start(loopbackGuard([](server::HttpGuardOptions& g) { g.maxConnections = 150; }));
        const std::string pipelined = neverReadGet(server.large) + neverReadGet(server.large) + neverReadGet(server.large, true);
        const auto holders = neverReaders(server, 150, 30, 20, pipelined);
        std::vector<std::unique_ptr<RawHttpClient>> newcomers;
        for (int i = 0; i < 20; ++i) {
            newcomers.push_back(std::make_unique<RawHttpClient>(server.port));
            newcomers.back()->send(neverReadGet(server.small));
            const std::string got = newcomers.back()->receive([](const std::string& text) { return text.find("\r\n\r\n") != std::string::npos; });
            EXPECT_EQ(got.substr(0, 13), "HTTP/1.1 200 ") << server.name << ", newcomer " << i << ": " << got.substr(0, 100);
        }
    }
}

TEST(NeverReadingClientsTest, RepliesNobodyTakesGiveWayToAReaderOnEveryServer) {
    // As the attack went: 150 connections of two addresses ask for the server's largest reply and
    // never read, more than the bytes the server may hold. Once they have stalled, an honest client
    // reads that reply whole, and a small one.
    constexpr std::chrono::milliseconds kStall{500};
    for (const auto& start : neverReadServers()) {
        const NeverReadServer server = start(loopbackGuard([&](server::HttpGuardOptions& g) {
            g.maxHeldBytes = 4 * kNeverReadPicture;
            g.stallTime = kStall;
        }));
        const auto strangers = neverReaders(server, 150, 75, 30, neverReadGet(server.large));
        std::this_thread::sleep_for(2 * kStall);
        EXPECT_EQ(neverReadHonestGet(server, server.large), "HTTP/1.1 200 OK") << server.name;
        EXPECT_EQ(neverReadHonestGet(server, server.small), "HTTP/1.1 200 OK") << server.name;
    }
}

}  // namespace
}  // namespace gw::test
