#pragma once
// Positions for tests, drawn as seven rows of seven characters, top row (y = 0) first:
//   Z zombie, C cop, K king, # restricted, . empty.
// An empty corner, and an empty centre, become restricted by themselves, so a diagram only shows the
// pieces. Serials are numbered in board order (x outer, y inner), as in a real game.

#include <array>
#include <ostream>
#include <stdexcept>
#include <string>

#include "game/rules/GameState.h"

namespace gw::test {

inline GameState Diagram(const std::array<std::string, 7>& rows, int turn = ZOMBIE_SIDE) {
    GameState state;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        if (rows[y].size() != BOARD_SIZE) throw std::invalid_argument("diagram row is not 7 wide: " + rows[y]);
        for (int x = 0; x < BOARD_SIZE; ++x) {
            int piece = EMPTY;
            switch (rows[y][x]) {
                case 'Z': piece = ZOMBIE; break;
                case 'C': piece = COP; break;
                case 'K': piece = MAYOR; break;
                case '#': piece = RESTRICTED; break;
                case '.': piece = IsCorner(Point2D(x, y)) || Point2D(x, y) == CENTRE ? RESTRICTED : EMPTY; break;
                default: throw std::invalid_argument("unknown diagram character");
            }
            state.taflMAP[x][y] = Tile{piece, -1};
            if (piece == MAYOR) {
                state.kingRow = x;
                state.kingCol = y;
            }
        }
    }
    int serial = 0;
    for (auto& column : state.taflMAP)
        for (Tile& tile : column)
            if (tile.piece <= MAYOR) tile.serial = serial++;
    state.turn = turn;
    return state;
}

// The diagram of a state, for failure messages.
inline std::string Draw(const GameState& state) {
    std::string out;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            const int piece = state.taflMAP[x][y].piece;
            out += piece >= ZOMBIE && piece <= EMPTY ? "ZCK#."[piece] : '?';
        }
        out += '\n';
    }
    return out;
}

}  // namespace gw::test

namespace gw {

// GoogleTest prints a state as its diagram with the side to move and the move count.
inline void PrintTo(const GameState& state, std::ostream* out) {
    *out << "turn " << state.turn << ", move " << state.MoveCount << "\n" << test::Draw(state);
}

}  // namespace gw
