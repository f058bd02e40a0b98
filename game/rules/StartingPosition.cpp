/*
 * Lays out a new game on an existing state: the board is wiped, the pieces are placed, then
 * serials are handed out in one pass over the finished board.
 */
#include "game/rules/StartingPosition.h"

namespace gw {

void SetupCheckersMap(GameState& state, bool isMpGame, const PieceSpriteMaker& makeSprite) {
    for (auto& column : state.taflMAP)
        for (Tile& tile : column) tile = Tile{EMPTY, -1};

    const int last = BOARD_SIZE - 1;
    for (const Point2D corner : {Point2D(0, 0), Point2D(0, last), Point2D(last, 0), Point2D(last, last)})
        state.at(corner).piece = RESTRICTED;
    for (const Point2D zombie : {Point2D(2, 0), Point2D(4, 0), Point2D(0, 2), Point2D(6, 2), Point2D(0, 4),
                                 Point2D(6, 4), Point2D(2, 6), Point2D(4, 6)})
        state.at(zombie).piece = ZOMBIE;
    for (const Point2D cop : {Point2D(3, 2), Point2D(2, 3), Point2D(4, 3), Point2D(3, 4)}) state.at(cop).piece = COP;
    state.at(CENTRE).piece = MAYOR;

    // Numbering follows the scan, not the order of placing: zombies on (0, 2) and (0, 4) get 0 and
    // 1, the king on (3, 3) gets 6, and the zombie on (6, 4) gets 12.
    int nextSerial = 0;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            Tile& tile = state.taflMAP[x][y];
            if (tile.piece != ZOMBIE && tile.piece != COP && tile.piece != MAYOR) continue;
            tile.serial = makeSprite ? makeSprite(Point2D(x, y), tile.piece) : nextSerial++;
        }
    }

    state.MoveCount = 0;
    // An online game keeps the turn it already had.
    if (!isMpGame) state.turn = ZOMBIE_SIDE;
    state.kingRow = CENTRE.x;
    state.kingCol = CENTRE.y;
}

}  // namespace gw
