/*
 * Queues banner texts and shows them one at a time. AddGLNotification appends a banner that starts
 * just below the screen; DrawGLNotifications, called once a frame, takes the front one when none
 * is current, moves it and draws it. Movement goes by frames (one point each), but its phases go
 * by elapsed milliseconds.
 */
#include "game/screens/GLNotification.h"

#include <algorithm>

#include "engine/font/SpriteFont.h"
#include "engine/texture/TextureController.h"
#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/sprites/SpriteSheet.h"

namespace gw {

std::deque<GLNotification> notificationQueue;
std::unique_ptr<GLNotification> currentNotification;

void AddGLNotification(const std::string& text) {
    GLNotification banner;
    banner.text = text;
    banner.height = 30;
    const int textWidth = font8x ? font8x->MeasureString(text) : 0;
    // Leaves 30 points on each side of the text, with a floor of 250: a text 100 wide gets 250,
    // one 220 wide gets 280.
    banner.width = std::max(textWidth + 60, 250);
    banner.position = Vector2(0, 320);
    notificationQueue.push_back(banner);
}

void DrawGLNotifications(float ms) {
    bool taken = false;
    if (!currentNotification) {
        if (notificationQueue.empty()) return;
        currentNotification = std::make_unique<GLNotification>(notificationQueue.front());
        notificationQueue.pop_front();
        currentNotification->elapsed = 0;
        taken = true;
    }
    GLNotification& banner = *currentNotification;
    // A banner's time starts with the frame that takes it: the frame's time was spent before it (the
    // first frame after the frame loop was paused for a prompt counts the whole pause).
    if (!taken) banner.elapsed += ms;
    // The rise from 320 to 280 takes 40 frames. If 1800 ms pass first, the banner stays at the
    // height it has reached.
    if (banner.position.y > 280 && banner.elapsed < 1800) {
        banner.position.y -= 1;
    } else if (banner.elapsed >= 5000) {
        // Tested before the 3000 ms case, which would otherwise hide it. Nothing is drawn in this
        // frame; the next call takes the next banner.
        currentNotification.reset();
        return;
    } else if (banner.elapsed >= 3000) {
        banner.position.y += 1;
    }
    TextureController* tc = TextureController::getInstance();
    tc->begin(true);
    if (menuAtlas)
        tc->draw(menuAtlas->Texture(),
                 Rectangle(240 - banner.width / 2, static_cast<int>(banner.position.y), banner.width, banner.height),
                 menuAtlas->GetSourceRectangle("widebutton"), ::Color{1, 1, 1, 0.8f});
    if (font8x) {
        const int w = font8x->MeasureString(banner.text);
        font8x->DrawText(banner.text, Vector2(static_cast<float>(240 - w / 2), banner.position.y + 8),
                         ::Color{0.7f, 0.7f, 0.7f, 1.0f});
    }
    tc->end();
}

}  // namespace gw
