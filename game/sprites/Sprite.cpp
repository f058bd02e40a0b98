/*
 * Keeps a figure's playback state and draws it. Update may step frameIndex one past the last
 * frame; the next Animate reads that as the end and either wraps to 0 or stops. Update times
 * whichever animation Animate selected last.
 */
#include "game/sprites/Sprite.h"

#include "engine/texture/TextureController.h"

namespace gw {

int CurrentSerial = 0;

Sprite::Sprite(SpriteSheet* sheet_, const Vector2& position_, Vector2 offset_)
    : position(position_), offset(offset_), serial(CurrentSerial++), sheet(sheet_) {}

// Both arrays must hold at least `count` entries, as they are copied without a check.
void Sprite::AddAnimation(int number, int count, const int* frames, const int* delays, bool flip) {
    AnimData data;
    data.frames.assign(frames, frames + count);
    data.delays.assign(delays, delays + count);
    data.flip = flip;
    animations[number] = std::move(data);
}

void Sprite::Update(double ms) {
    frameTime += static_cast<float>(ms);
    auto it = animations.find(currentAnimation);
    // Past the last frame there is no delay to read, so the index stays there until Animate deals
    // with it.
    const bool hasDelay = it != animations.end() && frameIndex >= 0 &&
                          static_cast<size_t>(frameIndex) < it->second.delays.size();
    if (hasDelay && static_cast<float>(it->second.delays[static_cast<size_t>(frameIndex)]) <= frameTime) {
        frameIndex += 1;
        // Time beyond the delay is dropped: with a delay of 100 and steps of 60 ms, the frame
        // changes at 120 and the next one starts from 0, not 20.
        frameTime = 0;
    } else if (frameTime < 0) {
        frameTime = 0;
    }
}

bool Sprite::Animate(int number, bool loop) {
    playing = true;
    if (number != currentAnimation) {
        frameIndex = 0;
        currentAnimation = number;
        frameTime = 0;
    }
    auto it = animations.find(number);
    if (it == animations.end() || it->second.frames.empty()) {
        playing = false;
        return false;
    }
    const AnimData& anim = it->second;
    if (frameIndex < 0 || static_cast<size_t>(frameIndex) >= anim.frames.size()) {
        // frameIndex stays at the end, so further calls with the same number keep answering false;
        // selecting another animation in between rewinds it.
        if (!loop) {
            playing = false;
            return false;
        }
        frameIndex = 0;
    }
    if (!sheet) return true;
    const Rectangle src = sheet->RectAt(anim.frames[static_cast<size_t>(frameIndex)]);
    const Rectangle dest(static_cast<int>(position.x + offset.x), static_cast<int>(position.y + offset.y), src.width,
                         src.height);
    TextureController::getInstance()->draw(sheet->Texture(), dest, src, ::Color{1, 1, 1, 1}, 0.0f, 1.0f, anim.flip,
                                           false);
    return true;
}

}  // namespace gw
