/*
 * Turns a peer's bytes into a move that is known to fit the board, or into the reason it does not.
 * Decoding goes to a local record, CheckReceivedMove judges it against the current board, and the
 * caller's record is written on success alone. The board is never changed here.
 */
#include "game/rules/ReceivedMove.h"

#include "game/rules/Captures.h"
#include "game/rules/Legality.h"

namespace gw {

const char* describe(MoveError error) {
    switch (error) {
        case MoveError::None: return "move accepted";
        case MoveError::WrongSize: return "move data is not 56 bytes";
        case MoveError::OffBoard: return "move names a square off the board";
        case MoveError::TooManyKills: return "move claims more than four captures";
        case MoveError::NoPiece: return "no piece stands on the move's origin";
        case MoveError::WrongSide: return "the piece on the move's origin is not of the side to move";
        case MoveError::IllegalMove: return "move is not legal on this board";
        case MoveError::WrongCaptures: return "move's captures differ from the board's";
    }
    // Reached only by a value outside the enumerators.
    return "unknown move error";
}

// The order matters: squares and the capture count are checked before they are used as indexes,
// and the piece on the origin before IsValidMove, which does not look at it.
MoveError CheckReceivedMove(const GameState& state, const CBmove& move, int expectedSide) {
    if (!OnBoard(move.from) || !OnBoard(move.to)) return MoveError::OffBoard;
    if (move.killCount > CBmove::MAX_KILLS) return MoveError::TooManyKills;
    for (int i = 0; i < move.killCount; ++i)
        if (!OnBoard(move.kills[i])) return MoveError::OffBoard;

    const int piece = state.at(move.from).piece;
    if (piece != ZOMBIE && piece != COP && piece != MAYOR) return MoveError::NoPiece;
    const int side = piece == ZOMBIE ? ZOMBIE_SIDE : COP_SIDE;
    if (expectedSide != -1 && side != expectedSide) return MoveError::WrongSide;
    if (!IsValidMove(state, move.to, move.from, piece == MAYOR)) return MoveError::IllegalMove;

    // The captures are worked out afresh from the two squares, so the sender's list is compared
    // and never used as a source.
    CBmove expected(move.from, move.to);
    GetKills(state, expected);
    if (expected.killCount != move.killCount) return MoveError::WrongCaptures;
    // The counts are equal here, so one index serves both lists; the same captures in another
    // order are refused.
    for (int i = 0; i < move.killCount; ++i)
        if (expected.kills[i] != move.kills[i]) return MoveError::WrongCaptures;
    return MoveError::None;
}

MoveError ReadReceivedMove(std::span<const uint8_t> bytes, const GameState& state, CBmove& out, int expectedSide) {
    CBmove move;
    if (!CBmove::fromBytes(bytes, move)) return MoveError::WrongSize;
    const MoveError error = CheckReceivedMove(state, move, expectedSide);
    if (error == MoveError::None) out = move;
    return error;
}

}  // namespace gw
