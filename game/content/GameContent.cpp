// Loading the game's content once the intro has ended, and the board theme for every new board.
#include <cstdio>

#include "engine/font/SpriteFont.h"
#include "engine/sound/SoundController.h"
#include "engine/texture/TextureController.h"
#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/ai/Evaluation.h"
#include "game/content/BoardSprites.h"
#include "game/content/ThemeFrames.h"
#include "game/rules/Outcome.h"
#include "game/screens/BoardScreen.h"
#include "game/screens/Carousel.h"
#include "game/sprites/Sprite.h"
#include "game/sprites/SpriteSheet.h"

namespace gw {

namespace {

void loadSounds() {
    SoundController* sound = SoundController::getInstance();
    // Ids 6, 7 and 8 load the same clip, so three different cues give one groan.
    const struct {
        unsigned id;
        const char* name;
    } cues[] = {{2, "ms1"},
                {1, "MAIN_MENU_CONFIRM"},
                {6, "ZOMBIE_GROAN_1"},
                {7, "ZOMBIE_GROAN_1"},
                {8, "ZOMBIE_GROAN_1"},
                {9, "COP_ATTACK_3"},
                {4, "ZOMBIE_ATTACK_2"},
                {13, "BRAINLOAF_WIN_TUNE"},
                {14, "BRAINLOAF_LOSE_LAUGH"},
                {10, "COP_WALK_1"},
                {11, "COP_WALK_2"},
                {15, "ZOMBIE_WALK_1"},
                {16, "ZOMBIE_WALK_2"},
                {17, "COP_ZOMBIE_DIE_A"},
                {18, "GUN_COCK"}};
    for (const auto& cue : cues) sound->LoadSound(cue.id, cue.name, "caff");
}

// The caller owns the font; UnloadGameContent deletes the three that LoadContent makes.
SpriteFont* loadFont(const char* name) {
    auto* font = new SpriteFont;
    font->Load(name);
    return font;
}

}  // namespace

// Runs once: `loaded` turns later calls away until UnloadGameContent clears it.
void Game::LoadContent() {
    if (loaded) return;
    std::puts("Load Content");
    loadSounds();
    font18x = loadFont("PericlesB18");
    font14x = loadFont("PericlesB12");
    font8x = loadFont("pericles8x");
    // The buttons below read their frames and texture from menuAtlas, so the menu assets have to
    // come first.
    LoadMenuAssets();
    Texture2D* menuTexture = menuAtlas->Texture();
    const Rectangle wide = menuAtlas->GetSourceRectangle("widebutton");
    SetButton(playagain, 13, 149, 249, wide.height, wide, 1.0f, menuTexture);
    SetButton(retrymainmenu, 13, 227, 249, wide.height, wide, 1.0f, menuTexture);
    SetButton(mainMenu, 10, 250, 58, 60, menuAtlas->GetSourceRectangle("mainMenu"), 1.0f, menuTexture);
    const Rectangle back = menuAtlas->GetSourceRectangle("back");
    SetButton(undoButton, 470 - back.width, 257, 67, 49, back, 1.0f, menuTexture);
    CreateCarouselItems();
    ThemeAtlas = new SpriteSheet("InGameAtlas", "InGameAtlas", false, false);
    glowtile = TextureController::getInstance()->getTexture("glowtile", true, false);
    // This reference is the game's own hold on the texture, paired with the releaseReference in
    // UnloadGameContent.
    if (glowtile) glowtile->addReference();
    MoveIndex2(0);
    LoadState();
    loaded = true;
    FillSquareScores(computerOpponent.squareScores);
}

void Game::LoadThemeContent(bool newBoard) {
    // The frame tables are filled before the board is set up, because the new sprites are given
    // their animations from them.
    if (ThemeAtlas) FillThemeFrames(*ThemeAtlas, themeFrames);
    if (newBoard) {
        SetupBoardWithSprites();
        gameState.whitePiecesCaptured = 0;
        gameState.blackPiecesCaptured = 0;
    }
    // Worked out after the set-up, which clears both flags. When the board is kept, this brings
    // them into line with the position on it.
    zombiesWon = CheckWin(gameState, ZOMBIE_SIDE);
    copsWon = CheckWin(gameState, COP_SIDE);
    const int turn = gameState.turn;
    const int mode = computerOpponent.AIColor;
    // A piece is preselected only for a side the player moves and only if the other side has not
    // won: with zombies to move and AIColor at AI_PLAYS_ZOMBIES, nothing is selected.
    if (turn == ZOMBIE_SIDE && !copsWon && mode != AI_PLAYS_ZOMBIES) PreselectPiece(ZOMBIE_SIDE, false);
    if (turn == COP_SIDE && !zombiesWon && mode != AI_PLAYS_COPS) PreselectPiece(COP_SIDE, false);
}

void UnloadGameContent() {
    // The computer's search has to end before the content goes, so this wait stays ahead of every
    // delete.
    computerOpponent.waitForSearch();
    for (Sprite* s : Entities) delete s;
    Entities.clear();
    // The cursor and the death cloud are members of Entities and were deleted by the loop above;
    // these pointers are only reset, since deleting through them would free a sprite twice.
    Curser = DeathCloud = SelectedSprite = lastzombieMoved = lastcopMoved = nullptr;
    for (Image2* item : images) delete item;
    images.clear();
    delete font18x;
    delete font14x;
    delete font8x;
    font18x = font14x = font8x = nullptr;
    delete menuAtlas;
    delete ThemeAtlas;
    menuAtlas = ThemeAtlas = nullptr;
    // Textures are shared by reference count, so they are released, not deleted, and each may be
    // null.
    if (glowtile) glowtile->releaseReference();
    if (splashScreen) splashScreen->releaseReference();
    if (start) start->releaseReference();
    glowtile = splashScreen = start = nullptr;
    // Lets LoadContent build everything again.
    loaded = false;
}

}  // namespace gw
