// The plain menu screens: splash, main menu, side selection, help pages, the resume-or-new
// confirmation, the start state shown during the intro and the game-type screen.
#include "engine/font/SpriteFont.h"
#include "engine/input/TouchController.h"
#include "engine/sound/SoundController.h"
#include "engine/texture/TextureController.h"
#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/app/MPNotification.h"
#include "game/app/OnlineServices.h"
#include "game/save/SettingsFile.h"
#include "game/screens/MenuButton.h"
#include "game/screens/MenuFrame.h"
#include "game/screens/MenuScreens.h"
#include "game/screens/SettingsScreen.h"
#include "game/sprites/SpriteSheet.h"
#include "sdk/gameweave/Gameweave.h"

namespace gw {

MenuButton resume, newgame, settings, leaderboard, help, multiplayer, arrowForward, arrowBack, settingsBack,
    mponlineBack, confirmResumeGame, confirmNewGame, playlist, singleplayergame, multiplayergame;
float alphaFade = 255.0f;
int incrementAlpha = 6;
bool fadeReverse = false;
int helpIndex = 0;
bool HotseatConfirm = false;

namespace {


// Clears the touches so that the finger that pressed a button here does not act on the next screen
// as well, and restarts GUIframe so that HandleMenuButton begins there with full-size buttons.
void changeScreen(int state) {
    State = state;
    TouchController::getInstance()->ClearTouches();
    GUIframe = 0;
}

// Reads menuAtlas without a test, so the atlas must exist before the first call.
void placeAtPictureSize(MenuButton& button, const char* picture, int x, int y) {
    const Rectangle src = menuAtlas->GetSourceRectangle(picture);
    SetButton(button, x, y, src.width, src.height, src, 1.0f, menuAtlas->Texture());
}

}  // namespace

void DrawCentredText(SpriteFont* font, const std::string& text, int y) {
    if (!font) return;
    // 240 is the middle of the 480-wide screen: a text 100 wide starts at x 190.
    font->DrawText(text, Vector2(static_cast<float>(240 - font->MeasureString(text) / 2), static_cast<float>(y)), kWhite);
}

// HOTSEAT_GAME takes the place of a side for the computer in AIColor. State is set directly, so
// touches and GUIframe are left to the caller.
void StartHotseatGame() {
    computerOpponent.AIColor = HOTSEAT_GAME;
    IsMpGame = false;
    validResume = true;
    Game::LoadThemeContent(true);
    State = BOARD_SCREEN;
}

void LoadMenuAssets() {
    SoundController::getInstance()->LoadMusic(MUSIC_THEME, "8bit", "mp3");
    splashScreen = screenTextures()->getTexture("titleSplash2", false, false);
    // This reference keeps the title picture until DoSplashScreenLogic gives it back; the start
    // picture below is held the same way.
    if (splashScreen) splashScreen->addReference();
    start = screenTextures()->getTexture("start", false, false);
    if (start) start->addReference();
    // Must come before the buttons, which take their sizes, source rectangles and texture from the
    // atlas.
    menuAtlas = new SpriteSheet("menuAtlas", "menuAtlas", false, true);
    const int W = menuAtlas->GetSourceRectangle("widebutton").width;
    placeAtPictureSize(resume, "mmResume", 20, 20);
    placeAtPictureSize(newgame, "mmNewgame", 180, 20);
    placeAtPictureSize(settings, "mmSettings", 340, 20);
    placeAtPictureSize(leaderboard, "mmLeaderboards", 20, 180);
    placeAtPictureSize(help, "mmHelp", 180, 180);
    placeAtPictureSize(multiplayer, "mmMultiplayer", 340, 180);
    // The right edge stays at 460 whatever the picture's width: one 60 wide is placed at x 400.
    placeAtPictureSize(arrowForward, "forward", 460 - menuAtlas->GetSourceRectangle("forward").width, 268);
    placeAtPictureSize(arrowBack, "back", 20, 268);
    placeAtPictureSize(settingsBack, "back", 396, 265);
    placeAtPictureSize(mponlineBack, "back", 410, 268);
    placeAtPictureSize(confirmResumeGame, "widebutton", 240 - W / 2, 148);
    placeAtPictureSize(confirmNewGame, "widebutton", 240 - W / 2, 224);
    const Rectangle wide = menuAtlas->GetSourceRectangle("widebutton");
    // Sized by hand instead of by its picture: the wide button's source is scaled to 249 x 61.
    SetButton(playlist, 216, 190, 249, 61, wide, 1.0f, menuAtlas->Texture());
    SetButton(singleplayergame, 240 - W / 2, 51, 435, 81, wide, 1.0f, menuAtlas->Texture());
    SetButton(multiplayergame, 240 - W / 2, 137, 435, 81, wide, 1.0f, menuAtlas->Texture());
    _notify = make<MPNotification>();
    LoadSettings();
}

void DoSplashScreenLogic(float) {
    // The first call goes from 255 to 261 and turns the fade round. From there it falls by 6 a
    // call to 9, climbs to 249 and keeps swinging between those two, 40 calls each way.
    alphaFade += fadeReverse ? -static_cast<float>(incrementAlpha) : static_cast<float>(incrementAlpha);
    if (alphaFade > 245) fadeReverse = true;
    if (alphaFade < 10) fadeReverse = false;
    TouchController* touches = TouchController::getInstance();
    if (touches->TouchReleased(Rectangle(0, 0, 480, 320))) {
        State = MAIN_MENU;
        touches->ClearTouches();
        // The title pictures are shown once a run; their textures go with this screen.
        if (start) start->releaseReference();
        if (splashScreen) splashScreen->releaseReference();
        // With the pointers cleared, DoSplashScreenDraw returns early and the references cannot be
        // released a second time.
        start = splashScreen = nullptr;
    }
}

void DoSplashScreenDraw(float) {
    // Nothing is drawn until the intro video is marked as played, nor after the pictures have been
    // released.
    if (!videoPlayed || !splashScreen) return;
    screenTextures()->begin(true);
    screenTextures()->draw(splashScreen, Rectangle(0, 0, 512, 512), kWhite);
    if (start) {
        // The extents give the part of the texture that the picture fills: 128 texels at an extent
        // of 0.75 make it 96 wide, drawn from x 192.
        const int w = static_cast<int>(static_cast<float>(start->width) * start->uExtent);
        const int h = static_cast<int>(static_cast<float>(start->height) * start->vExtent);
        screenTextures()->draw(start, Rectangle(240 - w / 2, 240, w, h), ::Color{1, 1, 1, alphaFade / 255.0f});
    }
    screenTextures()->end();
}

// Empty because HandleMenuButton draws and tests in one step, so the buttons' work is done inside
// the draw function's batch.
void DoMainMenuLogic(float) {}

void DoMainMenuDraw(float) {
    screenTextures()->begin(true);
    drawMenuFrame("mpSlotScreen", Rectangle(0, 0, 480, 320), kGrey);
    // The chain draws the buttons as it tests them. Once one reports a press, those after it are
    // neither tested nor drawn in that frame, so two buttons cannot act together.
    if (HandleMenuButton(resume)) {
        // Runs before saveGamePresent and validResume are read; unless both are set, Resume leads
        // to the side selection instead of the board.
        Game::LoadState();
        IsMpGame = false;
        changeScreen(saveGamePresent && validResume ? BOARD_SCREEN : NEW_SINGLE_PLAYER);
    } else if (HandleMenuButton(newgame)) {
        changeScreen(GAME_TYPE);
    } else if (HandleMenuButton(multiplayer)) {
        // The promotion's overlay comes up over the menu, which stays.
        ShowPromotion();
        TouchController::getInstance()->ClearTouches();
        GUIframe = 0;
    } else if (HandleMenuButton(settings)) {
        CreateSettingsGUI();
        changeScreen(SETTINGS_SCREEN);
    } else if (HandleMenuButton(leaderboard)) {
        TouchController::getInstance()->ClearTouches();
        GUIframe = 0;
        Gameweave::launchDashboard();
    } else if (HandleMenuButton(help)) {
        changeScreen(HELP_PAGES);
    }
    screenTextures()->end();
}

void DoNewSinglePlayerLogic(float) {}

void DoNewSinglePlayerDraw(float) {
    screenTextures()->begin(true);
    DrawSideSelection();
    if (HandleMenuButton(arrowBack)) {
        changeScreen(MAIN_MENU);
    } else if (HandleMenuButton(arrowForward)) {
        // The computer gets the side the player did not choose: selectedThemeColor 0 lights the
        // zombies, so the AI plays the cops.
        computerOpponent.AIColor = selectedThemeColor == 0 ? AI_PLAYS_COPS : AI_PLAYS_ZOMBIES;
        IsMpGame = false;
        validResume = true;
        Game::LoadThemeContent(true);
        changeScreen(BOARD_SCREEN);
    } else {
        // Read only when neither arrow was pressed. The arrows start at y 268, inside the side
        // areas, which reach down to 302 on the left and 291 on the right, so an arrow press would
        // otherwise change the side too.
        TakeSideTap();
    }
    screenTextures()->end();
}

void TakeSideTap() {
    TouchController* touches = TouchController::getInstance();
    if (touches->TouchReleased(Rectangle(0, 35, 204, 267))) selectedThemeColor = 0;
    else if (touches->TouchReleased(Rectangle(304, 35, 480, 256))) selectedThemeColor = 1;
}

void DrawSideSelection() {
    drawMenuFrame("background", Rectangle(0, 0, 480, 320), kGrey);
    if (menuAtlas) {
        const ::Color dim{0.3f, 0.3f, 0.3f, 1};
        const Rectangle zom = menuAtlas->GetSourceRectangle("zomMP");
        const Rectangle cops = menuAtlas->GetSourceRectangle("copsMP");
        // Both pictures stand on the bottom edge, the zombies at the left and the cops against the
        // right: a cops picture 200 x 250 is placed at 280, 70.
        drawMenuFrame("zomMP", Rectangle(0, 320 - zom.height, zom.width, zom.height), selectedThemeColor == 0 ? kWhite : dim);
        drawMenuFrame("copsMP", Rectangle(480 - cops.width, 320 - cops.height, cops.width, cops.height),
                  selectedThemeColor == 1 ? kWhite : dim);
    }
    DrawCentredText(font18x, "Select Side", 0);
}

void DoDifficultyLogic(float) {}

// The help pages, cut from ThemeAtlas rather than the menu atlas. helpIndex picks one of three
// names and must stay within 0 to 2.
void DoDifficultyDraw(float) {
    screenTextures()->begin(true);
    static const char* const pages[3] = {"help1", "help2", "help3"};
    if (ThemeAtlas)
        screenTextures()->draw(ThemeAtlas->Texture(), Rectangle(0, 0, 480, 320), ThemeAtlas->GetSourceRectangle(pages[helpIndex]),
                   kWhite);
    if (HandleMenuButton(arrowBack)) {
        // The back arrow leaves only from the first page, so helpIndex is already 0 when the main
        // menu returns.
        if (helpIndex == 0) changeScreen(MAIN_MENU);
        else helpIndex -= 1;
    }
    // The State test skips the forward arrow when the back arrow has just left the screen. Going
    // forward from page 2 wraps to page 0.
    if (State == HELP_PAGES && HandleMenuButton(arrowForward)) helpIndex = helpIndex == 2 ? 0 : helpIndex + 1;
    screenTextures()->end();
}

void DoNewGameConfirmLogic(float) {}

void DoNewGameConfirmDraw(float) {
    // With nothing to resume there is no question to ask, so the screen passes straight on. This
    // returns before begin, leaving no batch open.
    if (!validResume || !saveGamePresent) {
        if (HotseatConfirm) StartHotseatGame();
        else State = NEW_SINGLE_PLAYER;
        return;
    }
    screenTextures()->begin(true);
    drawMenuFrame("mpSlotScreen", Rectangle(0, 0, 480, 320), ::Color{1, 1, 1, 0.5f});
    DrawCentredText(font18x, "Confirm New Game", 20);
    if (HandleMenuButton(confirmResumeGame)) {
        Game::LoadState();
        // The resumed game is the saved single-player one. Left set by an online game played before,
        // the flag would make the board treat it as online (its moves offered to the server, none of
        // them saved when the player leaves: the game lost), as the main menu's Resume does not.
        IsMpGame = false;
        GUIframe = 0;
        State = BOARD_SCREEN;
    } else if (HandleMenuButton(confirmNewGame)) {
        // HotseatConfirm decides what a new game means here: a two-player game at once, or the
        // side selection first.
        if (HotseatConfirm) StartHotseatGame();
        else State = NEW_SINGLE_PLAYER;
        TouchController::getInstance()->ClearTouches();
        GUIframe = 0;
    } else {
        // Drawn after the buttons so that the labels lie on top of them, each 30 below its
        // button's top edge (148 and 224).
        DrawCentredText(font14x, "Play from last Auto Save", 178);
        DrawCentredText(font14x, "New Game", 254);
    }
    screenTextures()->end();
}

void DoGUIInitLogic(float) {}
void DoGUIInitDraw(float) {}

void DoGUIGameTypeLogic(float) {}

void DoGUIGameTypeDraw(float) {
    screenTextures()->begin(true);
    drawMenuFrame("mpSlotScreen", Rectangle(0, 0, 480, 320), kGrey);
    if (HandleMenuButton(singleplayergame)) {
        // Goes to the side selection directly only when both flags are clear. With just one set,
        // the confirmation screen finds nothing to resume and passes on by itself.
        if (!validResume && !saveGamePresent) {
            changeScreen(NEW_SINGLE_PLAYER);
        } else {
            // Clears a choice left by the hotseat button, which would make the confirmation start
            // a two-player game.
            HotseatConfirm = false;
            changeScreen(NEW_GAME_CONFIRM);
        }
        // The early return has to close the batch opened at the top of the function.
        screenTextures()->end();
        return;
    }
    DrawCentredText(font18x, "Select Game Type", 12);
    // Comes after its button has been drawn, since the button's picture would otherwise cover the
    // text.
    DrawCentredText(font14x, "Field Training", 81);
    if (HandleMenuButton(multiplayergame)) {
        computerOpponent.AIDifficulty = 2;
        changeScreen(MULTIPLAYER_MAIN);
        screenTextures()->end();
        return;
    }
    DrawCentredText(font14x, "Multiplayer", 167);
    if (HandleMenuButton(settingsBack)) changeScreen(MAIN_MENU);
    screenTextures()->end();
}

}  // namespace gw
