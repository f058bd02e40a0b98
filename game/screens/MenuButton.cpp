/*
 * Buttons are tested and drawn in one call per frame, with the shrink animation kept in each
 * button's own scale. HandleMenuButton takes its touch area from ButtonRectangle, compares the
 * previous and current touches against it, then adjusts the scale and draws. While GUIframe is
 * below 2, the scale is put back to full size, so a new screen does not inherit a shrunken button.
 */
#include "game/screens/MenuButton.h"

#include <algorithm>

#include "engine/input/TouchController.h"
#include "engine/sound/SoundController.h"
#include "engine/texture/TextureController.h"
#include "game/GameGlobals.h"

namespace gw {

float buttonScaleStep = 0.01f;
float buttonScaleMin = 0.97f;

void SetButton(MenuButton& button, int x, int y, int width, int height, Rectangle source, float scale,
               Texture2D* texture) {
    button.x = x;
    button.y = y;
    button.width = width;
    button.height = height;
    button.source = source;
    button.scale = scale;
    button.texture = texture;
}

Rectangle ButtonRectangle(const MenuButton& b) {
    const int hw = b.width / 2;
    const int hh = b.height / 2;
    // With x 20, width 100 and scale 0.97, the left edge is 70 - 48.5, cut to 21, and the width is
    // 97.
    return Rectangle(static_cast<int>((hw + b.x) - hw * b.scale), static_cast<int>((hh + b.y) - hh * b.scale),
                     static_cast<int>(b.scale * b.width), static_cast<int>(b.scale * b.height));
}

bool HandleMenuButton(MenuButton& button) {
    if (GUIframe < 2) button.scale = 1.0f;
    TouchController* touches = TouchController::getInstance();
    // Taken before the scale changes, so previous and current touches are tested against one
    // rectangle; draw computes its own from the new scale.
    const Rectangle area = ButtonRectangle(button);
    auto draw = [&] {
        TextureController::getInstance()->draw(button.texture, ButtonRectangle(button), button.source,
                                               ::Color{1, 1, 1, 1});
    };
    bool wasInside = false;
    for (int i = 0; i < touches->PrevTouchCount() && i < TouchController::kMaxTouches; ++i) {
        Vector2 p;
        touches->GetPrevTouchAtIndex(i, p);
        wasInside = wasInside || area.containsPoint(p);
    }
    for (int i = 0; i < touches->TouchCount(); ++i) {
        Vector2 p;
        touches->GetTouchAtIndex(i, p);
        if (area.containsPoint(p)) {
            // From 1.0 the scale reaches the 0.97 floor in about three frames.
            button.scale = std::max(button.scale - buttonScaleStep, buttonScaleMin);
            draw();
            return false;
        }
    }
    button.scale = std::min(button.scale + buttonScaleStep, 1.0f);
    if (wasInside) {
        // An unchanged touch count is taken to mean that the finger is still down but has left the
        // area.
        if (touches->TouchCount() == touches->PrevTouchCount()) {
            SoundController::getInstance()->PlaySound(SND_MENU_SLIDE);
            draw();
            return false;
        }
        draw();
        SoundController::getInstance()->PlaySound(SND_CONFIRM);
        return true;
    }
    draw();
    return false;
}

void DrawMenuButton(const MenuButton& button, float alpha) {
    TextureController::getInstance()->draw(button.texture, Rectangle(button.x, button.y, button.width, button.height),
                                           button.source, ::Color{1, 1, 1, alpha});
}

void ResetGUIState() { GUIframe = 0; }

}  // namespace gw
