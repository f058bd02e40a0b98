#include "game/app/ImageAnimatorViewController.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Picture.h"

namespace gw {

std::vector<std::string> ImageAnimatorViewController::arrayWithNumberedNames(const std::string& prefix, int first,
                                                                             int last, const char* suffixFormat) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, suffixFormat, i);
        names.push_back(prefix + suffix);
    }
    return names;
}

std::vector<std::string> ImageAnimatorViewController::arrayWithResourcePrefixedURLs(
    const std::vector<std::string>& names) {
    std::vector<std::string> urls;
    for (const std::string& name : names) urls.push_back(Paths::bundleResourcePath(name, ""));
    return urls;
}

ImageAnimatorViewController::~ImageAnimatorViewController() {
    if (animationTimer) animationTimer->invalidate();
}

void ImageAnimatorViewController::setAnimationURLs(const std::vector<std::string>& urls) {
    animationURLs = urls;
    animationData.clear();
    for (const std::string& url : urls) {
        std::ifstream in(url, std::ios::binary);
        animationData.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}

void ImageAnimatorViewController::loadView() {
    const Rect frame = Application::shared().applicationFrame();
    auto view = make<View>(frame);
    if (animationOrientation == 2 || animationOrientation == 3) {
        // The frames are landscape pictures: the view is turned to show them across the portrait window.
        const double turn = animationOrientation == 2 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
        const Point centre = view->center();
        view->setBounds(Rect(0, 0, frame.size.height, frame.size.width));
        view->setCenter(centre);
        view->setTransform(AffineTransform::rotation(turn));
    } else if (animationOrientation != 0) {
        gw::logf("Unsupported animationOrientation %d", animationOrientation);
    }
    if (animationURLs.empty()) gw::logLine("animationURLs was not defined");
    if (animationFrameDuration <= 0) animationFrameDuration = 1.0 / 18.0;
    imageView = make<ImageView>(view->bounds());
    view->addSubview(imageView.get());
    setView(view);
    animationNumFrames = static_cast<int>(animationURLs.size());
    animationDuration = animationNumFrames * animationFrameDuration;
    animationShowFrame(0);
    animationStep = 1;
}

void ImageAnimatorViewController::startAnimating() {
    view();
    animationTimer = RunLoop::current().scheduleTimer(animationFrameDuration, true,
                                                       [this](Timer&) { animationTimerCallback(); });
    NotificationCenter::defaultCenter().post("ImageAnimatorDidStartNotification", this);
}

void ImageAnimatorViewController::stopAnimating() {
    if (animationTimer) animationTimer->invalidate();
    animationTimer = nullptr;
    animationStep = 0;
}

void ImageAnimatorViewController::animationShowFrame(int index) {
    if (index < 0 || index >= animationNumFrames || static_cast<size_t>(index) >= animationData.size()) return;
    shownFrame_ = index;
    if (imageView) imageView->setImage(Picture::decode(animationData[static_cast<size_t>(index)]));
}

void ImageAnimatorViewController::animationTimerCallback() {
    if (!animationTimer) return;
    animationShowFrame(animationStep);
    animationStep += 1;
    if (animationStep > animationNumFrames) endAnimationCallback();
}

void ImageAnimatorViewController::endAnimationCallback() {
    stopAnimating();
    Ref<ImageAnimatorViewController> keep(this);  // an observer may let go of the animator
    NotificationCenter::defaultCenter().post("ImageAnimatorDidStopNotification", this);
    if (animationRepeatCount > 0) {
        animationRepeatCount -= 1;
        startAnimating();
    }
}

}  // namespace gw
