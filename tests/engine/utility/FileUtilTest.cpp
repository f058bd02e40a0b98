/*
 * Checks how resource names turn into bundle paths and open files, and how a name turns into a
 * path in the documents folder. Each test points GW_BUNDLE_DIR at its own temporary folder and
 * puts files there itself, so nothing depends on a real bundle. The variable belongs to the whole
 * process, so its old value is saved and restored around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/utility/FileUtil.h"
#include "tests/support/TestEnvironment.h"

namespace {

class FileUtilTest : public gw::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        if (const char* old = std::getenv("GW_BUNDLE_DIR")) savedBundle_ = old;
        bundle_ = std::make_unique<gw::test::TempDir>();
        ::setenv("GW_BUNDLE_DIR", bundle_->path().c_str(), 1);
    }
    void TearDown() override {
        // An empty saved value means there was nothing to restore, so the variable is removed.
        // Either way it stops naming the temporary folder before that is deleted.
        if (savedBundle_.empty()) ::unsetenv("GW_BUNDLE_DIR");
        else ::setenv("GW_BUNDLE_DIR", savedBundle_.c_str(), 1);
        bundle_.reset();
        PlatformTest::TearDown();
    }
    const std::filesystem::path& bundle() const { return bundle_->path(); }

private:
    std::unique_ptr<gw::test::TempDir> bundle_;
    std::string savedBundle_;
};

TEST_F(FileUtilTest, FindsAndOpensBundleResources) {
    // The explicit length is needed because the data holds a zero byte, at which a plain literal
    // would end. The unnamed stream closes with the statement, so the bytes are on disk before
    // they are read.
    std::ofstream(bundle() / "PericlesB18.dat", std::ios::binary) << std::string("\x01\x00\x02", 3);
    FileUtil* f = FileUtil::getInstance();
    EXPECT_EQ(f, FileUtil::getInstance());
    EXPECT_EQ(f->getPathToFile("PericlesB18", "dat"), (bundle() / "PericlesB18.dat").string());
    FILE* file = f->openFile("PericlesB18", "dat");
    ASSERT_NE(file, nullptr);
    // One byte larger than the file, so a count of 3 also shows that nothing follows.
    unsigned char bytes[4] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 3u);  // raw bytes, nothing translated
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 2);
    std::fclose(file);
}

TEST_F(FileUtilTest, AMissingResourceHasNoPathAndNoFile) {
    FileUtil* f = FileUtil::getInstance();
    EXPECT_EQ(f->getPathToFile("missing", "dat"), "");
    EXPECT_EQ(f->openFile("missing", "dat"), nullptr);
}

TEST_F(FileUtilTest, DocumentsPathNamesAFileInTheDocumentsFolder) {
    std::string path = FileUtil::getInstance()->getDocumentsPath("settings", "data");
    EXPECT_EQ(path, (dataRoot() / "Documents").string() + "/settings.data");
    EXPECT_FALSE(std::filesystem::exists(path));  // the file is not made
    EXPECT_TRUE(std::filesystem::is_directory(dataRoot() / "Documents"));
    std::ofstream(path) << "x";  // the caller can write it at once
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
