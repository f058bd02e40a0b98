// Every file the product saves, written over and over by a child process that is killed with SIGKILL
// at random moments. After each kill the next start must find the old or the new content whole (never
// a torn file set aside as damaged), nothing left behind by the killed writer, and no secret that the
// store deleted.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/save/SavedGame.h"
#include "game/save/SettingsFile.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/UserDefaults.h"
#include "sdk/services/GWOfflineDatabase.h"
#include "tests/datasafety/KillDuringWrite.h"
#include "tests/datasafety/SinglePlayerGame.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

constexpr int kKillsPerFile = 80;

// A text whose length and letters follow from `v`, several pages long for some v.
std::string payload(int v) { return std::string(200 + static_cast<size_t>(v % 13) * 700, static_cast<char>('a' + v % 26)); }

// The names in `folder` that start with `prefix`.
std::set<std::string> namesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.insert(e.path().filename().string());
    return out;
}

// What a store file holds as text: its raw bytes, then the decoded content of each base64 <data>
// section (the store writes item content that way). A section that a killed writer left unfinished
// is decoded as far as it goes.
std::string readableContent(const std::string& bytes) {
    std::string out = bytes;
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t at = bytes.find("<data>"); at != std::string::npos; at = bytes.find("<data>", at)) {
        at += 6;
        out += '\n';
        uint32_t bits = 0;
        int count = 0;
        for (; at < bytes.size() && bytes[at] != '<'; ++at) {
            const size_t d = digits.find(bytes[at]);
            if (d == std::string::npos) continue;  // line breaks, padding
            bits = bits << 6 | static_cast<uint32_t>(d);
            if ((count += 6) >= 8) out += static_cast<char>(bits >> (count -= 8) & 0xff);
        }
    }
    return out;
}

// One kind of saved file.
struct SavedFile {
    fs::path path;
    std::function<void()> prepare;         // in the parent, once
    std::function<bool(int)> writeVersion;  // in the child, again and again
    // In the parent after a kill: what the next start of the product does, then the version found
    // (nothing: a state that holds no version). Adds a failure when the content is not whole.
    std::function<std::optional<int>()> startAndRead;
    // What the folder may hold under the file's name then; the file itself always.
    std::set<std::string> namesAfterStart;
};

class CrashTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        setLogSink([](std::string_view) {});  // thousands of saves say so
    }
    void TearDown() override {
        setLogSink({});
        ResetGameGlobals();
        PlatformTest::TearDown();
    }

    // Kills writers of `file` kKillsPerFile times, checking the file after each kill.
    void killWritersOf(SavedFile file) {
        std::mt19937 random(20261212);
        if (file.prepare) file.prepare();
        std::optional<int> found = file.startAndRead();
        int known = found.value_or(0);
        for (int round = 0; round < kKillsPerFile; ++round) {
            const int done = test::killWriterAtRandom(random, known + 1, file.writeVersion);
            ASSERT_GE(done, 0) << "the writer failed by itself in round " << round;
            found = file.startAndRead();
            if (::testing::Test::HasFailure()) FAIL() << "after round " << round;
            if (found) {
                EXPECT_TRUE(*found == known + done || *found == known + done + 1)
                    << "round " << round << ": version " << *found << " after " << done << " writes from " << known;
            }
            known = found.value_or(known + done + 1);
            const auto names = namesStartingWith(file.path.parent_path(), file.path.filename().string());
            ASSERT_TRUE(names.count(file.path.filename().string())) << "round " << round;
            for (const std::string& name : names)
                ASSERT_TRUE(file.namesAfterStart.count(name)) << "round " << round << ": " << name << " left behind";
        }
    }
};

TEST_F(CrashTest, UserDefaults) {
    const fs::path path = dataRoot() / "defaults" / "Preferences.plist";
    SavedFile file;
    file.path = path;
    file.prepare = [&] { fs::create_directories(path.parent_path()); };
    file.writeVersion = [&](int v) {
        static UserDefaults* defaults = new UserDefaults(path);  // the child's, for its whole life
        defaults->setInteger(v, "version");
        defaults->setString(payload(v), "payload");
        return defaults->synchronize();
    };
    file.startAndRead = [&]() -> std::optional<int> {
        UserDefaults defaults(path);
        if (!defaults.objectForKey("version").isNull()) {
            EXPECT_EQ(defaults.stringForKey("payload"), payload(static_cast<int>(defaults.integerForKey("version"))));
        }
        return static_cast<int>(defaults.integerForKey("version"));
    };
    file.namesAfterStart = {"Preferences.plist"};
    killWritersOf(file);
}

TEST_F(CrashTest, SecureStoreKeepsNoDeletedSecret) {
    const fs::path path = dataRoot() / "keychain" / "Keychain.plist";
    const SecureStore::Key token{"api.example.com", "player", "oaut"};
    auto secret = [](int v) { return "SECRET-" + std::to_string(v) + "-" + payload(v); };
    SavedFile file;
    file.path = path;
    file.prepare = [&] {
        SecureStore store(path);
        // The search below sees a stored secret.
        ASSERT_EQ(store.addString(token, secret(1)), SecureStore::Status::Success);
        std::string bytes;
        std::error_code ec;
        AtomicFile::read(path, bytes, ec);
        ASSERT_NE(readableContent(bytes).find("SECRET-"), std::string::npos);
        ASSERT_EQ(store.remove(token), SecureStore::Status::Success);
        ASSERT_EQ(store.addString({"other", "kept", "pass"}, "not a secret"), SecureStore::Status::Success);
    };
    // Each version logs in (the token is stored) and out again (it is deleted).
    file.writeVersion = [&](int v) {
        static SecureStore* store = new SecureStore(path);
        return store->addString(token, secret(v)) == SecureStore::Status::Success &&
               store->remove(token) == SecureStore::Status::Success;
    };
    file.startAndRead = [&]() -> std::optional<int> {
        SecureStore store(path);
        EXPECT_EQ(store.findString({"other", "kept", "pass"}), "not a secret");
        std::optional<int> version;
        if (auto text = store.findString(token)) {
            version = std::stoi(text->substr(7));
            EXPECT_EQ(*text, secret(*version));
            // Killed between logging in and out: the log-out happens now.
            EXPECT_EQ(store.remove(token), SecureStore::Status::Success);
        }
        // Whatever the killed writers left, no file in the folder holds a token any more.
        for (const auto& e : fs::directory_iterator(path.parent_path())) {
            std::string bytes;
            std::error_code ec;
            AtomicFile::read(e.path(), bytes, ec);
            EXPECT_EQ(readableContent(bytes).find("SECRET-"), std::string::npos) << e.path();
        }
        return version;
    };
    file.namesAfterStart = {"Keychain.plist"};
    killWritersOf(file);
}

// What the game's loaders do first: delete what killed writers left, then read the file (nothing
// when there is none).
std::optional<std::string> startAndReadGameFile(const fs::path& path) {
    AtomicFile::removeLeftovers(path);
    std::string bytes;
    std::error_code ec;
    if (!AtomicFile::read(path, bytes, ec)) return std::nullopt;
    return bytes;
}

// The settings carry the version in the volume: a float holds every step of 1/2^24 in 0 to 1 exactly.
constexpr float kVolumeSteps = 16777216.0f;

TEST_F(CrashTest, SettingsFile) {
    const fs::path path = Paths::documentsDir() / "settings.data";
    SavedFile file;
    file.path = path;
    file.prepare = [&] { fs::create_directories(path.parent_path()); };
    file.writeVersion = [](int v) {
        SoundOn = v % 2 != 0;
        MusicOn = v % 4 >= 2;
        volumeLevel = static_cast<float>(v) / kVolumeSteps;
        SaveSettings();
        return true;
    };
    file.startAndRead = [&]() -> std::optional<int> {
        const std::optional<std::string> bytes = startAndReadGameFile(path);  // as LoadSettings does
        if (!bytes) return std::nullopt;
        GameSettings read;
        EXPECT_TRUE(DecodeSettings(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), read));
        EXPECT_EQ(bytes->size(), 12u);
        const int v = static_cast<int>(std::lround(read.volumeLevel * kVolumeSteps));
        EXPECT_EQ(read.SoundOn, v % 2 != 0);
        EXPECT_EQ(read.MusicOn, v % 4 >= 2);
        return v;
    };
    file.namesAfterStart = {"settings.data"};
    killWritersOf(file);
}

TEST_F(CrashTest, SavedGame) {
    const fs::path path = Paths::documentsDir() / "singlePlayer.data";
    SavedFile file;
    file.path = path;
    file.prepare = [&] {
        fs::create_directories(path.parent_path());
        test::setUpSinglePlayerGame();
    };
    file.writeVersion = [](int v) {
        test::addMoves(v % 200 + 1);
        gameState.MoveCount = v;
        Game::SaveState();
        return moveHistory.empty();  // the moves left the history: the file holds them
    };
    file.startAndRead = [&]() -> std::optional<int> {
        const std::optional<std::string> bytes = startAndReadGameFile(path);  // as LoadState does
        if (!bytes) return std::nullopt;
        SavedGame game;
        std::string error;
        EXPECT_TRUE(DecodeSavedGame(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), game, &error))
            << error;
        EXPECT_EQ(game.moves.size(), static_cast<size_t>(game.MoveCount % 200 + 1));
        return game.MoveCount;
    };
    file.namesAfterStart = {"singlePlayer.data"};
    killWritersOf(file);
}

// Runs `sql` on `db`; answers the first column of the first row as a number (0 when none).
int64_t sqlNumber(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    int64_t out = 0;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        out = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return out;
}

TEST_F(CrashTest, OfflineDatabase) {
    const fs::path path = dataRoot() / "offline" / GWOfflineDatabase::kFileName;
    SavedFile file;
    file.path = path;
    file.prepare = [&] {
        GWOfflineDatabase db(path.string());
        ASSERT_EQ(db.open(), GWOfflineDatabase::OpenResult::Opened);
        ASSERT_EQ(sqlite3_exec(db.handle(), "CREATE TABLE scores(id INTEGER PRIMARY KEY, version INTEGER, blob TEXT)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    };
    // Each version replaces every row in one transaction: a reader must see one version's rows only.
    file.writeVersion = [&](int v) {
        static GWOfflineDatabase* db = [&] {
            auto* d = new GWOfflineDatabase(path.string());
            d->open();
            return d;
        }();
        std::string sql = "BEGIN; DELETE FROM scores;";
        for (int row = 0; row <= v % 20; ++row)
            sql += "INSERT INTO scores(version, blob) VALUES(" + std::to_string(v) + ", '" + payload(v + row) + "');";
        sql += "COMMIT;";
        return sqlite3_exec(db->handle(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    file.startAndRead = [&]() -> std::optional<int> {
        GWOfflineDatabase db(path.string());
        EXPECT_EQ(db.open(), GWOfflineDatabase::OpenResult::Opened) << db.lastError();
        const int64_t rows = sqlNumber(db.handle(), "SELECT count(*) FROM scores");
        if (rows == 0) return std::nullopt;
        const int64_t low = sqlNumber(db.handle(), "SELECT min(version) FROM scores");
        EXPECT_EQ(low, sqlNumber(db.handle(), "SELECT max(version) FROM scores"));
        EXPECT_EQ(rows, low % 20 + 1);
        return static_cast<int>(low);
    };
    // A journal that a killed transaction left before it was complete is not applied; SQLite keeps
    // the one name and reuses it for the next transaction.
    file.namesAfterStart = {GWOfflineDatabase::kFileName, std::string(GWOfflineDatabase::kFileName) + "-journal"};
    killWritersOf(file);
}

}  // namespace
}  // namespace gw
