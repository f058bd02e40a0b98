#pragma once
// The in-game menu of an online game: five items turning on an ellipse in perspective in front of
// the dimmed board. Dragging or tapping a side item turns it to the front; tapping the front item
// acts on it (surrender, dashboard, settings, back to the game, main menu).

#include <string>
#include <vector>

#include "engine/utility/Vector2.h"

namespace gw {

struct Image2 {
    Vector2 position;        // screen centre of the item
    float angle = 0;         // radians, its place on the ellipse
    float target = 0;        // the angle it is turning to
    float scale = 1;         // perspective size, 1.1 exactly in front
    float perspective = 1;   // before the front enlargement
    float depth = 0;         // drawing order key
    bool arrived = false;    // has reached its target
    int id = 0;              // 0 to 4
};

extern std::vector<Image2*> images;  // the five items, owned; made by CreateCarouselItems
extern int radiusX2, radiusY2, centerX2, centerY2, perspective2;
extern float speedValue2;
extern int direction2;
extern float sectorDistance2;
extern float distToTravel2;
extern int selectedID2;
extern bool touched2;
extern Vector2 StartTouch2;
extern const char* const names[5];  // the items' labels, by id

// Orders items by id; by depth (back to front).
bool RenderSortPredicate(Image2* a, Image2* b);
bool RenderSortPredicate2(Image2* a, Image2* b);

// Makes the five items (angle id x sectorDistance2); replaces earlier ones.
void CreateCarouselItems();
// Turns the carousel so that item `id` comes to the front.
void MoveIndex2(int id);
// One step of an item towards its target, then its placement.
void Animate2(Image2* item);
// Turns every item one step in `direction` (+1 or -1), while dragging.
void AnimateManual2(int direction);
// The carousel's logic step (taps, drags, snapping).
void UpdateCarousel(float ms);
// Draws the veil, the items back to front and the front item's label, in one blended batch.
void DrawCarousel();

}  // namespace gw
