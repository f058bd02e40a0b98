#pragma once
// The game's shared state, in one place: the screens change it on the main thread, the computer
// opponent searches a copy of `gameState` taken when its turn starts. The board itself (`taflMAP`),
// the side to move (`turn`) and the move count (`MoveCount`) live in `gameState`; the game mode
// (`AIColor`), the search depth (`AIDifficulty`) and `AIProcessing` live in `computerOpponent`.

#include <deque>
#include <string>
#include <vector>

#include "game/ai/ComputerOpponent.h"
#include "game/ai/MoveQueue.h"
#include "game/rules/CBmove.h"
#include "game/rules/GameState.h"

class SpriteFont;
class Texture2D;

namespace gw {

class Sprite;
class SpriteSheet;
class ViewController;

// The board, the side to move, the move count, the king's square and the capture counters. Main
// thread only; left unchanged while computerOpponent.AIProcessing is set, until the move arrives.
extern GameState gameState;

// Moves played, oldest first; kept by the board screen. Main thread only.
extern std::deque<CBmove> moveHistory;

// Moves waiting to be animated and played; locked, shared with the computer opponent's worker.
// Cleared when a new game is set up, which also keeps a still-running search out of the new game.
extern MoveQueue moveQueue;

// The computer opponent (AIColor, AIDifficulty, AIProcessing, squareScores), handing its moves to
// moveQueue.
extern ComputerOpponent computerOpponent;

// Game modes held in computerOpponent.AIColor.
constexpr int AI_PLAYS_ZOMBIES = 0;
constexpr int AI_PLAYS_COPS = 1;
constexpr int HOTSEAT_GAME = 5;
constexpr int ONLINE_GAME = 6;

// Screens (`State`).
enum ScreenState : int {
    SPLASH_SCREEN = 0,
    MAIN_MENU = 1,
    NEW_SINGLE_PLAYER = 2,
    HELP_PAGES = 3,
    MULTIPLAYER_MAIN = 4,
    MULTIPLAYER_ONLINE = 5,
    BOARD_SCREEN = 6,
    MULTIPLAYER_SLOT_DIALOG = 7,
    NEW_GAME_CONFIRM = 8,
    SETTINGS_SCREEN = 9,
    GUI_INIT = 10,
    GAME_TYPE = 11,
    SCREEN_COUNT = 12,
};

// --- Screens and modes (main thread only) ---
extern int State;            // the current screen, 0 to 11; 10 until the intro ends
extern int myOriginalSide;   // the side the local player started an online game with
extern bool IsMpGame;        // an online game is shown
extern bool IsLocalMove;     // the move being played was entered on this device
extern int mpMoveCount, endTurnMoves;
extern bool zombiesWon, copsWon, iWon, gameOver;
extern bool Animating, promptUP, retryScreenUp, preprocess, HighLightMe, carouselUp;
extern bool validResume, saveGamePresent;
extern bool loaded, videoPlayed, waitingonGW, GWLogin, LobbyUpdated, waitingOnSend;
extern int selectedTheme, selectedThemeColor;
extern bool MusicOn, SoundOn;
extern float volumeLevel;
extern float zombiegroandelay, groanwait;
extern bool SettingsComponentsInit, SettingsFromCarousel;

// --- The board's sprites (owned by Entities; rebuilt with every new board) ---
extern std::vector<Sprite*> Entities;  // the piece sprites, then the cursor and the death cloud
extern Sprite* Curser;
extern Sprite* DeathCloud;
extern Sprite* SelectedSprite;
extern bool kingSelected;
extern Sprite* lastzombieMoved;
extern Sprite* lastcopMoved;

// --- Content (loaded once by Game::LoadContent) ---
extern SpriteSheet* menuAtlas;
extern SpriteSheet* ThemeAtlas;
extern Texture2D* glowtile;
extern Texture2D* splashScreen;
extern Texture2D* start;
extern SpriteFont* font18x;  // PericlesB18, owned
extern SpriteFont* font14x;  // PericlesB12, owned
extern SpriteFont* font8x;   // pericles8x, owned

// --- Menus ---
extern unsigned int GUIframe;  // frames since the current screen opened

// The application delegate's view controller (its `controller`), not retained; set by the delegate
// when it makes the controller. The settings controls and the blocking views of the board's and the
// lobby's prompts go on its view. Null (tests without views): nothing is put there.
extern ViewController* appViewController;

// Sound effect ids.
enum SoundCue : unsigned {
    SND_CONFIRM = 1,
    SND_MENU_SLIDE = 2,
    SND_ZOMBIE_ATTACK = 4,
    SND_GROAN_1 = 6,
    SND_GROAN_2 = 7,
    SND_GROAN_3 = 8,
    SND_COP_ATTACK = 9,
    SND_COP_WALK_1 = 10,
    SND_COP_WALK_2 = 11,
    SND_WIN_TUNE = 13,
    SND_LOSE_LAUGH = 14,
    SND_ZOMBIE_WALK_1 = 15,
    SND_ZOMBIE_WALK_2 = 16,
    SND_DIE = 17,
    SND_GUN_COCK = 18,
};
constexpr unsigned MUSIC_THEME = 20;

// Sets every screen and board global above back to its start-up value and frees the board's
// sprites. For tests, which run many games in one process.
void ResetGameGlobals();

}  // namespace gw
