/*
 * Draws named menu atlas frames through the shared texture controller, looking up the source
 * rectangle by name.
 */
#include "game/screens/MenuFrame.h"

#include "game/GameGlobals.h"
#include "game/sprites/SpriteSheet.h"

namespace gw {

void drawMenuFrame(const char* name, const Rectangle& dest, const ::Color& color) {
    if (menuAtlas) screenTextures()->draw(menuAtlas->Texture(), dest, menuAtlas->GetSourceRectangle(name), color);
}

}  // namespace gw
