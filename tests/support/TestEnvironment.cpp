/*
 * Gives each test a folder of its own, a fresh virtual-clock run loop and a notification centre
 * without observers. SetUp points GW_DATA_ROOT at the folder and remembers the earlier value;
 * TearDown puts that back before it deletes the folder.
 */
#include "tests/support/TestEnvironment.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/foundation/NotificationCenter.h"

namespace gw::test {
namespace {

std::filesystem::path tempBase() {
    // An empty GW_TEST_TMP counts as unset.
    if (const char* t = std::getenv("GW_TEST_TMP"); t && *t) return t;
    return std::filesystem::temp_directory_path() / "brainloaf-tests";
}

}  // namespace

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    auto base = tempBase();
    std::filesystem::create_directories(base);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    // Parameterised tests have slashes in their names, which would otherwise make nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    // The process id separates tests running in parallel, the counter several folders within one
    // process.
    path_ = base / (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An earlier process with the same id may have left a folder of this name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void PlatformTest::SetUp() {
    // Observers left by an earlier test would hear this test's posts.
    NotificationCenter::defaultCenter().removeAll();
    loop_ = &RunLoop::resetMain(RunLoop::ClockKind::Virtual);
    dataRoot_ = std::make_unique<TempDir>();
    if (const char* old = std::getenv("GW_DATA_ROOT")) {
        // The flag tells a variable that was unset from one set to an empty string.
        hadDataRoot_ = true;
        savedDataRoot_ = old;
    }
    ::setenv("GW_DATA_ROOT", dataRoot_->path().c_str(), 1);
}

void PlatformTest::TearDown() {
    NotificationCenter::defaultCenter().removeAll();
    RunLoop::resetMain(RunLoop::ClockKind::Virtual);
    if (hadDataRoot_) {
        ::setenv("GW_DATA_ROOT", savedDataRoot_.c_str(), 1);
    } else {
        ::unsetenv("GW_DATA_ROOT");
    }
    dataRoot_.reset();
}

}  // namespace gw::test
