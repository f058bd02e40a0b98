/*
 * Keeps two sets of touch points, current and previous, and compares them to detect taps.
 * UpdateTouchData maps incoming points through MapPoint as it stores them, so a later SetMapping
 * does not move points already held. SavePrevTouchData has to run after the screens have polled,
 * since TouchReleased needs the two sets to differ.
 */
#include "engine/input/TouchController.h"

#include <algorithm>
#include <iterator>

TouchController* TouchController::instance = nullptr;

TouchController* TouchController::getInstance() {
    if (!instance) instance = new TouchController();
    return instance;
}

// On the small screen, view point (100, 50) becomes (50, 219) in landscape and (429, 100) upside
// down. The subtraction from the last pixel, 319 or 479, keeps results in range.
Vector2 TouchController::MapPoint(int px, int py) const {
    if (!landscapeMapping) return Vector2(static_cast<float>(px), static_cast<float>(py));
    if (!upsideDown) return Vector2(static_cast<float>(py), static_cast<float>((largeScreen ? 767 : 319) - px));
    return Vector2(static_cast<float>((largeScreen ? 1023 : 479) - py), static_cast<float>(px));
}

void TouchController::UpdateTouchData(const int& count, const int& taps, const bool& drag, int* points) {
    touchCount = std::clamp(count, 0, kMaxTouches);
    tapCount = taps;
    dragging = drag;
    if (!points) touchCount = 0;
    for (int i = 0; i < touchCount; ++i) current[i] = MapPoint(points[2 * i], points[2 * i + 1]);
}

void TouchController::SavePrevTouchData() {
    prevTouchCount = touchCount;
    std::copy(std::begin(current), std::end(current), std::begin(previous));
}

void TouchController::ClearTouches() {
    touchCount = 0;
    std::fill(std::begin(current), std::end(current), Vector2());
    std::fill(std::begin(previous), std::end(previous), Vector2());
}

void TouchController::GetTouchAtIndex(const int& i, Vector2& out) const {
    if (i >= 0 && i < kMaxTouches) out = current[i];
}

void TouchController::GetPrevTouchAtIndex(const int& i, Vector2& out) const {
    if (i >= 0 && i < kMaxTouches) out = previous[i];
}

// A finger sliding out of `r` while the count stays the same is no tap. Going from one touch
// inside to none is; adding a second finger while the first stays inside is not.
bool TouchController::TouchReleased(Rectangle r) const {
    if (touchCount == prevTouchCount) return false;
    bool wasInside = false;
    for (int i = 0; i < prevTouchCount && i < kMaxTouches; ++i) wasInside = wasInside || r.containsPoint(previous[i]);
    if (!wasInside) return false;
    for (int i = 0; i < touchCount; ++i)
        if (r.containsPoint(current[i])) return false;
    return true;
}

void TouchController::SetMapping(bool landscape, bool large, bool upside) {
    landscapeMapping = landscape;
    largeScreen = large;
    upsideDown = upside;
}
