// The product's saves on a data folder that is full or read-only: each save fails with a reason in
// the log, keeps the old file and what it had in memory, leaves no temporary behind, and succeeds
// once the disk is usable again. The data root becomes a small file system of its own (tmpfs), which
// needs the right to mount (root, as in CI); without it the tests are skipped with a message.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/save/SettingsFile.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/datasafety/SinglePlayerGame.h"
#include "tests/platform/foundation/StoreTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
    std::string bytes;
    std::error_code ec;
    AtomicFile::read(path, bytes, ec);
    return bytes;
}

class SmallDiskTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // A mount namespace of the process's own: the mount goes away with it whatever happens.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dataRoot().c_str(), "tmpfs", 0, "size=512k,mode=0700") != 0)
            GTEST_SKIP() << "cannot mount a small file system here (" << std::strerror(errno)
                         << "); the full and read-only disk cases need root";
        mounted_ = true;
        fs::create_directories(Paths::documentsDir());
        test::setUpSinglePlayerGame();
    }
    void TearDown() override {
        ResetGameGlobals();
        if (mounted_) ::umount2(dataRoot().c_str(), MNT_DETACH);
        PlatformTest::TearDown();
    }

    // Fills the disk with one file until no byte more fits.
    void fill() {
        std::ofstream filler(dataRoot() / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {}
    }
    void free() { fs::remove(dataRoot() / "filler"); }
    void makeReadOnly() {
        ASSERT_EQ(::mount(nullptr, dataRoot().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    }
    void makeWritable() { ASSERT_EQ(::mount(nullptr, dataRoot().c_str(), nullptr, MS_REMOUNT, "size=512k"), 0) << std::strerror(errno); }

    // Every save fails while `spoil` holds, with `reason` in its log line, and works after `mend`.
    void savesFailThenRecover(const std::function<void()>& spoil, const std::function<void()>& mend, const std::string& reason);

    bool mounted_ = false;
};

void SmallDiskTest::savesFailThenRecover(const std::function<void()>& spoil, const std::function<void()>& mend,
                                         const std::string& reason) {
    const fs::path game = Paths::documentsDir() / "singlePlayer.data";
    const fs::path settings = Paths::documentsDir() / "settings.data";
    const fs::path keychain = SecureStore::standardPath();
    const SecureStore::Key token{"api.example.com", "player", "oaut"};

    // What is on disk before the trouble.
    test::addMoves(3);
    Game::SaveState();
    SaveSettings();
    UserDefaults defaults(dataRoot() / "Preferences.plist");
    defaults.setString("before", "k");
    ASSERT_TRUE(defaults.synchronize());
    SecureStore store(keychain);
    ASSERT_EQ(store.addString({"other", "kept", "pass"}, "x"), SecureStore::Status::Success);
    const std::string oldGame = contentOf(game), oldSettings = contentOf(settings),
                      oldDefaults = contentOf(defaults.path()), oldKeychain = contentOf(keychain);
    ASSERT_EQ(oldGame.size(), 578u);

    spoil();
    test::LogCapture log;
    test::addMoves(12);
    Game::SaveState();
    EXPECT_EQ(moveHistory.size(), 12u) << "the moves are nowhere else";
    EXPECT_EQ(contentOf(game), oldGame);
    EXPECT_EQ(log.count("Saved game not written to " + game.string() + ": "), 1u);

    volumeLevel = 0.25f;
    SaveSettings();
    EXPECT_EQ(contentOf(settings), oldSettings);
    EXPECT_EQ(log.count("Settings not written to " + settings.string() + ": "), 1u);

    defaults.setString("after", "k");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(contentOf(defaults.path()), oldDefaults);

    EXPECT_EQ(store.addString(token, "SECRET"), SecureStore::Status::IOError);
    EXPECT_FALSE(store.findString(token));
    EXPECT_EQ(contentOf(keychain), oldKeychain);

    // Each failure said why, in the system's words.
    EXPECT_GE(log.count(reason), 4u) << ::testing::PrintToString(log.lines);
    for (const fs::path& folder : {Paths::documentsDir(), dataRoot(), keychain.parent_path()})
        for (const auto& e : fs::directory_iterator(folder))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();

    mend();
    Game::SaveState();
    EXPECT_TRUE(moveHistory.empty());
    EXPECT_EQ(contentOf(game).size(), 1 + 392 + 12 + 1 + 12 * 56 + 4u);
    SaveSettings();
    EXPECT_NE(contentOf(settings), oldSettings);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(defaults.path()).stringForKey("k"), "after");
    EXPECT_EQ(store.addString(token, "SECRET"), SecureStore::Status::Success);
}

TEST_F(SmallDiskTest, FullDisk) {
    savesFailThenRecover([&] { fill(); }, [&] { free(); }, std::strerror(ENOSPC));
}

TEST_F(SmallDiskTest, ReadOnlyDisk) {
    savesFailThenRecover([&] { makeReadOnly(); }, [&] { makeWritable(); }, std::strerror(EROFS));
}

}  // namespace
}  // namespace gw
