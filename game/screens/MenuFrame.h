#pragma once
// What the game's screens draw with alike: the texture controller, a named frame of the menu atlas
// drawn into a rectangle, and the tints they use.

#include "engine/texture/TextureController.h"
#include "engine/utility/Color.h"
#include "engine/utility/Rectangle.h"

namespace gw {

inline constexpr ::Color kWhite{1, 1, 1, 1};
inline constexpr ::Color kGrey{0.5f, 0.5f, 0.5f, 1};

inline TextureController* screenTextures() { return TextureController::getInstance(); }

// Draws the menu atlas's frame `name` into `dest`, tinted with `color`; nothing while the atlas is
// not loaded.
void drawMenuFrame(const char* name, const Rectangle& dest, const ::Color& color);

}  // namespace gw
