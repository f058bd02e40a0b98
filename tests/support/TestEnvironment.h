#pragma once
// Fixtures shared by every test binary.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/RunLoop.h"

namespace gw::test {

// A fresh, empty folder for one test, removed afterwards. Under the build tree when the test runs
// from CTest, else under the system's temporary folder.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Gives each test a main run loop on a virtual clock and a private data root (GW_DATA_ROOT), so
// timers run without sleeping and nothing touches the user's own files.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RunLoop& loop() { return *loop_; }
    const std::filesystem::path& dataRoot() const { return dataRoot_->path(); }

private:
    RunLoop* loop_ = nullptr;
    std::unique_ptr<TempDir> dataRoot_;
    std::string savedDataRoot_;
    bool hadDataRoot_ = false;
};

}  // namespace gw::test
