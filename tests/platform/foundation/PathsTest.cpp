/*
 * Tests the path lookup and the atomic file helper against real folders on disk. The path tests
 * steer lookup through environment variables, which ScopedEnv sets and puts back, and fill scratch
 * folders with touch. The file tests write through AtomicFile under the fixture's data root, then
 * inspect the result: bytes, permission bits, and which files are left in the folder. Several
 * tests count files, so a stray temporary file fails them even when the content is right.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Paths.h"
#include "tests/platform/foundation/StoreTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Sets an environment variable for the life of the object (unset when `value` is null).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string before the change, because setenv or unsetenv may
        // invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set before, which differs from set to an
        // empty string, so the two cases are restored differently.
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Creates missing parent folders and replaces existing content. The stream is a temporary, so it
// is closed, and the text written out, before the function returns.
void touch(const std::filesystem::path& p, const std::string& text = "x") {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

class PathsTest : public test::PlatformTest {};

TEST_F(PathsTest, FoldersLiveUnderTheDataRootAndAreCreatedOnDemand) {
    EXPECT_EQ(Paths::dataRoot(), dataRoot());
    // Checked before any call that makes the folder, so the later is_directory check proves
    // documentsDir() created it.
    EXPECT_FALSE(std::filesystem::exists(dataRoot() / "Documents"));
    EXPECT_EQ(Paths::documentsPath(), dataRoot() / "Documents");
    EXPECT_FALSE(std::filesystem::exists(dataRoot() / "Documents"));  // the path alone creates nothing
    EXPECT_EQ(Paths::documentsDir(), dataRoot() / "Documents");
    EXPECT_TRUE(std::filesystem::is_directory(dataRoot() / "Documents"));
    EXPECT_EQ(Paths::applicationSupportDir(), dataRoot() / "Application Support");
    EXPECT_TRUE(std::filesystem::is_directory(dataRoot() / "Application Support"));
    EXPECT_EQ(Paths::cachesDir(), dataRoot() / "Caches");
    EXPECT_TRUE(std::filesystem::is_directory(dataRoot() / "Caches"));
}

TEST_F(PathsTest, XdgRulesWithoutAnOverride) {
    test::TempDir home;
    // With this variable gone, the root has to come from the XDG variables or from HOME, which
    // points at a scratch folder so the real home is not touched.
    ScopedEnv noRoot("GW_DATA_ROOT", nullptr);
    ScopedEnv homeEnv("HOME", home.path().c_str());
    {
        // Each block's guards end at its closing brace, so one block's XDG settings do not reach
        // the next.
        ScopedEnv noData("XDG_DATA_HOME", nullptr);
        ScopedEnv noCache("XDG_CACHE_HOME", nullptr);
        EXPECT_EQ(Paths::dataRootPath(), home.path() / ".local/share/brainloaf");
        EXPECT_EQ(Paths::cachesPath(), home.path() / ".cache/brainloaf");
        EXPECT_EQ(Paths::documentsPath(), home.path() / ".local/share/brainloaf/Documents");
    }
    {
        // The temporary path lives until the end of this full statement, long enough because
        // setenv copies the value.
        ScopedEnv data("XDG_DATA_HOME", (home.path() / "data").c_str());
        ScopedEnv cache("XDG_CACHE_HOME", (home.path() / "cache").c_str());
        EXPECT_EQ(Paths::dataRootPath(), home.path() / "data/brainloaf");
        EXPECT_EQ(Paths::cachesDir(), home.path() / "cache/brainloaf");
        EXPECT_TRUE(std::filesystem::is_directory(home.path() / "cache/brainloaf"));
    }
    {
        // Relative XDG values are invalid by the XDG rules and ignored.
        ScopedEnv data("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(Paths::dataRootPath(), home.path() / ".local/share/brainloaf");
    }
}

TEST_F(PathsTest, BundleResourcesFromTheEnvironment) {
    test::TempDir bundle;
    ScopedEnv env("GW_BUNDLE_DIR", bundle.path().c_str());
    touch(bundle.path() / "PericlesB18.dat");
    touch(bundle.path() / "sounds" / "walk.caff");
    touch(bundle.path() / "a" / "b" / "deep.png");
    // One folder deep, against two for a/b/deep.png. A search in name order would meet "a" first,
    // so finding this one shows that depth decides.
    touch(bundle.path() / "z" / "deep.png");
    touch(bundle.path() / "noext");
    // A folder named like a resource, to show that a matching name alone is not enough.
    std::filesystem::create_directories(bundle.path() / "folder.dat");

    EXPECT_EQ(Paths::bundleDir(), bundle.path());
    EXPECT_EQ(Paths::bundleResourcePath("PericlesB18", "dat"), (bundle.path() / "PericlesB18.dat").string());
    // The extension may come with or without its dot, and with an empty extension the name is
    // taken as the whole file name.
    EXPECT_EQ(Paths::bundleResourcePath("PericlesB18", ".dat"), (bundle.path() / "PericlesB18.dat").string());
    EXPECT_EQ(Paths::bundleResourcePath("PericlesB18.dat", ""), (bundle.path() / "PericlesB18.dat").string());
    EXPECT_EQ(Paths::bundleResourcePath("walk", "caff"), (bundle.path() / "sounds/walk.caff").string());
    EXPECT_EQ(Paths::bundleResourcePath("deep", "png"), (bundle.path() / "z/deep.png").string());  // shallower
    EXPECT_EQ(Paths::bundleResourcePath("noext", ""), (bundle.path() / "noext").string());
    // An empty string is the answer for not found, including when the name exists with another
    // extension.
    EXPECT_EQ(Paths::bundleResourcePath("missing", "dat"), "");
    EXPECT_EQ(Paths::bundleResourcePath("PericlesB18", "png"), "");
    EXPECT_EQ(Paths::bundleResourcePath("folder", "dat"), "");  // folders are not resources
    EXPECT_EQ(Paths::bundleResourcePath("", ""), "");
}

TEST_F(PathsTest, BundleInfoDictionary) {
    test::TempDir bundle;
    ScopedEnv env("GW_BUNDLE_DIR", bundle.path().c_str());
    // No Info.plist exists yet, and that gives an empty dictionary rather than a failure.
    EXPECT_EQ(Paths::bundleInfoDictionary(), Value::dict());
    touch(bundle.path() / "Info.plist",
          "<plist><dict><key>CFBundleIdentifier</key><string>com.brainloaf.game</string></dict></plist>");
    EXPECT_EQ(Paths::bundleInfoDictionary()["CFBundleIdentifier"].asString(), "com.brainloaf.game");
    // Overwrites the good file with one whose elements are never closed. The next call must
    // notice, so the dictionary read earlier cannot simply be returned again.
    touch(bundle.path() / "Info.plist", "<plist><dict>");
    test::LogCapture log;
    EXPECT_EQ(Paths::bundleInfoDictionary(), Value::dict());
    EXPECT_EQ(log.count("is damaged"), 1u);
    EXPECT_TRUE(std::filesystem::exists(bundle.path() / "Info.plist"));  // the bundle is never changed
}

TEST_F(PathsTest, MissingBundleFolderGivesNoResources) {
    test::TempDir dir;
    // The folder is named but never created, so the lookup has to cope with a root it cannot list.
    ScopedEnv env("GW_BUNDLE_DIR", (dir.path() / "nowhere").c_str());
    EXPECT_EQ(Paths::bundleResourcePath("x", "dat"), "");
}

TEST_F(PathsTest, ExecutableIsKnown) {
    EXPECT_TRUE(std::filesystem::exists(Paths::executablePath()));
}

class AtomicFileTest : public test::PlatformTest {};

TEST_F(AtomicFileTest, WritesReplacesAndReads) {
    auto path = dataRoot() / "a" / "b" / "file.bin";
    std::string error;
    // The explicit length keeps the zero byte: 3 + 1 + 3 = 7. Without it the string would stop at
    // "one". The folders a and b do not exist yet, so the write must create them.
    ASSERT_TRUE(AtomicFile::write(path, std::string("one\0two", 7), -1, &error)) << error;
    std::string back;
    std::error_code ec;
    ASSERT_TRUE(AtomicFile::read(path, back, ec));
    EXPECT_EQ(back, std::string("one\0two", 7));
    ASSERT_TRUE(AtomicFile::write(path, "replaced"));
    ASSERT_TRUE(AtomicFile::read(path, back, ec));
    EXPECT_EQ(back, "replaced");
    // No temporary files are left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(path.parent_path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(AtomicFileTest, ModeIsExactWhateverTheUmask) {
    auto path = dataRoot() / "secret";
    // The umask belongs to the whole process, so the old one is kept and put back after the
    // writes. A mask of 0 would let through any extra bits the writer asked for.
    mode_t old = ::umask(0);
    ASSERT_TRUE(AtomicFile::write(path, "s", 0600));
    ::umask(077);
    auto other = dataRoot() / "other";
    // Under mask 077 a plain create with 0640 would end as 0600, so the group read bit shows the
    // mode is applied regardless of the mask.
    ASSERT_TRUE(AtomicFile::write(other, "s", 0640));
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask 0777 drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(other.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AtomicFileTest, ReportsFailures) {
    std::string out;
    std::error_code ec;
    EXPECT_FALSE(AtomicFile::read(dataRoot() / "missing", out, ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(AtomicFile::read(dataRoot(), out, ec));
    EXPECT_EQ(ec, std::errc::is_a_directory);

    touch(dataRoot() / "plainfile");
    std::string error;
    // The parent is a regular file, so no folder can be made there and the write must fail with a
    // message.
    EXPECT_FALSE(AtomicFile::write(dataRoot() / "plainfile" / "child", "x", -1, &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::create_directories(dataRoot() / "dir");
    EXPECT_FALSE(AtomicFile::write(dataRoot() / "dir", "x", -1, &error));  // cannot replace a folder
    EXPECT_TRUE(std::filesystem::is_directory(dataRoot() / "dir"));
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dataRoot())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);  // only plainfile: the temporary file was removed
}

TEST_F(AtomicFileTest, RemovesOnlyTheLeftoversOfWritersThatDied) {
    const pid_t dead = ::fork();  // a process that has ended: its pid names nobody
    // _exit skips the exit handlers and buffers copied from the test process. The wait that
    // follows reaps the child, since an unreaped one would still hold its pid.
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const auto path = dataRoot() / "prefs.plist";
    const std::string mine = std::to_string(::getpid()), gone = std::to_string(dead);
    touch(path, "kept");
    // A leftover is the target's name, ".tmp-", a pid, "-" and a decimal number. Both of these
    // carry the ended process's pid.
    const std::vector<std::string> stale = {"prefs.plist.tmp-" + gone + "-0", "prefs.plist.tmp-" + gone + "-17"};
    // Writes in progress, and names that only look alike, stay.
    const std::vector<std::string> others = {"prefs.plist.tmp-" + mine + "-0", "prefs.plist.tmp-" + gone,
                                             "prefs.plist.tmp-" + gone + "-", "prefs.plist.tmp-x-1",
                                             "other.plist.tmp-" + gone + "-0", "prefs.plist.tmp-" + gone + "-1x"};
    for (const auto& name : stale) touch(dataRoot() / name);
    for (const auto& name : others) touch(dataRoot() / name);
    EXPECT_EQ(AtomicFile::removeLeftovers(path), stale.size());
    for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(dataRoot() / name)) << name;
    for (const auto& name : others) EXPECT_TRUE(std::filesystem::exists(dataRoot() / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(path));
    // A folder that does not exist counts as nothing to remove.
    EXPECT_EQ(AtomicFile::removeLeftovers(dataRoot() / "missing" / "file"), 0u);
}

TEST_F(AtomicFileTest, SetAsideKeepsTheFileUnderANewName) {
    auto path = dataRoot() / "prefs.plist";
    touch(path, "first");
    auto aside = AtomicFile::setAside(path);
    ASSERT_FALSE(aside.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(aside.filename().string().find("prefs.plist.corrupt-"), std::string::npos);
    touch(path, "second");
    auto aside2 = AtomicFile::setAside(path);
    ASSERT_FALSE(aside2.empty());
    // Both calls may fall within the same moment, yet the names must differ, or the second file
    // would overwrite the first one kept.
    EXPECT_NE(aside, aside2);
    std::string text;
    std::error_code ec;
    ASSERT_TRUE(AtomicFile::read(aside, text, ec));
    EXPECT_EQ(text, "first");
    ASSERT_TRUE(AtomicFile::read(aside2, text, ec));
    EXPECT_EQ(text, "second");
    // An empty path tells the caller that nothing was moved.
    EXPECT_TRUE(AtomicFile::setAside(dataRoot() / "missing").empty());
}

TEST_F(AtomicFileTest, ConcurrentWritersNeverLeaveAMixedFile) {
    auto path = dataRoot() / "shared";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Thread t writes 10000 copies of one letter, 'a' to 'd', so any blend of two writes
            // is visible. t is captured by value because the loop goes on changing it.
            std::string content(10000, static_cast<char>('a' + t));
            for (int i = 0; i < 20; ++i) AtomicFile::write(path, content);
        });
    for (auto& th : threads) th.join();
    std::string text;
    std::error_code ec;
    ASSERT_TRUE(AtomicFile::read(path, text, ec));
    // The size check rules out a cut file and makes text[0] valid below, where any character
    // unlike the first would mean two writers' bytes were mixed.
    ASSERT_EQ(text.size(), 10000u);
    EXPECT_EQ(text.find_first_not_of(text[0]), std::string::npos);
}

}  // namespace
}  // namespace gw
