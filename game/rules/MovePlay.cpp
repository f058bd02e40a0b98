/*
 * Moves pieces on the board in place and reverses such moves from the record alone. Playing writes
 * the serials of the mover and its victims into the CBmove, and taking back reads them, so a
 * record must have been played before it is undone, last move first. The search's pair wraps the
 * board pair and also keeps the turn and move count in step. CanTakeBack tests a record against
 * the board without changing either.
 */
#include "game/rules/MovePlay.h"

#include <algorithm>

namespace gw {
namespace {

// A record never holds more than four captures; a larger count must not walk off `kills`.
int KillsOf(const CBmove& move) { return std::min<int>(move.killCount, CBmove::MAX_KILLS); }

}  // namespace

void PlayOnBoard(GameState& state, CBmove& move) {
    Tile& from = state.at(move.from);
    const int piece = from.piece;
    from.piece = EMPTY;
    if (piece == MAYOR) {
        state.kingRow = move.to.x;
        state.kingCol = move.to.y;
    }
    // A centre the king has left becomes restricted, not plain empty, so other pieces still may
    // not stop there.
    if (move.from == CENTRE) from.piece = RESTRICTED;

    const int serial = from.serial;
    move.movedSerial = static_cast<uint8_t>(serial);
    from.serial = -1;
    state.at(move.to) = Tile{piece, serial};

    // The counter is chosen by the mover: black counts captured zombies, white captured cops.
    if (piece == COP || piece == MAYOR)
        state.blackPiecesCaptured += move.killCount;
    else
        state.whitePiecesCaptured += move.killCount;

    // Each victim's serial is saved before its tile is blanked; afterwards the board no longer
    // tells which sprite stood there.
    for (int i = 0; i < KillsOf(move); ++i) {
        Tile& victim = state.at(move.kills[i]);
        move.killSerials[i] = static_cast<uint8_t>(victim.serial);
        victim = Tile{EMPTY, -1};
    }
}

void TakeBackOnBoard(GameState& state, const CBmove& move) {
    const int piece = state.at(move.to).piece;
    state.at(move.from) = Tile{piece, move.movedSerial};
    if (piece == MAYOR) {
        state.kingRow = move.from.x;
        state.kingCol = move.from.y;
    }
    state.at(move.to) = Tile{EMPTY, -1};
    if (move.from == CENTRE) state.at(CENTRE).piece = MAYOR;  // only the king can have left it

    if (piece == COP || piece == MAYOR)
        state.blackPiecesCaptured -= move.killCount;
    else
        state.whitePiecesCaptured -= move.killCount;

    // The record holds no piece codes for victims, so their kind follows from the mover: zombies
    // for a cop, otherwise cops.
    const int victimPiece = piece == COP ? ZOMBIE : COP;
    for (int i = 0; i < KillsOf(move); ++i) state.at(move.kills[i]) = Tile{victimPiece, move.killSerials[i]};

    // A king that had reached a corner leaves it restricted again, as does a king leaving the centre.
    const int last = BOARD_SIZE - 1;
    // The square the mover stood on was just set to EMPTY, so without these writes a corner would
    // stay open to other pieces.
    state.taflMAP[0][0].piece = RESTRICTED;
    state.taflMAP[0][last].piece = RESTRICTED;
    state.taflMAP[last][0].piece = RESTRICTED;
    state.taflMAP[last][last].piece = RESTRICTED;
    if (state.at(CENTRE).piece != MAYOR) state.at(CENTRE).piece = RESTRICTED;
}

bool CanTakeBack(const GameState& state, const CBmove& move) {
    // These tests come first because the squares and killCount index the arrays read below.
    if (!OnBoard(move.from) || !OnBoard(move.to) || move.from == move.to || move.killCount > CBmove::MAX_KILLS)
        return false;
    const Tile& mover = state.at(move.to);
    if (mover.serial != move.movedSerial) return false;
    if (mover.piece != ZOMBIE && mover.piece != COP && mover.piece != MAYOR) return false;
    if (mover.piece == MAYOR && move.killCount != 0) return false;
    const int left = state.at(move.from).piece;
    if (left != EMPTY && !(left == RESTRICTED && move.from == CENTRE)) return false;
    for (int i = 0; i < move.killCount; ++i) {
        const Point2D square = move.kills[i];
        // Since move.to holds the mover, the empty test also refuses a capture on that square.
        if (!OnBoard(square) || square == move.from || state.at(square).piece != EMPTY) return false;
        for (int j = 0; j < i; ++j)
            if (move.kills[j] == square || move.killSerials[j] == move.killSerials[i]) return false;
        // A serial still on the board belongs to a living piece; restoring it would put one sprite
        // on two squares.
        for (const auto& column : state.taflMAP)
            for (const Tile& t : column)
                if (t.serial == move.killSerials[i]) return false;
    }
    return true;
}

void domoveAI(GameState& state, CBmove& move) {
    PlayOnBoard(state, move);
    state.turn = 1 - state.turn;
    state.MoveCount += 1;
}

void undomoveAI(GameState& state, const CBmove& move) {
    TakeBackOnBoard(state, move);
    state.turn = 1 - state.turn;
    state.MoveCount -= 1;
}

}  // namespace gw
