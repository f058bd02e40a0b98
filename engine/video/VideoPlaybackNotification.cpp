#include "engine/video/VideoPlaybackNotification.h"

#include <numbers>

#include "engine/sound/SoundController.h"
#include "engine/video/QLVideo.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"

void VideoPlaybackNotification::handleKeyWindowChanged(const gw::Notification& notification) {
    QLVideo* video = QLVideo::getInstance();
    if (!video->moviePlaying || !video->skipAllowed) return;
    auto* window = static_cast<gw::Window*>(const_cast<void*>(notification.sender));
    if (!window) return;
    if (video->skipButton) video->skipButton->removeFromSuperview();
    auto button = gw::make<gw::Button>(gw::Rect(270, 445, 80, 25), gw::ButtonType::Custom);
    button->setBackgroundColor(gw::Color::clear());
    button->setTitle("SKIP");
    button->titleLabel()->setFont(gw::Font::system(12));
    button->addTarget(this, [this](gw::Control&) { buttonClick(); }, gw::TouchUpInside);
    // The movie's window is portrait while the picture is landscape.
    button->setTransform(gw::AffineTransform::rotation(std::numbers::pi / 2));
    window->addSubview(button.get());
    auto fade = gw::Animation::withKeyPath("opacity");
    fade->autoreverses = true;
    fade->repeatCount = 99999;
    fade->duration = 1.0;
    fade->toValue = gw::AnimValue::of(0.3);
    button->layer()->addAnimation(fade, QLVideo::kFadeAnimation);
    video->skipButton = button;
}

void VideoPlaybackNotification::buttonClick() {
    QLVideo* video = QLVideo::getInstance();
    if (video->player) video->player->stop();
}

void VideoPlaybackNotification::movieDidFinishPreLoad(const gw::Notification& notification) {
    // Only the preload registration goes here: dropping the one for the movie's end would leave the
    // end unheard, the flags set and the sound never given back.
    gw::NotificationCenter::defaultCenter().removeOwner(this, gw::MoviePlayer::kPreloadDidFinishNotification,
                                                        notification.sender);
    QLVideo* video = QLVideo::getInstance();
    if (video->player && video->player.get() == notification.sender) video->player->play();
}

void VideoPlaybackNotification::movieDidFinish(const gw::Notification& notification) {
    gw::NotificationCenter::defaultCenter().removeOwner(this, gw::MoviePlayer::kPlaybackDidFinishNotification,
                                                        notification.sender);
    QLVideo* video = QLVideo::getInstance();
    if (video->player && video->player.get() == notification.sender) {
        video->player->stop();
        video->player.reset();
    }
    if (video->skipButton) {
        video->skipButton->removeFromSuperview();
        video->skipButton.reset();
    }
    video->moviePlaying = false;
    video->skipAllowed = false;
    SoundController::getInstance()->Resume();
}
