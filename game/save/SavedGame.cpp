/*
 * Converts a single-player game to and from its file bytes. Encoding writes the fields in a fixed
 * order, and decoding reads them back in that same order through a Reader that refuses to run past
 * the end. Moves are checked as they are read; the board and the remaining settings are checked
 * once the whole file has been consumed. The first problem found ends decoding with its reason.
 */
#include "game/save/SavedGame.h"

#include <algorithm>
#include <cstring>

namespace gw {

namespace {

// Writes the low byte first whatever the machine's own byte order: 258 becomes 2, 1, 0, 0, and -1
// becomes four bytes of 255. The unsigned copy keeps the shifts free of sign bits.
void putInt(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// A cursor over the input bytes. at_ moves only after a successful length check, so it never
// exceeds the size and the subtraction bytes_.size() - at_ cannot wrap. A failed read leaves the
// cursor where it was.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool byte(uint8_t& v) {
        if (at_ >= bytes_.size()) return false;
        v = bytes_[at_++];
        return true;
    }
    bool int32(int32_t& v) {
        if (bytes_.size() - at_ < 4) return false;
        uint32_t u = 0;
        // Each byte is widened to unsigned before shifting, as a high byte shifted by 24 in a
        // signed int could reach the sign bit.
        for (int i = 0; i < 4; ++i) u |= uint32_t(bytes_[at_ + static_cast<size_t>(i)]) << (8 * i);
        at_ += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    // Hands out a view into the input, not a copy, so the input must outlive it.
    bool take(size_t n, std::span<const uint8_t>& out) {
        if (bytes_.size() - at_ < n) return false;
        out = bytes_.subspan(at_, n);
        at_ += n;
        return true;
    }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// The kind of piece each starting serial shows (the starting position's board order).
int pieceOfSerial(int32_t serial) {
    // Must match the numbering of SetupCheckersMap: entry 3, for instance, is the cop on (2, 3).
    // The serial indexes the table unchecked, so callers test its range first.
    static const int kinds[PIECE_SERIALS] = {ZOMBIE, ZOMBIE, ZOMBIE, COP, ZOMBIE, COP, MAYOR,
                                             COP,    ZOMBIE, COP,    ZOMBIE, ZOMBIE, ZOMBIE};
    return kinds[serial];
}

// Checks the board as a whole and stops at the first fault. The returns use the comma operator:
// the reason is assigned to `why`, then false is returned.
bool checkBoard(const SavedGame& g, std::string& why) {
    bool used[PIECE_SERIALS] = {};
    int kings = 0;
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const Tile& t = g.board[x][y];
            const std::string where = " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            if (t.piece < ZOMBIE || t.piece > EMPTY) return why = "piece code " + std::to_string(t.piece) + where, false;
            if (t.piece == RESTRICTED || t.piece == EMPTY) {
                // Loading shows a sprite wherever a tile carries its serial, so a serial on an
                // empty square would display a piece that is not there.
                if (t.serial != -1) return why = "a serial on an empty square" + where, false;
                if (t.piece == RESTRICTED && !IsCorner({x, y}) && !(x == 3 && y == 3))
                    return why = "a restricted square" + where, false;
                continue;
            }
            // The range test must precede the next lines, which index `used` and the table of
            // kinds with the serial.
            if (t.serial < 0 || t.serial >= PIECE_SERIALS) return why = "serial " + std::to_string(t.serial) + where, false;
            if (used[t.serial]) return why = "serial " + std::to_string(t.serial) + " used twice", false;
            used[t.serial] = true;
            if (pieceOfSerial(t.serial) != t.piece) return why = "serial " + std::to_string(t.serial) + " on the wrong piece", false;
            if (t.piece == MAYOR) ++kings;
        }
    // A second king has already failed above, since only serial 6 is a king's and it cannot be
    // used twice; what is caught here is a board with none.
    if (kings != 1) return why = "the board holds " + std::to_string(kings) + " kings", false;
    for (Point2D corner : {Point2D{0, 0}, Point2D{0, 6}, Point2D{6, 0}, Point2D{6, 6}}) {
        const int piece = g.board[corner.x][corner.y].piece;
        if (piece != RESTRICTED && piece != MAYOR) return why = "a piece other than the king on a corner", false;
    }
    // A plain empty centre is refused as well, because the rules keep it restricted whenever the
    // king is away.
    const int centre = g.board[3][3].piece;
    if (centre != RESTRICTED && centre != MAYOR) return why = "a piece other than the king on the centre", false;
    return true;
}

// Checks ranges only, not whether the move fits the board. The capture count comes first because
// it bounds both loops; entries beyond it are not looked at.
bool checkMove(const CBmove& m, std::string& why) {
    if (m.killCount > CBmove::MAX_KILLS) return why = "a move with " + std::to_string(m.killCount) + " captures", false;
    if (!OnBoard(m.from) || !OnBoard(m.to)) return why = "a move off the board", false;
    for (int i = 0; i < m.killCount; ++i)
        if (!OnBoard(m.kills[i])) return why = "a capture off the board", false;
    if (m.movedSerial >= PIECE_SERIALS) return why = "a move of serial " + std::to_string(m.movedSerial), false;
    for (int i = 0; i < m.killCount; ++i)
        if (m.killSerials[i] >= PIECE_SERIALS) return why = "a capture of serial " + std::to_string(m.killSerials[i]), false;
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeSavedGame(const SavedGame& game) {
    std::vector<uint8_t> out;
    out.push_back(game.validResume ? 1 : 0);
    if (!game.validResume) return out;
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y) {
            putInt(out, game.board[x][y].piece);
            putInt(out, game.board[x][y].serial);
        }
    putInt(out, game.AIColor);
    putInt(out, game.turn);
    putInt(out, game.AIDifficulty);
    // The count must fit one byte. With 300 moves, 255 are written, starting at index 45, so the
    // oldest 45 are dropped.
    const size_t count = std::min<size_t>(game.moves.size(), 255);
    out.push_back(static_cast<uint8_t>(count));
    for (size_t i = game.moves.size() - count; i < game.moves.size(); ++i) {
        const auto bytes = game.moves[i].toBytes();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    putInt(out, game.MoveCount);
    return out;
}

bool DecodeSavedGame(std::span<const uint8_t> bytes, SavedGame& out, std::string* error) {
    std::string why;
    // Always answers false, so a caller can record the reason and leave in one statement.
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    Reader in(bytes);
    uint8_t flag = 0;
    if (!in.byte(flag)) return fail("the file is empty");
    if (flag > 1) return fail("the first byte is " + std::to_string(flag) + ", not 0 or 1");
    // Clears whatever the caller's object held, so that moves from an earlier load are not kept in
    // front of the new ones.
    out = SavedGame{};
    out.validResume = flag == 1;
    if (!out.validResume) return in.atEnd() ? true : fail("bytes follow a file that holds no game");
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y)
            if (!in.int32(out.board[x][y].piece) || !in.int32(out.board[x][y].serial))
                return fail("the file ends inside the board");
    uint8_t count = 0;
    if (!in.int32(out.AIColor) || !in.int32(out.turn) || !in.int32(out.AIDifficulty) || !in.byte(count))
        return fail("the file ends before the moves");
    // Moves are appended as they pass, so a failure at a later one leaves the earlier ones in
    // `out`.
    for (int i = 0; i < count; ++i) {
        std::span<const uint8_t> record;
        CBmove move;
        if (!in.take(CBmove::WIRE_SIZE, record) || !CBmove::fromBytes(record, move))
            return fail("the file ends inside move " + std::to_string(i + 1) + " of " + std::to_string(count));
        if (!checkMove(move, why)) return fail(why);
        out.moves.push_back(move);
    }
    if (!in.int32(out.MoveCount)) return fail("the file ends before the move count");
    // With the count read as 2, the file must be exactly 1 + 392 + 12 + 1 + 112 + 4 = 522 bytes
    // long.
    if (!in.atEnd()) return fail("bytes follow the move count");
    if (!checkBoard(out, why)) return fail(why);
    if (out.AIColor != 0 && out.AIColor != 1 && out.AIColor != 5)
        return fail("game mode " + std::to_string(out.AIColor) + " cannot be resumed");
    if (out.turn != 0 && out.turn != 1) return fail("side to move " + std::to_string(out.turn));
    // Only the upper end is limited, since a depth of 0 or below costs the search little.
    if (out.AIDifficulty > MAX_SAVED_DIFFICULTY)
        return fail("search depth " + std::to_string(out.AIDifficulty) + " is out of range");
    if (out.MoveCount < 0) return fail("a negative move count");
    return true;
}

}  // namespace gw
