/*
 * Defines the state that the screens, the board and the computer opponent share, with its start-up
 * values. Definition order matters for the move queue and the opponent, which is built on a
 * reference to it. ResetGameGlobals brings the screen and board state back to these values in one
 * process, stopping the search before it touches what the worker shares.
 */
#include "game/GameGlobals.h"

#include "engine/font/SpriteFont.h"
#include "game/sprites/Sprite.h"

namespace gw {

GameState gameState;
std::deque<CBmove> moveHistory;
// Defined before the opponent, so that it is destroyed after the opponent's worker has ended.
MoveQueue moveQueue;
ComputerOpponent computerOpponent(moveQueue);

// The first table lookup therefore runs the GUI_INIT entries, index 10.
int State = GUI_INIT;
int myOriginalSide = 0;
bool IsMpGame = false, IsLocalMove = false;
int mpMoveCount = 0, endTurnMoves = 0;
bool zombiesWon = false, copsWon = false, iWon = false, gameOver = false;
bool Animating = false, promptUP = false, retryScreenUp = false, preprocess = false, HighLightMe = false,
     carouselUp = false;
bool validResume = true, saveGamePresent = false;
bool loaded = false, videoPlayed = false, waitingonGW = true, GWLogin = false, LobbyUpdated = false,
     waitingOnSend = false;
int selectedTheme = 0, selectedThemeColor = 0;
bool MusicOn = true, SoundOn = true;
float volumeLevel = 0.5f;
// Both in milliseconds; Game::Update replaces the wait with a random one after each groan.
float zombiegroandelay = 0, groanwait = 30000;
bool SettingsComponentsInit = false, SettingsFromCarousel = false;

// Holds plain pointers, so clearing it frees no sprite; whoever empties it must delete them first.
std::vector<Sprite*> Entities;
Sprite* Curser = nullptr;
Sprite* DeathCloud = nullptr;
Sprite* SelectedSprite = nullptr;
bool kingSelected = false;
Sprite* lastzombieMoved = nullptr;
Sprite* lastcopMoved = nullptr;

SpriteSheet* menuAtlas = nullptr;
SpriteSheet* ThemeAtlas = nullptr;
Texture2D* glowtile = nullptr;
Texture2D* splashScreen = nullptr;
Texture2D* start = nullptr;
SpriteFont* font18x = nullptr;
SpriteFont* font14x = nullptr;
SpriteFont* font8x = nullptr;

unsigned int GUIframe = 0;
ViewController* appViewController = nullptr;

void ResetGameGlobals() {
    // Must come first: a search still running could put its move into the queue after the clear
    // below.
    computerOpponent.waitForSearch();
    moveQueue.clear();
    moveHistory.clear();
    gameState = GameState{};
    // The same value as AI_PLAYS_ZOMBIES.
    computerOpponent.AIColor = 0;
    computerOpponent.AIDifficulty = 2;
    State = GUI_INIT;
    myOriginalSide = 0;
    IsMpGame = IsLocalMove = false;
    mpMoveCount = endTurnMoves = 0;
    zombiesWon = copsWon = iWon = gameOver = false;
    Animating = promptUP = retryScreenUp = preprocess = HighLightMe = carouselUp = false;
    validResume = true;
    saveGamePresent = false;
    loaded = videoPlayed = GWLogin = LobbyUpdated = waitingOnSend = false;
    // Set apart from the flags above because it starts out true.
    waitingonGW = true;
    selectedTheme = selectedThemeColor = 0;
    MusicOn = SoundOn = true;
    volumeLevel = 0.5f;
    zombiegroandelay = 0;
    groanwait = 30000;
    SettingsComponentsInit = SettingsFromCarousel = false;
    for (Sprite* s : Entities) delete s;
    Entities.clear();
    // These point at board sprites without owning them, so they must not outlive the deletion
    // above. The atlas, texture and font pointers are left alone here; UnloadGameContent releases
    // the content.
    Curser = DeathCloud = SelectedSprite = lastzombieMoved = lastcopMoved = nullptr;
    kingSelected = false;
    GUIframe = 0;
}

}  // namespace gw
