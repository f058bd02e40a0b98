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
    // One button a movie: the movie plays in the game's own window here (there is no movie window that
    // goes away with it), so a button left from an earlier key-window change would stay there for
    // good, a dead control over the game that the end of the movie could no longer take away.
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
    // The button is in the game's window, not in a movie window that goes with the movie: left there,
    // it would stay over the game for good, a dead control (the player it stops is gone).
    if (video->skipButton) {
        video->skipButton->removeFromSuperview();
        video->skipButton.reset();
    }
    video->moviePlaying = false;
    video->skipAllowed = false;
    SoundController::getInstance()->Resume();
}
