#pragma once
// Which moves are legal, and how far pieces can go. A piece moves in a straight line over empty
// squares; only the king may stop on a corner, stop on the centre or cross the empty centre.

#include "game/rules/GameState.h"

namespace gw {

// Whether the piece on `origin` may move to `destination` on `state`'s board. `isKing` says whether
// the mover is the king. The origin's own code is not looked at: a move onto the origin is refused
// only because the piece stands there. A destination off the board and a diagonal move are refused;
// a path leaving the board (possible only with an origin off the board) is refused as blocked.
bool IsValidMove(const GameState& state, Point2D destination, Point2D origin, bool isKing);

// Number of squares reachable from (x, y) in one direction, which is also the number of legal
// destinations that way: 0 toward x + 1, 1 toward x - 1, 2 toward y - 1, 3 toward y + 1. Any other
// direction answers -1.
int Mobility_Factor(const GameState& state, int x, int y, int direction, bool isKing);

// Number of (piece, direction) pairs in which a piece of `side` can step to the neighbouring square.
// Nonzero exactly when the side has a legal move; a side other than 0 or 1 counts 0.
int GetMoves(const GameState& state, int side);

// Sum of Mobility_Factor over the four directions from the king's square (kingRow, kingCol).
int kingMobility(const GameState& state);

}  // namespace gw
