// The photo-library and camera stand-in: no camera, an empty library, and pictures queued by a test.
#include <gtest/gtest.h>

#include "platform/photos/ImagePicker.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

class ImagePickerTest : public test::PlatformTest {
protected:
    void TearDown() override {
        // The picker is shared by the whole process, so the camera setting and queued pictures
        // would carry over into the next test.
        ImagePicker::shared().reset();
        PlatformTest::TearDown();
    }
    // Turns the callback into a return value. The answer must not come from within the pick()
    // call; it may arrive only once the loop runs.
    std::pair<ImagePicker::Outcome, Ref<Picture>> pick(ImagePicker::Source source) {
        std::optional<std::pair<ImagePicker::Outcome, Ref<Picture>>> answer;
        ImagePicker::shared().pick(source, [&](ImagePicker::Outcome o, Ref<Picture> p) { answer.emplace(o, p); });
        EXPECT_FALSE(answer);
        loop().runUntilIdle();
        EXPECT_TRUE(answer) << "the pick never ended";
        // The fallback lets the caller go on after a failed expectation instead of reading an
        // empty optional.
        return answer.value_or(std::make_pair(ImagePicker::Outcome::NotAvailable, Ref<Picture>()));
    }
};

TEST_F(ImagePickerTest, APhoneWithoutCameraAndWithoutPhotos) {
    EXPECT_FALSE(ImagePicker::shared().isSourceTypeAvailable(ImagePicker::Source::Camera));
    EXPECT_TRUE(ImagePicker::shared().isSourceTypeAvailable(ImagePicker::Source::PhotoLibrary));
    // A missing camera is still answered through the callback, with its own outcome.
    EXPECT_EQ(pick(ImagePicker::Source::Camera).first, ImagePicker::Outcome::NotAvailable);
    auto [outcome, picture] = pick(ImagePicker::Source::PhotoLibrary);
    EXPECT_EQ(outcome, ImagePicker::Outcome::Cancelled);
    EXPECT_FALSE(picture);
}

TEST_F(ImagePickerTest, QueuedPicturesAreAnsweredInTurn) {
    Ref<Picture> red = Picture::filled(4, 4, Color::rgb(1, 0, 0));
    ImagePicker::shared().setCameraAvailable(true);
    ImagePicker::shared().queuePick(ImagePicker::Source::Camera, red);
    auto [outcome, picture] = pick(ImagePicker::Source::Camera);
    EXPECT_EQ(outcome, ImagePicker::Outcome::Picked);
    EXPECT_EQ(picture, red);
    // The queued picture is used up by the first pick. The camera is still there, so the second
    // counts as cancelled, not as unavailable.
    EXPECT_EQ(pick(ImagePicker::Source::Camera).first, ImagePicker::Outcome::Cancelled);
}

}  // namespace
}  // namespace gw
