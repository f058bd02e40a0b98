#pragma once
// The drag rule both ring carousels share (the in-game menu and the lobby's slots): a finger moving
// around the screen's centre turns the ring the way the finger goes, so the sign of a horizontal drag
// flips between the top and bottom halves and that of a vertical drag between the left and right.

#include "engine/utility/Vector2.h"

// Which way to turn the ring for a touch at `p` that moved by `d` (start − now) since the last step:
// 1, −1, or 0 when the move is too small (2 points or less) to count.
inline int CarouselDragTurn(const Vector2& p, const Vector2& d) {
    int turn = 0;
    if (p.y < 160) turn = d.x < -2 ? 1 : d.x > 2 ? -1 : 0;
    else if (p.y > 160) turn = d.x < -2 ? -1 : d.x > 2 ? 1 : 0;
    if (turn == 0) {
        if (p.x < 240) turn = d.y > 2 ? 1 : d.y < -2 ? -1 : 0;
        else if (p.x > 240) turn = d.y > 2 ? -1 : d.y < -2 ? 1 : 0;
    }
    return turn;
}
