#pragma once
// The online screens: the multiplayer screen (4: online, hotseat, back), the lobby (5) with its
// carousel of ten game slots, and the connecting screen (7). Without the multiplayer service every
// slot shows empty and the online button asks the player to log in first.

#include <string>
#include <vector>

#include "engine/utility/Vector2.h"
#include "game/screens/MenuButton.h"

namespace gw {

struct GameSlot {
    // The slot's picture on the carousel. (Named within GameSlot: the platform's picture class holds
    // the name Image in this namespace.)
    struct Image {
        Vector2 position;        // centre of the slot's picture on the ellipse
        float angle = 0;         // radians
        float targetAngle = 0;   // where the current animation ends
        float scale = 1;         // 1.1 at the very front
        float depth = 1;         // 1.0 at the front; below 0.75 the slot is not drawn
        float sortKey = 0;       // drawing order
        bool finished = false;   // the animation toward targetAngle has ended
        uint8_t index = 0;       // slot number, 0 to 9
    };
    Image image;
};

extern std::vector<GameSlot*> GameSlots;  // the ten slots, owned
extern int radiusX, radiusY, centerX, centerY, perspective;
extern float speedValue, sectorDistance, distToTravel;
extern int direction, selectedID;
extern bool touched, MPLoaded;
extern Vector2 StartTouch;
extern int MPStep;
extern int lobbydelayTime;
extern MenuButton mponline, mphotseat, mpback;

// Places the multiplayer screen's buttons and builds the slot carousel, at rest with slot 0 in front;
// first call only.
void InitMP();
// Starts the snap animation that brings `slot` to the front.
void MoveIndex(int slot);
// One snap step of one slot.
void Animate(GameSlot::Image* image);
// Turns every slot by dir x speedValue (dragging).
void AnimateManual(int dir);
// Frees the slots and clears MPLoaded; for tests and the end of the process.
void ReleaseLobby();
// Orders slots by slot number (the logic step); by sortKey, back to front (drawing).
bool CarouselSortPredicateUpdate(GameSlot* a, GameSlot* b);
bool CarouselSortPredicateDraw(GameSlot* a, GameSlot* b);

// Slot texts.
std::string GetTurnTimeString(int seconds);
std::string GetTimeRemainingForTurn(int turnTime, int elapsedTime);

}  // namespace gw
