#include "sdk/ui/navigation/GWLoadingController.h"

#include "platform/ui/ViewAnimation.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

Ref<GWLoadingController> GWLoadingController::loadingControllerWithText(const std::string& text) {
    Ref<GWLoadingController> loading = dynamicRefCast<GWLoadingController>(GWControllerLoader::load("Loading", nullptr));
    if (!loading) return nullptr;
    loading->setText(text);
    loading->view();
    return loading;
}

void GWLoadingController::setText(const std::string& text) {
    mText = text;
    if (mTextLabel) mTextLabel->setText(text);
}

void GWLoadingController::showLoadingScreen() {
    View* v = view();
    v->setAlpha(0);
    ViewAnimation::begin("showLoading");
    v->setAlpha(1);
    ViewAnimation::commit();
}

void GWLoadingController::hide() {
    if (isViewLoaded()) view()->removeFromSuperview();
}

bool GWLoadingController::connectOutlet(const std::string& name, Object* object) {
    if (name != "textLabel") return false;
    auto* label = dynamic_cast<Label*>(object);
    if (!label) return false;
    mTextLabel = Ref<Label>(label);
    mTextLabel->setText(mText);
    return true;
}

void GWLoadingController::loadView() {
    auto veil = make<View>(Rect(0, 0, 320, 480));
    veil->setBackgroundColor(Color::white(0, 0.6));
    veil->setOpaque(false);
    veil->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    auto spinner = make<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    spinner->setCenter({160, 220});
    spinner->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
    spinner->startAnimating();
    veil->addSubview(spinner);
    mTextLabel = make<Label>(Rect(0, 250, 320, 24));
    mTextLabel->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin | FlexibleBottomMargin);
    mTextLabel->setTextAlignment(TextAlignment::Center);
    mTextLabel->setTextColor(Color::white(1));
    mTextLabel->setBackgroundColor(Color::clear());
    mTextLabel->setText(mText);
    veil->addSubview(mTextLabel);
    setView(veil);
}

}  // namespace gw
