/*
 * Runs a ring menu of five items in two halves that share the `images` list and selectedID2.
 * UpdateCarousel sorts the list by id, steps the items towards their targets and reads taps and
 * drags; DrawCarousel sorts it by depth and stores the front item's id in selectedID2, by which
 * the next UpdateCarousel tells a tap on the front item from one on a side item. MoveIndex2 sets
 * the targets and has to follow CreateCarouselItems: a new item's target is 0, so stepping without
 * it would gather the items at angle 0. As y grows downwards, the front is at π/2.
 */
#include "game/screens/Carousel.h"

#include "game/screens/OnlineTurn.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/font/SpriteFont.h"
#include "engine/input/TouchController.h"
#include "engine/texture/TextureController.h"
#include "game/GameGlobals.h"
#include "game/app/OnlineServices.h"
#include "game/screens/CarouselDrag.h"
#include "game/screens/MenuButton.h"
#include "game/screens/OnlineTurn.h"
#include "game/screens/SettingsScreen.h"
#include "game/sprites/SpriteSheet.h"
#include "sdk/gameweave/Gameweave.h"

namespace gw {

std::vector<Image2*> images;
int radiusX2 = 120, radiusY2 = 35, centerX2 = 240, centerY2 = 160, perspective2 = 20;
float speedValue2 = 0.15f;
int direction2 = 1;
float sectorDistance2 = static_cast<float>(2 * std::numbers::pi / 5);
float distToTravel2 = 0;
int selectedID2 = 0;
bool touched2 = false;
Vector2 StartTouch2;
// Indexed by id, in the same order as `frames` and the cases of act(): a change of order has to be
// made in all three.
const char* const names[5] = {"Surrender", "Gameweave", "Settings", "Cancel", "Main Menu"};

namespace {

constexpr float CAROUSEL_TWO_PI = static_cast<float>(2 * std::numbers::pi);
constexpr float CAROUSEL_HALF_PI = static_cast<float>(std::numbers::pi / 2);
const char* const frames[5] = {"surrender", "manic", "settings", "cancel", "mmCarousel"};

// Derives the whole placement from the angle. In front, y = 160 + 35 = 195 and perspective = (195
// − 20) / 175 = 1; at the very back, y = 125 gives 105 / 175 = 0.6.
void carouselPlace(Image2* item) {
    item->position = Vector2(static_cast<float>(centerX2) + std::cos(item->angle) * static_cast<float>(radiusX2),
                             static_cast<float>(centerY2) + std::sin(item->angle) * static_cast<float>(radiusY2));
    item->perspective = (item->position.y - static_cast<float>(perspective2)) /
                        static_cast<float>(centerY2 + radiusY2 - perspective2);
    // An exact comparison, so MoveIndex2 gives the chosen item π/2 itself as its target and not a
    // rounded sum.
    item->scale = item->perspective == 1.0f ? 1.1f : item->perspective;
    // Grows towards the viewer: 160 at the very back, 210 for the enlarged front item.
    item->depth = std::round(item->scale * 100.0f) + 100.0f;
}

// Brings an angle from 0 up to two turns into one turn: 7.0 becomes about 0.72, while 1.0 goes
// below zero and gets its turn back.
float carouselWrap(float a) {
    a -= CAROUSEL_TWO_PI;
    if (a < 0) a += CAROUSEL_TWO_PI;
    return a;
}

// Called for a tap on the front item. Surrender, dashboard and settings leave carouselUp untouched
// here, while the last two cases clear it; the default case serves id 4.
void act(int id) {
    switch (id) {
        case 0:
            popupSurrenderPrompt();
            break;
        case 1:
            ResetGUIState();
            Gameweave::launchDashboard();
            break;
        case 2:
            SettingsFromCarousel = true;
            CreateSettingsGUI();
            State = SETTINGS_SCREEN;
            ResetGUIState();
            break;
        case 3:
            ResetGUIState();
            carouselUp = false;
            break;
        default:
            ResetGUIState();
            carouselUp = false;
            State = MAIN_MENU;
            break;
    }
}

}  // namespace

bool RenderSortPredicate(Image2* a, Image2* b) { return a->id < b->id; }
bool RenderSortPredicate2(Image2* a, Image2* b) { return a->depth < b->depth; }

void CreateCarouselItems() {
    // The list owns its items, so pointers kept from before this call dangle after it.
    for (Image2* item : images) delete item;
    images.clear();
    for (int i = 0; i < 5; ++i) {
        auto* item = new Image2;
        item->angle = static_cast<float>(i) * sectorDistance2;
        item->scale = 1.0f;
        item->id = i;
        images.push_back(item);
    }
}

void MoveIndex2(int id) {
    Image2* chosen = nullptr;
    for (Image2* item : images) {
        item->angle = carouselWrap(item->angle);
        if (item->id == id) chosen = item;
    }
    // An unknown id leaves the targets alone, though the angles have been wrapped by now.
    if (!chosen) return;
    const float a = chosen->angle;
    // Items on the half before the front turn forwards, the others backwards. Id 4 at 5.03 goes
    // forwards by 1.26 + 1.57 = 2.83; id 2 at 2.51 goes back by 0.94. An item already in front
    // gets direction −1 and distance 0.
    if (a >= 3 * CAROUSEL_HALF_PI || a < CAROUSEL_HALF_PI) {
        direction2 = 1;
        distToTravel2 = a >= CAROUSEL_HALF_PI ? (CAROUSEL_TWO_PI - a) + CAROUSEL_HALF_PI : CAROUSEL_HALF_PI - a;
    } else {
        direction2 = -1;
        distToTravel2 = a - CAROUSEL_HALF_PI;
    }
    selectedID2 = id;
    for (Image2* item : images) {
        item->target = item == chosen ? CAROUSEL_HALF_PI : item->angle + static_cast<float>(direction2) * distToTravel2;
        // A forward turn through 2π needs a target above the start: from 5.03 to 1.57 becomes
        // 7.85, or Animate2 would jump there in one step. The next wrap takes the extra turn off.
        if (direction2 == 1 && item->target < item->angle) item->target += CAROUSEL_TWO_PI;
    }
    for (Image2* item : images) Animate2(item);
}

void Animate2(Image2* item) {
    item->arrived = false;
    // The last step is cut short to land on the target: 0.94 at 0.15 a step takes seven steps.
    const float next = item->angle + static_cast<float>(direction2) * speedValue2;
    if ((direction2 == 1 && next >= item->target) || (direction2 == -1 && next <= item->target)) {
        item->angle = item->target;
        item->arrived = true;
    } else {
        item->angle = next;
    }
    carouselPlace(item);
}

void AnimateManual2(int direction) {
    for (Image2* item : images) {
        // Targets and `arrived` stay as they were; the MoveIndex2 that ends the drag sets both
        // anew.
        item->angle = carouselWrap(item->angle) + static_cast<float>(direction) * speedValue2;
        carouselPlace(item);
    }
}

void UpdateCarousel(float) {
    std::sort(images.begin(), images.end(), RenderSortPredicate);
    for (Image2* item : images)
        if (!item->arrived) Animate2(item);
    TouchController* touches = TouchController::getInstance();
    // Skipped while a drag is under way, so the step that ends a drag does not also take its
    // release as a tap.
    if (!touched2) {
        for (Image2* item : images) {
            const int s = static_cast<int>(item->scale * 80);
            const Rectangle square(static_cast<int>(item->position.x - s / 2), static_cast<int>(item->position.y - s / 2),
                                   s, s);
            if (!touches->TouchReleased(square)) continue;
            if (item->id == selectedID2) {
                act(item->id);
            } else {
                speedValue2 = 0.2f;
                selectedID2 = item->id;
                MoveIndex2(item->id);
            }
            // One release serves one item: where squares overlap, the lowest id wins and the rest
            // do not see it.
            touches->ClearTouches();
            return;
        }
    }
    if (touches->TouchPresent()) {
        Vector2 p;
        touches->GetTouchAtIndex(0, p);
        if (!touches->Dragging()) {
            // Moves with a finger that is down but not yet dragging, so that the first drag step
            // measures from the last position.
            StartTouch2 = p;
            return;
        }
        speedValue2 = 0.15f;
        touched2 = true;
        const int turn = CarouselDragTurn(p, StartTouch2 - p);
        if (turn != 0) AnimateManual2(turn);
        StartTouch2 = p;
        return;
    }
    // The finger has gone: the item last drawn in front is snapped to the exact front.
    if (touched2) {
        touched2 = false;
        MoveIndex2(selectedID2);
    }
}

void DrawCarousel() {
    std::sort(images.begin(), images.end(), RenderSortPredicate2);
    // The last item after the sort is the nearest one. During a turn this changes as items pass
    // the front, and the label with it.
    if (!images.empty()) selectedID2 = images.back()->id;
    TextureController* tc = TextureController::getInstance();
    tc->begin(true);
    if (menuAtlas) {
        tc->draw(menuAtlas->Texture(), Rectangle(0, 0, 480, 320), Rectangle(229, 323, 480, 320), ::Color{0, 0, 0, 0.5f});
        for (Image2* item : images) {
            tc->draw(menuAtlas->Texture(),
                     Rectangle(static_cast<int>(item->position.x), static_cast<int>(item->position.y - 20), 80, 80),
                     menuAtlas->GetSourceRectangle(frames[item->id]), ::Color{1, 1, 1, 1}, 0.0f, item->scale, false,
                     true);
            tc->draw(menuAtlas->Texture(), Rectangle(180, 123, 120, 26), menuAtlas->GetSourceRectangle("widebutton"),
                     ::Color{1, 1, 1, 0.8f});
            if (font8x) {
                const std::string label = names[selectedID2];
                font8x->DrawText(label, Vector2(static_cast<float>(240 - font8x->MeasureString(label) / 2), 129),
                                 ::Color{0.7f, 0.7f, 0.7f, 1});
            }
        }
    }
    tc->end();
}

}  // namespace gw
