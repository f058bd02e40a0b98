#pragma once
// A menu button cut from an atlas, drawn with the engine's quads. It shrinks while a finger is on it
// and reports a press in the frame in which the finger is lifted on it.

#include "engine/texture/Texture2D.h"
#include "engine/utility/Rectangle.h"

namespace gw {

struct MenuButton {
    float scale = 1.0f;               // 1.0 at rest, shrinks while pressed
    Texture2D* texture = nullptr;     // the atlas texture; not owned
    int x = 0, y = 0;                 // top-left on the 480 x 320 screen
    int width = 0, height = 0;        // size on the screen
    Rectangle source{0, 0, 0, 0};     // the picture within the texture
};

extern float buttonScaleStep;  // change of a button's scale per frame
extern float buttonScaleMin;   // smallest scale of a pressed button

// Stores all six fields.
void SetButton(MenuButton& button, int x, int y, int width, int height, Rectangle source, float scale,
               Texture2D* texture);

// The button's touch area this frame: its rectangle shrunk about its centre by its scale.
Rectangle ButtonRectangle(const MenuButton& button);

// Draws the button into the current batch and answers true in the frame in which a finger that was
// on it in the previous frame is lifted (the touch count changed). A finger that slides off plays
// the slide cue and reports nothing. Call once a frame, inside the screen's batch.
bool HandleMenuButton(MenuButton& button);

// Draws the button at its rectangle with `alpha`, without testing it.
void DrawMenuButton(const MenuButton& button, float alpha);

// A new screen: the frame counter goes back to 0.
void ResetGUIState();

}  // namespace gw
