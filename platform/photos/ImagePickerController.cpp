/*
 * Copies the offered pictures at construction, lays them out as buttons in loadView(), and brings
 * every ending together in finish(). A tapped thumbnail, the cancel button and a missing source
 * all lead there; the first to arrive takes the completion, so later ones do nothing. Nothing here
 * closes the page.
 */
#include "platform/photos/ImagePickerController.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace gw {
namespace {
constexpr double kThumbnailSide = 75;
constexpr double kThumbnailGap = 4;
}  // namespace

ImagePickerController::ImagePickerController(ImagePicker::Source source, ImagePicker::Completion completion)
    : mSource(source), mCompletion(std::move(completion)) {
    setTitle("Photos");
    auto cancelButton = make<BarButton>(BarButtonSystemItem::Cancel);
    cancelButton->addTarget(this, [this](Control&) { cancel(); }, TouchUpInside);
    setRightBarButton(cancelButton);
    // A snapshot: the thumbnails hold indexes into it, so it must keep its order even when the
    // shared queue changes.
    mPictures = ImagePicker::shared().pictures(source);
}

void ImagePickerController::loadView() {
    auto scroll = make<ScrollView>(Rect(0, 0, 320, 416));
    scroll->setBackgroundColor(Color::white(1));
    scroll->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    if (mPictures.empty()) {
        auto none = make<Label>(Rect(0, 160, 320, 30));
        none->setText("No Photos");
        none->setFont(Font::boldSystem(20));
        none->setTextColor(Color::white(0.5));
        none->setTextAlignment(TextAlignment::Center);
        none->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin | FlexibleBottomMargin);
        scroll->addSubview(none);
    }
    const int columns = 4;
    for (size_t i = 0; i < mPictures.size(); ++i) {
        // Four columns of 75 with gaps of 4 fill the 320 width exactly: 4 + 4 * 79 = 320. Index 5
        // falls in column 1 of row 1, at (83, 83).
        const double x = kThumbnailGap + double(i % columns) * (kThumbnailSide + kThumbnailGap);
        const double y = kThumbnailGap + std::floor(double(i / columns)) * (kThumbnailSide + kThumbnailGap);
        auto thumbnail = make<Button>(Rect(x, y, kThumbnailSide, kThumbnailSide));
        thumbnail->setBackgroundImage(mPictures[i]);
        thumbnail->addTarget(this, [this, i](Control&) { choose(i); }, TouchUpInside);
        scroll->addSubview(thumbnail);
        mThumbnails.push_back(thumbnail);
    }
    // Rounds up so that a part-filled row counts: 5 pictures give (5 + 3) / 4 = 2 rows and a
    // height of 4 + 2 * 79 = 162.
    const size_t rows = (mPictures.size() + columns - 1) / columns;
    scroll->setContentSize({320, kThumbnailGap + double(rows) * (kThumbnailSide + kThumbnailGap)});
    setView(scroll);
}

void ImagePickerController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!ImagePicker::shared().isSourceTypeAvailable(mSource)) finish(ImagePicker::Outcome::NotAvailable, nullptr);
}

void ImagePickerController::choose(size_t index) {
    if (index >= mPictures.size()) return;
    ImagePicker::shared().take(mSource, mPictures[index].get());
    finish(ImagePicker::Outcome::Picked, mPictures[index]);
}

void ImagePickerController::cancel() { finish(ImagePicker::Outcome::Cancelled, nullptr); }

void ImagePickerController::finish(ImagePicker::Outcome outcome, Ref<Picture> picture) {
    if (!mCompletion) return;
    // Emptying the member before posting is what limits the completion to one run; a moved-from
    // std::function has no guaranteed state, hence the explicit null.
    ImagePicker::Completion completion = std::move(mCompletion);
    mCompletion = nullptr;
    RunLoop::main().performAfterDelay(0, [completion = std::move(completion), outcome, picture] { completion(outcome, picture); });
}

}  // namespace gw
