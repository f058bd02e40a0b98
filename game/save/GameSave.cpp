// Saving the single-player game when the application ends or the player leaves the board, and
// restoring it at start-up and when the menus resume it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/utility/FileUtil.h"
#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/content/BoardSprites.h"
#include "game/save/SavedGame.h"
#include "game/screens/BoardScreen.h"
#include "game/sprites/Sprite.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

namespace gw {

namespace {

std::string savePath() { return FileUtil::getInstance()->getDocumentsPath("singlePlayer", "data"); }

// What writers killed in the middle of a save left beside `path`: their temporaries, and the one
// earlier versions of the game wrote as "<path>.new".
void removeUnfinishedSaves(const std::string& path) {
    AtomicFile::removeLeftovers(path);
    std::error_code ec;
    std::filesystem::remove(path + ".new", ec);
}

bool readAll(const std::string& path, std::vector<uint8_t>& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    uint8_t chunk[4096];
    size_t got = 0;
    // A saved game is at most 1 + 392 + 12 + 1 + 255 x 56 + 4 bytes; anything much longer is not one.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && out.size() < (1u << 16))
        out.insert(out.end(), chunk, chunk + got);
    std::fclose(file);
    return true;
}

}  // namespace

void Game::SaveState() {
    // Online games live with the multiplayer service. Before any board was set up there is no game to
    // write: writing the empty board would replace a saved game with one that cannot load (the saved
    // game lost).
    if (IsMpGame || Entities.empty()) return;
    SavedGame game;
    game.validResume = validResume;
    if (validResume) {
        for (int x = 0; x < BOARD_SIZE; ++x)
            for (int y = 0; y < BOARD_SIZE; ++y) game.board[x][y] = gameState.taflMAP[x][y];
        game.AIColor = computerOpponent.AIColor;
        game.turn = gameState.turn;
        game.AIDifficulty = computerOpponent.AIDifficulty;
        // The moves written leave the history once the file holds them; a failed write keeps them.
        // At most the last 255 fit the one-byte count: a count taken modulo 256 would write none of a
        // history of 256 moves and lose them all.
        const size_t count = std::min<size_t>(moveHistory.size(), 255);
        game.moves.assign(moveHistory.end() - static_cast<std::ptrdiff_t>(count), moveHistory.end());
        game.MoveCount = gameState.MoveCount;
    }
    const std::vector<uint8_t> bytes = EncodeSavedGame(game);
    // Written beside the old file, flushed and renamed over it, so a failed write never loses the last save.
    // A file that cannot be written keeps the old one and the moves in memory; the log says why (a
    // save that failed without a trace would pass for one that succeeded, and the moves it lost could
    // not be traced to the full disk or the locked folder that lost them).
    const std::string path = savePath();
    std::string error;
    if (!AtomicFile::write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), -1,
                           &error)) {
        gw::logf("Saved game not written to %s: %s", path.c_str(), error.c_str());
        return;
    }
    if (game.validResume)
        moveHistory.erase(moveHistory.end() - static_cast<std::ptrdiff_t>(game.moves.size()), moveHistory.end());
}

void Game::LoadState() {
    removeUnfinishedSaves(savePath());
    std::vector<uint8_t> bytes;
    if (!readAll(savePath(), bytes)) {
        saveGamePresent = false;
        return;
    }
    LoadThemeContent(true);
    SavedGame game;
    std::string error;
    if (!DecodeSavedGame(bytes, game, &error)) {
        // The file stays as it is (it may be looked at); a new game is on the board.
        gw::logf("Saved game refused: %s", error.c_str());
        saveGamePresent = false;
        return;
    }
    validResume = game.validResume;
    if (!validResume) return;
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y) {
            gameState.taflMAP[x][y] = game.board[x][y];
            if (game.board[x][y].piece == MAYOR) {
                gameState.kingRow = x;
                gameState.kingCol = y;
            }
        }
    computerOpponent.AIColor = game.AIColor;
    gameState.turn = game.turn;
    computerOpponent.AIDifficulty = game.AIDifficulty;
    for (const CBmove& move : game.moves) moveHistory.push_back(move);
    gameState.MoveCount = game.MoveCount;
    // The capture counters follow from the pieces left on the board. Left as the new board cleared
    // them, a resumed board with captures would count none (and a capture taken back would count
    // below zero): plainly wrong counts, which the computer opponent's evaluation reads.
    int zombies = 0, cops = 0;
    for (auto& column : gameState.taflMAP)
        for (const Tile& t : column) {
            zombies += t.piece == ZOMBIE;
            cops += t.piece == COP;
        }
    gameState.blackPiecesCaptured = 8 - zombies;
    gameState.whitePiecesCaptured = 4 - cops;
    for (Sprite* s : Entities) {
        if (s == Curser || s == DeathCloud) continue;
        s->active = false;
        for (int x = 0; x < BOARD_SIZE; ++x)
            for (int y = 0; y < BOARD_SIZE; ++y)
                if (gameState.taflMAP[x][y].serial == s->serial) {
                    s->active = true;
                    s->position = Vector2(34.0f * static_cast<float>(x), 34.0f * static_cast<float>(y));
                }
    }
    if (DeathCloud && DeathCloud->active) DeathCloud->active = false;
    saveGamePresent = true;
    LoadThemeContent(false);
}

}  // namespace gw
