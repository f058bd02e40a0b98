#pragma once
// The touch state the game's screens poll once a frame: the touches of the last touch event, mapped
// to the 480 x 320 landscape screen, beside the touches saved at the end of the previous frame. A tap
// is a touch that was inside an area in the previous frame and has left it in this one.

#include "engine/utility/Rectangle.h"
#include "engine/utility/Vector2.h"

class TouchController {
public:
    static constexpr int kMaxTouches = 5;

    // The one instance, made on first use with everything zero. Main thread only.
    static TouchController* getInstance();

    // Takes the touches of one event: `count` pairs (x, y) of view points in `points` (portrait view
    // coordinates), the tap count of the event's last touch and whether any touch moved. Pairs beyond
    // the fifth are ignored; `points` may be null when `count` is 0. The current points beyond `count`
    // keep their values.
    void UpdateTouchData(const int& count, const int& tapCount, const bool& dragging, int* points);
    // This frame's touches become the previous frame's (the frame loop calls it after Draw).
    void SavePrevTouchData();
    // Forgets every current and previous point and the touch count; the previous count stays.
    void ClearTouches();

    // Copies current (previous) point `i` into `out`; an index outside 0 to 4 leaves `out` unchanged.
    void GetTouchAtIndex(const int& i, Vector2& out) const;
    void GetPrevTouchAtIndex(const int& i, Vector2& out) const;

    // True when a finger that was inside `r` at the end of the previous frame is no longer inside it
    // and the number of touches changed since then: the game's tap test.
    bool TouchReleased(Rectangle r) const;
    bool TouchPresent() const { return touchCount != 0; }
    bool Dragging() const { return dragging; }
    int TouchCount() const { return touchCount; }
    int PrevTouchCount() const { return prevTouchCount; }
    int TapCount() const { return tapCount; }

    // The mapping from view points to the screen (QuillonController::Init turns landscape on; the root
    // view controller sets upside down when the device turns).
    void SetMapping(bool landscape, bool largeScreen, bool upsideDown);
    bool IsLandscapeMapping() const { return landscapeMapping; }
    bool IsUpsideDown() const { return upsideDown; }
    // The screen point of view point (px, py) under the current mapping.
    Vector2 MapPoint(int px, int py) const;

private:
    TouchController() = default;
    static TouchController* instance;

    int touchCount = 0;
    int prevTouchCount = 0;
    int tapCount = 0;
    bool dragging = false;
    bool landscapeMapping = false;
    bool largeScreen = false;
    bool upsideDown = false;
    Vector2 current[kMaxTouches];
    Vector2 previous[kMaxTouches];
};
