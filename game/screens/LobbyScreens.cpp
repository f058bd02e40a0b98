/*
 * Runs the multiplayer menu, the connecting screen and the carousel of ten online slots. The draw
 * functions handle the buttons as they draw them, so they change State too; the logic functions
 * turn the carousel and time the connecting screen. InitMP has to run before the buttons and slots
 * are used, and the menu and connecting screens call it each frame. As in the in-game menu,
 * drawing decides which slot is in front: drawSlots stores it in selectedID, and
 * DoMultiPlayerOnlineLogic opens the sheet for that slot. While MPStep is 1, the side selection
 * takes the carousel's place.
 */
#include "game/screens/LobbyScreens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/font/SpriteFont.h"
#include "engine/input/TouchController.h"
#include "engine/texture/TextureController.h"
#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/app/CustomAlert.h"
#include "game/screens/CarouselDrag.h"
#include "game/screens/LobbyActions.h"
#include "game/screens/MenuFrame.h"
#include "game/screens/MenuScreens.h"
#include "game/sprites/SpriteSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/multiplayer/GWMultiplayerService.h"

namespace gw {

// Owned here: InitMP makes the slots and ReleaseLobby deletes them. Their order changes with each
// sort, so a slot is found by image.index and not by its place in the list.
std::vector<GameSlot*> GameSlots;
int radiusX = 200, radiusY = 30, centerX = 240, centerY = 160, perspective = 20;
float speedValue = 0.15f;
float sectorDistance = static_cast<float>(2 * std::numbers::pi / 10);
float distToTravel = 0;
int direction = 1, selectedID = 0;
bool touched = false, MPLoaded = false;
Vector2 StartTouch;
// 0 shows the slots, 1 the side selection for a new game.
int MPStep = 0;
int lobbydelayTime = 0;
MenuButton mponline, mphotseat, mpback;

bool CarouselSortPredicateUpdate(GameSlot* a, GameSlot* b) { return a->image.index < b->image.index; }
bool CarouselSortPredicateDraw(GameSlot* a, GameSlot* b) { return a->image.sortKey < b->image.sortKey; }

namespace {

constexpr double LOBBY_SCREENS_TWO_PI = 2 * std::numbers::pi;
constexpr double LOBBY_SCREENS_HALF_PI = std::numbers::pi / 2;

// The front is at π/2, where y = 190 and d = (190 − 20) / 170 = 1; at the very back, y = 130 gives
// 110 / 170, about 0.65.
void lobbyScreensPlace(GameSlot::Image& image) {
    const double x = centerX + std::cos(static_cast<double>(image.angle)) * radiusX;
    const double y = centerY + std::sin(static_cast<double>(image.angle)) * radiusY;
    const double d = (y - perspective) / static_cast<double>(centerY + radiusY - perspective);
    image.position = Vector2(static_cast<float>(x), static_cast<float>(y));
    // The front test is made on the stored value: π/2 as a float is a hair past the front, which
    // leaves d a few units of double rounding below 1 for the slot exactly in front.
    image.depth = static_cast<float>(d);
    image.scale = image.depth == 1.0f ? 1.1f : image.depth;
    // The back-to-front order: about 165 at the very back and 210 for the enlarged front slot.
    image.sortKey = std::round(image.scale * 100.0f) + 100.0f;
}

// Corrects by one turn at most, which is enough as long as angles are wrapped again before they
// drift further: 6.4 becomes about 0.12 and −0.1 about 6.18.
float lobbyScreensWrap(float angle) {
    double a = angle;
    if (a >= LOBBY_SCREENS_TWO_PI) a -= LOBBY_SCREENS_TWO_PI;
    if (a < 0) a += LOBBY_SCREENS_TWO_PI;
    return static_cast<float>(a);
}

void drawBand() {
    if (menuAtlas)
        screenTextures()->draw(menuAtlas->Texture(), Rectangle(0, 60, 480, 200), Rectangle(434, 866, 480, 200), ::Color{0, 0, 0, 0.5f});
}

constexpr ::Color GREEN{0, 1, 0, 1};
constexpr ::Color ORANGE{1, 0.54f, 0, 1};

void drawCentred(const std::string& text, int y, const ::Color& color) {
    if (!font8x || text.empty()) return;
    const int width = font8x->MeasureString(text);
    font8x->DrawText(text, Vector2(static_cast<float>(240 - width / 2), static_cast<float>(y)), color);
}

// The status texts of the front slot's game.
void drawStatus(const GWMultiplayerGame* game) {
    const std::string t = BuiltTitleForSlot(game);
    const bool pending = game->clientGameSlotState != GWMultiplayerGame::kNone;
    // Compared with the text itself, so this literal has to stay the same as the one
    // BuiltTitleForSlot returns. The title goes above the slots and the turn time to 240, which
    // leaves 220 to the versus line.
    if (t == "You've Been Challenged!") {
        drawCentred(t, 100, GREEN);
        drawCentred(GetTurnTimeString(static_cast<int>(game->turnTime)), 240, kWhite);
    } else if (!t.empty()) {
        // Waiting games and requests still under way have their title at 220; games in play use
        // 240, as their versus line is at 220.
        if ((game->challengerGWUserId() && game->state == GWMultiplayerGame::kWaiting) || pending ||
            game->state == GWMultiplayerGame::kWaiting)
            drawCentred(t, 220, kWhite);
        else
            drawCentred(t, 240, game->isItMyTurn() ? GREEN : ORANGE);
    }
    // Left out while a request is pending, since the title is then at 220.
    const std::string v = BuildVsForSlot(game);
    if (!v.empty() && !pending) drawCentred(v, 220, kWhite);
}

// The slots back to front; with `texts`, the front slot's game is described under the carousel.
void drawSlots(bool texts) {
    std::sort(GameSlots.begin(), GameSlots.end(), CarouselSortPredicateDraw);
    // The slot with the highest sort key is drawn last and is the front one. A drag changes it as
    // slots pass, and the snap at its end uses the latest value.
    if (!GameSlots.empty()) selectedID = GameSlots.back()->image.index;
    for (GameSlot* slot : GameSlots) {
        const GameSlot::Image& image = slot->image;
        // Without `texts` no slot is looked up, so the connecting screen shows them all as empty.
        const GWMultiplayerGame* game = texts ? GWMultiplayerService::getSlot(image.index) : nullptr;
        // A slot counts as in use when it has a game id or when a request for it is under way.
        if (game && image.index == selectedID && (game->gameId != 0 || game->clientGameSlotState != 0)) drawStatus(game);
        // Hides the far side of the ring, where y is below 147.5. With a slot settled in front,
        // the slots up to 108 degrees to either side remain (depth 0.77) and those at 144 degrees
        // go (0.68), so seven of the ten are drawn.
        if (image.depth < 0.75f || !menuAtlas) continue;
        const char* picture = game && game->gameId != 0 ? "mpFilled" : "mpEmpty";
        screenTextures()->draw(menuAtlas->Texture(),
                   Rectangle(static_cast<int>(image.position.x), static_cast<int>(image.position.y - 20), 128, 128),
                   menuAtlas->GetSourceRectangle(picture), kWhite, 0.0f, image.scale, false, true);
    }
}

// Ends the viewing that the Online button started, and clears the touches so that the tap on the
// back button does not reach the main menu as well.
void leaveLobby() {
    GWMultiplayerService::stopViewingGames();
    State = MAIN_MENU;
    GUIframe = 0;
    TouchController::getInstance()->ClearTouches();
}

// The side selection of a new online game (the lobby's second step).
void drawSideSelection() {
    DrawSideSelection();
    // The back arrow is asked first and the forward one only if it was not tapped, so one frame
    // cannot both drop and create a game.
    const bool back = HandleMenuButton(arrowBack);
    const bool forward = !back && HandleMenuButton(arrowForward);
    // Going back sends no request. On the way forward CreateOnlineGame needs SelectedGame still
    // set, and drops it itself.
    if (back) SelectedGame.reset();
    if (forward) CreateOnlineGame(selectedThemeColor);
    if (back || forward) {
        MPStep = 0;
        TouchController::getInstance()->ClearTouches();
        GUIframe = 0;
    } else {
        // Reached only when neither arrow was used, so a tap on an arrow does not change the side
        // too.
        TakeSideTap();
    }
}

// The application delegate's spinner of the online screens: the window's activity indicator.
ActivityIndicator* lobbySpinner() {
    // Looks through the key window's direct subviews and takes the first spinner; without a window
    // or a spinner the result is null, and spin() then does nothing.
    Window* window = Application::shared().keyWindow();
    if (!window) return nullptr;
    for (const Ref<View>& view : window->subviews())
        if (auto* spinner = dynamic_cast<ActivityIndicator*>(view.get())) return spinner;
    return nullptr;
}

void spin(bool on) {
    if (ActivityIndicator* spinner = lobbySpinner()) {
        if (on) spinner->startAnimating();
        else spinner->stopAnimating();
    }
}

// Online play needs the player's approval of Gameweave, Gameweave online and a player logged in.
bool readyForOnlinePlay() { return GameweaveUserOptions::hasUserApprovedWeave() && Gameweave::isOnline() && GWLogin; }

void askToLogIn() {
    auto alert = make<CustomAlert>("", "Before proceeding, you must first be logged into Gameweave", nullptr, "Okay",
                                 std::vector<std::string>{});
    alert->show();
}

}  // namespace

void InitMP() {
    // Makes the calls in each frame cheap once the lobby is built. Without the atlas nothing is
    // built and MPLoaded stays false, so the next call tries again.
    if (MPLoaded || !menuAtlas) return;
    const Rectangle wide = menuAtlas->GetSourceRectangle("widebutton");
    SetButton(mponline, 240 - wide.width / 2, 59, 435, 81, wide, 1.0f, menuAtlas->Texture());
    SetButton(mphotseat, 240 - wide.width / 2, 145, 435, 81, wide, 1.0f, menuAtlas->Texture());
    const Rectangle back = menuAtlas->GetSourceRectangle("back");
    SetButton(mpback, 410, 268, back.width, back.height, back, 1.0f, menuAtlas->Texture());
    for (int i = 0; i < 10; ++i) {
        auto* slot = new GameSlot;
        slot->image.angle = static_cast<float>(i) * sectorDistance;
        slot->image.scale = 1.0f;
        slot->image.index = static_cast<uint8_t>(i);
        GameSlots.push_back(slot);
    }
    // Slot 0 starts at angle 0, a quarter turn from the front. At 0.15 a step, 1.57 takes eleven
    // steps: MoveIndex makes the first and the loop below the other ten, so the ring is already at
    // rest when it is first drawn.
    MoveIndex(0);
    // Settles at once; a bounded number of steps, as the snap covers at most a whole turn.
    for (int step = 0; step < 1000; ++step) {
        bool all = true;
        for (GameSlot* slot : GameSlots)
            if (!slot->image.finished) {
                Animate(&slot->image);
                all = false;
            }
        if (all) break;
    }
    MPLoaded = true;
}

// Clearing MPLoaded lets the next InitMP build the slots anew; without that the carousel would
// stay empty.
void ReleaseLobby() {
    for (GameSlot* slot : GameSlots) delete slot;
    GameSlots.clear();
    MPLoaded = false;
    MPStep = 0;
}

void MoveIndex(int slotNumber) {
    GameSlot::Image* chosen = nullptr;
    for (GameSlot* slot : GameSlots) {
        slot->image.angle = lobbyScreensWrap(slot->image.angle);
        if (slot->image.index == slotNumber) chosen = &slot->image;
    }
    // A number without a slot changes no target and leaves selectedID alone; the same happens
    // before InitMP has made the slots.
    if (!chosen) return;
    selectedID = slotNumber;
    const double a = chosen->angle;
    // The bounds are taken as the angles are stored, in float: a slot standing exactly opposite the
    // front holds 3π/2 rounded to float, a hair past 3π/2 in double.
    const float front = static_cast<float>(LOBBY_SCREENS_HALF_PI);
    const float back = static_cast<float>(3 * LOBBY_SCREENS_HALF_PI);
    // Slots past the front, up to the one opposite, turn backwards: slot 3 at 1.88 goes back by
    // 0.31. Slots on the other half turn forwards: slot 9 at 5.65 goes 0.63 to the end of the turn
    // and 1.57 more, 2.20 in all.
    if (chosen->angle > front && chosen->angle <= back) {
        direction = -1;
        distToTravel = static_cast<float>(a - LOBBY_SCREENS_HALF_PI);
    } else {
        direction = 1;
        distToTravel = static_cast<float>(a <= LOBBY_SCREENS_HALF_PI ? LOBBY_SCREENS_HALF_PI - a : LOBBY_SCREENS_TWO_PI - a + LOBBY_SCREENS_HALF_PI);
    }
    for (GameSlot* slot : GameSlots) {
        GameSlot::Image& image = slot->image;
        // The chosen slot gets π/2 itself, so that rounding in a sum cannot spoil the exact front
        // test in lobbyScreensPlace. The others add the distance to their own angles, which keeps
        // the spacing.
        image.targetAngle = &image == chosen ? static_cast<float>(LOBBY_SCREENS_HALF_PI)
                                             : image.angle + static_cast<float>(direction) * distToTravel;
        // Slot 9, going forwards from 5.65 to 1.57, gets 7.85 as its target. Without the added
        // turn Animate would find it already past the target and jump.
        if (direction == 1 && image.targetAngle < image.angle) image.targetAngle += static_cast<float>(LOBBY_SCREENS_TWO_PI);
    }
    // Takes the first step at once and sets `finished` anew for each slot, which is what makes the
    // logic step carry the turn on.
    for (GameSlot* slot : GameSlots) Animate(&slot->image);
}

void Animate(GameSlot::Image* image) {
    image->finished = false;
    const float next = image->angle + static_cast<float>(direction) * speedValue;
    // Still short of the target in the direction of the turn: a full step. Otherwise the slot
    // lands on the target itself, so it never overshoots and swings back.
    if (direction == 1 ? next < image->targetAngle : next > image->targetAngle) {
        image->angle = next;
    } else {
        image->angle = image->targetAngle;
        image->finished = true;
    }
    lobbyScreensPlace(*image);
}

void AnimateManual(int dir) {
    for (GameSlot* slot : GameSlots) {
        // Wrapped before the step, so a stored angle can lie up to one step outside the turn: 6.20
        // becomes 6.35, and the next call takes it to 0.07 before it adds its own step.
        slot->image.angle = lobbyScreensWrap(slot->image.angle) + static_cast<float>(dir) * speedValue;
        lobbyScreensPlace(slot->image);
    }
}

// Divisions round down and the minutes are dropped once there is an hour: 86400 gives 24 hours,
// 9000 gives 2 hours, 1800 gives 30 minutes.
std::string GetTurnTimeString(int seconds) {
    const int minutes = seconds / 60;
    const int hours = minutes / 60;
    char text[256];
    if (hours > 0) std::snprintf(text, sizeof text, "Turn time: %d hours", hours);
    else std::snprintf(text, sizeof text, "Turn time: %d minutes", minutes);
    return text;
}

std::string GetTimeRemainingForTurn(int turnTime, int elapsedTime) {
    // Widened before the subtraction, so that extreme int values cannot overflow.
    const long long remaining = static_cast<long long>(turnTime) - elapsedTime;
    if (remaining <= 0) return "time has expired";
    // Rounds down: with a turn of 86400 and 80000 elapsed, 6400 seconds are 106 minutes, shown as
    // "1 hour remains"; in the last minute the text is "0 minutes remain".
    const long long minutes = remaining / 60;
    const long long hours = minutes / 60;
    char text[256];
    if (hours != 0) std::snprintf(text, sizeof text, hours == 1 ? "%lld hour remains" : "%lld hours remain", hours);
    else std::snprintf(text, sizeof text, minutes == 1 ? "%lld minute remains" : "%lld minutes remain", minutes);
    return text;
}

// Empty because DoMultiPlayerMainDraw handles the buttons.
void DoMultiPlayerMainLogic(float) {}

void DoMultiPlayerMainDraw(float) {
    InitMP();
    screenTextures()->begin(true);
    drawMenuFrame("mpSlotScreen", Rectangle(0, 0, 480, 320), kGrey);
    if (HandleMenuButton(mponline)) {
        if (!readyForOnlinePlay()) {
            askToLogIn();
        } else {
            GWMultiplayerService::startViewingGames();
            // Goes straight to the slots when the lobby has been updated and the service is logged
            // in; otherwise the connecting screen waits for both. Drawing goes on below after the
            // change of State, and the cleared touches keep the other buttons from answering the
            // same tap.
            State = LobbyUpdated && GWMultiplayerService::isLoggedIn() ? MULTIPLAYER_ONLINE : MULTIPLAYER_SLOT_DIALOG;
            if (State == MULTIPLAYER_SLOT_DIALOG) spin(true);
            TouchController::getInstance()->ClearTouches();
            GUIframe = 0;
        }
    }
    DrawCentredText(font18x, "MultiPlayer", 20);
    DrawCentredText(font14x, "Online", 89);
    if (HandleMenuButton(mphotseat)) {
        // A game that could be resumed, in memory or saved, is not replaced without asking:
        // HotseatConfirm marks the confirmation as one for a hotseat game.
        if (!validResume && !saveGamePresent) {
            StartHotseatGame();
        } else {
            HotseatConfirm = true;
            State = NEW_GAME_CONFIRM;
        }
        TouchController::getInstance()->ClearTouches();
        GUIframe = 0;
        // This early return has to close the batch opened above, as the normal way out does.
        screenTextures()->end();
        return;
    }
    if (HandleMenuButton(mpback)) {
        State = MAIN_MENU;
        TouchController::getInstance()->ClearTouches();
        GUIframe = 0;
    }
    DrawCentredText(font14x, "Hotseat", 175);
    screenTextures()->end();
}

void DoMultiPlayerOnlineLogic(float) {
    // The side selection does its work in the draw step; the ring stands still under it.
    if (MPStep == 1) return;
    std::sort(GameSlots.begin(), GameSlots.end(), CarouselSortPredicateUpdate);
    for (GameSlot* slot : GameSlots)
        if (!slot->image.finished) Animate(&slot->image);
    TouchController* touches = TouchController::getInstance();
    // Only the front slot answers a tap here, unlike in the in-game menu; a side slot has to be
    // dragged to the front first. After a drag, the test is skipped until `touched` is cleared
    // below.
    if (!touched) {
        const GameSlot* front = nullptr;
        for (const GameSlot* slot : GameSlots)
            if (slot->image.index == selectedID) front = slot;
        if (front) {
            // The tap area follows the drawn size: 1.1 × 128 gives a square of 140 points for a
            // slot at rest in front, centred on its position.
            const int size = static_cast<int>(front->image.scale * 128);
            const Rectangle area(static_cast<int>(front->image.position.x) - size / 2,
                                 static_cast<int>(front->image.position.y) - size / 2, size, size);
            if (touches->TouchReleased(area)) {
                touches->ClearTouches();
                OpenSheetForSlot(GWMultiplayerService::getSlot(static_cast<unsigned>(selectedID)));
                return;
            }
        }
    }
    if (touches->TouchPresent()) {
        Vector2 p;
        touches->GetTouchAtIndex(0, p);
        if (!touches->Dragging()) {
            StartTouch = p;
            return;
        }
        speedValue = 0.15f;
        touched = true;
        // StartTouch moves along with the finger, so the difference is the movement since the last
        // step and not since the touch began; a finger held still turns nothing.
        const int turn = CarouselDragTurn(p, StartTouch - p);
        if (turn != 0) AnimateManual(turn);
        StartTouch = p;
        return;
    }
    if (touched) {
        touched = false;
        // Once the finger is lifted, the slot drawn nearest the front is brought exactly there,
        // over the following steps.
        MoveIndex(selectedID);
    }
}

void DoMultiPlayerOnlineDraw(float) {
    screenTextures()->begin(true);
    if (MPStep == 1) {
        drawSideSelection();
        screenTextures()->end();
        return;
    }
    drawMenuFrame("mpSlotScreen", Rectangle(0, 0, 480, 320), kGrey);
    if (font18x) font18x->DrawText("Choose Slot", Vector2(5, 0), kWhite);
    drawBand();
    drawSlots(true);
    if (HandleMenuButton(mponlineBack)) leaveLobby();
    screenTextures()->end();
}

void DoMultiPlayerSlotDialogLogic(float ms) {
    // The fraction of each frame's time is cut off, so the count runs a little slow: at 16.7 ms a
    // frame adds 16, and 3000 is reached after 188 frames, about 3.1 seconds.
    lobbydelayTime += static_cast<int>(ms);
    // Three seconds is the least time the screen stays; after that it waits as long as the lobby
    // update or the login is still to come.
    if (lobbydelayTime >= 3000 && LobbyUpdated && GWMultiplayerService::isLoggedIn()) {
        State = MULTIPLAYER_ONLINE;
        TouchController::getInstance()->ClearTouches();
        spin(false);
        lobbydelayTime = 0;
    }
}

void DoMultiPlayerSlotDialogDraw(float) {
    InitMP();
    screenTextures()->begin(true);
    drawMenuFrame("mpSlotScreen", Rectangle(0, 0, 480, 320), kGrey);
    if (font18x) font18x->DrawText("Connecting", Vector2(5, 0), kWhite);
    drawBand();
    drawSlots(false);
    if (HandleMenuButton(mponlineBack)) {
        leaveLobby();
        // The spinner belongs to the window and not to this screen, so it has to be stopped on
        // this way out as well as when the lobby opens.
        spin(false);
    }
    screenTextures()->end();
}

}  // namespace gw
