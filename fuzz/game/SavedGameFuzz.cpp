// The saved-game reader on any bytes: it either accepts a game that the board can show and the
// search can play (every check the reader promises holds, and writing it back reads the same), or
// says why not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "game/save/SavedGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gw::SavedGame game;
    std::string error;
    const std::span<const uint8_t> bytes(data, size);
    if (!gw::DecodeSavedGame(bytes, game, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (game.validResume) {
        if (game.AIDifficulty > gw::MAX_SAVED_DIFFICULTY) std::abort();
        if (game.turn != 0 && game.turn != 1) std::abort();
        for (const auto& move : game.moves)
            if (move.killCount > 4 || !gw::OnBoard(move.from) || !gw::OnBoard(move.to)) std::abort();
    }
    const auto again = gw::EncodeSavedGame(game);
    // Writing an accepted game back gives a file that reads as the same game and is as long (only
    // the moves' padding bytes may differ).
    gw::SavedGame reread;
    if (again.size() != size || !gw::DecodeSavedGame(again, reread, &error)) std::abort();
    if (reread.moves != game.moves || reread.MoveCount != game.MoveCount || reread.AIColor != game.AIColor) std::abort();
    return 0;
}
