#pragma once
// An animated figure drawn from a SpriteSheet: every board piece, the selection cursor and the death
// cloud. Update advances the current animation's frame by elapsed time (logic step); Animate selects
// an animation and draws its current frame into the caller's batch (draw step).

#include <map>
#include <vector>

#include "engine/utility/Vector2.h"
#include "game/sprites/SpriteSheet.h"

namespace gw {

// One numbered animation: frame indexes of the sheet, the display time of each in milliseconds, and
// whether its frames are drawn mirrored horizontally.
struct AnimData {
    std::vector<int> frames;
    std::vector<int> delays;
    bool flip = false;
};

// The serial the next sprite takes; the board resets it to 0 for every new board, so serials fit the
// one byte a move record keeps of them.
extern int CurrentSerial;

class Sprite {
public:
    // A sprite on `sheet` (not owned; it must outlive the sprite) at `position`, drawn at position +
    // `offset`: active, facing south, no animations; takes serial CurrentSerial++.
    Sprite(SpriteSheet* sheet, const Vector2& position, Vector2 offset);

    // Stores animation `number` from the first `count` entries of `frames` and `delays`, replacing
    // an earlier one of that number.
    void AddAnimation(int number, int count, const int* frames, const int* delays, bool flip);

    // Logic step: adds `ms` to the frame time; when the current frame's delay has passed, moves to
    // the next frame (at most one a call) and restarts the frame time. An ended or unknown animation
    // only keeps its time.
    void Update(double ms);

    // Draw step: selects animation `number` (restarting it when it differs from the current one) and
    // draws its current frame. A non-looping animation that has ended draws nothing and answers false
    // (clearing `playing`); a looping one starts over. An unknown animation draws nothing and answers
    // false.
    bool Animate(int number, bool loop);

    bool active = true;
    bool playing = false;
    bool attacking = false;
    bool dying = false;
    std::map<int, AnimData> animations;
    int currentAnimation = 0;
    Vector2 position;      // board-relative pixels (cell x 34)
    int frameIndex = 0;    // equals the frame count once a non-looping animation has ended
    float frameTime = 0;   // ms shown on the current frame
    int facing = 1;        // 0 north, 1 south, 2 east, 3 west
    Vector2 offset;        // added to the position when drawing
    int serial = 0;
    SpriteSheet* sheet = nullptr;  // not owned
};

}  // namespace gw
