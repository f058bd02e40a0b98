/*
 * Supplies a table header 60 high, a two-line label over a background image, with its views either
 * built in loadView or handed in by outlet name.
 */
#include "sdk/dashboard/shell/GWPlainTableHeaderController.h"

#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/widgets/GWColors.h"

namespace gw {

// Without a table the view keeps its current width and only its origin and height are reset.
void GWPlainTableHeaderController::resizeView(View* tableView) {
    double width = tableView ? tableView->bounds().width() : view()->bounds().width();
    view()->setFrame(Rect(0, 0, width, 60));
}

bool GWPlainTableHeaderController::connectOutlet(const std::string& name, Object* object) {
    if (name == "headerLabel") return takeOutlet(mHeaderLabel, object);
    if (name == "bgView") return takeOutlet(mBgView, object);
    return false;
}

void GWPlainTableHeaderController::loadView() {
    auto v = make<View>(Rect(0, 0, 320, 60));
    v->setBackgroundColor(Color::clear());
    v->setAutoresizingMask(FlexibleWidth);
    mBgView = make<ImageView>(v->bounds());
    mBgView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mBgView->setContentMode(ContentMode::ScaleToFill);
    v->addSubview(mBgView);
    // Leaves equal margins in the 320 by 60 strip: 12 + 296 + 12 across and 8 + 44 + 8 down. The
    // flexible width keeps the side margins as the header widens.
    mHeaderLabel = make<Label>(Rect(12, 8, 296, 44));
    mHeaderLabel->setAutoresizingMask(FlexibleWidth);
    mHeaderLabel->setBackgroundColor(Color::clear());
    mHeaderLabel->setFont(Font::boldSystem(16));
    mHeaderLabel->setTextColor(GWColors::darkGreen());
    mHeaderLabel->setNumberOfLines(2);
    v->addSubview(mHeaderLabel);
    setView(v);
}

void GWPlainTableHeaderController::viewDidLoad() {
    GWViewController::viewDidLoad();
    if (!mBgView) return;
    // An image already on the view wins over the bundled file; if neither exists, the background
    // stays empty.
    Ref<Picture> strip = mBgView->image() ? Ref<Picture>(mBgView->image())
                                          : GWImageLoader::loadImage("GWPlainTableHeaderBackground.png");
    if (strip) mBgView->setImage(strip->stretchable(11, 22));
}

}  // namespace gw
