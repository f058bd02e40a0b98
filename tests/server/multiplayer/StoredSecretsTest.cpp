// What another user of the machine finds in the servers' files: none of them is readable by others
// (the databases, the journals SQLite keeps beside them, the multiplayer server's login key), and a
// file an earlier server left readable loses that; and what a copy of the multiplayer server's
// database tells of its logins: no token, in any form its reader could use or undo.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "server/gameweave/GameweaveServer.h"
#include "server/multiplayer/LoginKey.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "server/store/SqliteDatabase.h"
#include "server/store/TokenDigest.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/MultiplayerPeer.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

using server::GameweaveServer;
using server::MultiplayerServer;
using server::SqliteDatabase;
using test::lobbyAction;
using test::MultiplayerPeer;

// The files in `folder` that their group or others may read, write or run, with their modes.
std::set<std::string> filesOpenToOthers(const std::filesystem::path& folder) {
    std::set<std::string> open;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        struct stat status{};
        if (::lstat(entry.path().c_str(), &status) == 0 && (status.st_mode & (S_IRWXG | S_IRWXO)))
            open.insert(entry.path().filename().string() + " " + std::to_string(status.st_mode & 0777));
    }
    return open;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StoredSecrets, NoFileOfTheServersIsReadableByOthers) {
    test::TempDir folder;
    const auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // A database of an earlier server, readable by everyone, with its journal beside it.
    for (const char* name : {"earlier.db", "earlier.db-journal"}) {
        std::ofstream{path(name)};
        std::filesystem::permissions(path(name), std::filesystem::perms(0644));
    }
    ASSERT_EQ(filesOpenToOthers(folder.path()).size(), 2u);

    GameweaveServer::Options gameweaveOptions = test::withLoopbackGuard<GameweaveServer::Options>();
    gameweaveOptions.databasePath = path("gameweave.db");
    GameweaveServer gameweave(gameweaveOptions);
    MultiplayerServer::Options multiplayerOptions = test::withLoopbackGuard<MultiplayerServer::Options>();
    multiplayerOptions.databasePath = path("multiplayer.db");
    MultiplayerServer multiplayer(multiplayerOptions);
    multiplayer.start();
    multiplayerOptions.databasePath = path("earlier.db");
    MultiplayerServer earlier(multiplayerOptions);
    MultiplayerPeer alice(multiplayer.serverUrl()), bob(multiplayer.serverUrl());
    alice.login("alice");
    bob.login("bob");
    alice.getGames({lobbyAction(1, 0)});
    bob.getGames({lobbyAction(2, 0)});
    // The journal of a write under way, and a write-ahead log with its index.
    bool journalSeen = false;
    gameweave.state().database.transaction([&] {
        gameweave.state().users.create("Someone");
        journalSeen = std::filesystem::exists(path("gameweave.db-journal"));
        EXPECT_EQ(filesOpenToOthers(folder.path()), std::set<std::string>());
    });
    EXPECT_TRUE(journalSeen);
    SqliteDatabase logged(path("logged.db"));
    logged.execute("PRAGMA journal_mode = WAL");
    logged.execute("CREATE TABLE t (x)");
    logged.execute("INSERT INTO t VALUES (1)");
    EXPECT_TRUE(std::filesystem::exists(path("logged.db-wal")));
    EXPECT_TRUE(std::filesystem::exists(path("logged.db-shm")));
    EXPECT_TRUE(std::filesystem::exists(server::LoginKey::fileOf(path("multiplayer.db"))));
    EXPECT_EQ(filesOpenToOthers(folder.path()), std::set<std::string>());
}

TEST(StoredSecrets, TheMultiplayerDatabaseHoldsNoTokenOfALogin) {
    test::TempDir folder;
    MultiplayerServer::Options options = test::withLoopbackGuard<MultiplayerServer::Options>();
    options.databasePath = (folder.path() / "multiplayer.db").string();
    std::vector<uint32_t> tokens;
    {
        MultiplayerServer server(options);
        server.start();
        MultiplayerPeer peer(server.serverUrl());
        for (int i = 0; i < 100; ++i) tokens.push_back(peer.login("player-" + std::to_string(i), "access-" + std::to_string(i)).token);
        // A login replaced leaves nothing of itself behind either.
        tokens.push_back(peer.login("player-0", "access-0").token);
    }
    // No value in any table is a token, as a number or as text, nor the SHA-256 of one (undone by
    // trying all 2^32 tokens); nor is a token's text anywhere in the file.
    SqliteDatabase file(options.databasePath);
    std::set<std::string> values;
    for (const auto& table : file.query("SELECT name FROM sqlite_master WHERE type = 'table'")) {
        const std::string name = SqliteDatabase::textAt(table, 0);
        for (const auto& row : file.query("SELECT * FROM \"" + name + "\""))
            for (const auto& value : row)
                if (value) values.insert(*value);
    }
    ASSERT_GE(values.size(), 100u);
    const std::string bytes = fileBytes(options.databasePath);
    for (uint32_t token : tokens) {
        const std::string text = std::to_string(token);
        const std::string little{static_cast<char>(token), static_cast<char>(token >> 8), static_cast<char>(token >> 16),
                                 static_cast<char>(token >> 24)};
        for (const std::string& form : {text, server::tokenDigest(text), server::tokenDigest(little)})
            EXPECT_EQ(values.count(form), 0u) << token;
        EXPECT_EQ(bytes.find(text), std::string::npos) << token;
    }
}

TEST(StoredSecrets, ALostKeyEndsTheLoginsAndADamagedOneIsRefused) {
    test::TempDir folder;
    MultiplayerServer::Options options = test::withLoopbackGuard<MultiplayerServer::Options>();
    options.databasePath = (folder.path() / "multiplayer.db").string();
    const std::string keyFile = server::LoginKey::fileOf(options.databasePath);
    uint32_t token = 0;
    {
        MultiplayerServer server(options);
        server.start();
        MultiplayerPeer alice(server.serverUrl()), bob(server.serverUrl());
        token = alice.login("alice").token;
        bob.login("bob");
        alice.getGames({lobbyAction(1, 0)});
        bob.getGames({lobbyAction(2, 0)});
    }
    // A key file that holds no key stops the server with a reason, and changes nothing.
    std::ofstream(keyFile, std::ios::trunc) << "not a key\n";
    const std::string before = fileBytes(options.databasePath);
    try {
        MultiplayerServer refused(options);
        ADD_FAILURE() << "a damaged key was taken";
    } catch (const server::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(keyFile), std::string::npos) << e.what();
    }
    EXPECT_EQ(fileBytes(options.databasePath), before);
    EXPECT_EQ(fileBytes(keyFile), "not a key\n");

    // Without its key file the logins end (their clients log in again) and the games stay.
    std::filesystem::remove(keyFile);
    MultiplayerServer server(options);
    server.start();
    MultiplayerPeer alice(server.serverUrl());
    alice.token = token;
    EXPECT_EQ(alice.getGames().header.status, 4);
    ASSERT_NE(alice.login("alice").token, 0u);
    EXPECT_EQ(alice.getGames().games.size(), 1u);
}

}  // namespace
}  // namespace gw
