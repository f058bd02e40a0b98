#pragma once
// The game's own in-game banners: a queue of texts shown one at a time at the bottom of every screen.
// Each rises from below the screen, holds, and sinks away after five seconds.

#include <deque>
#include <memory>
#include <string>

#include "engine/utility/Vector2.h"

namespace gw {

struct GLNotification {
    std::string text;
    Vector2 position;   // y is the banner's top edge; the banner is always centred horizontally
    int width = 250;    // points
    int height = 30;    // points
    float elapsed = 0;  // ms since it became current
};

extern std::deque<GLNotification> notificationQueue;        // waiting to be shown
extern std::unique_ptr<GLNotification> currentNotification;  // being shown, or none

// Moves the current banner one frame on (taking the next from the queue when there is none) and
// draws it in its own blended batch.
void DrawGLNotifications(float ms);

}  // namespace gw
