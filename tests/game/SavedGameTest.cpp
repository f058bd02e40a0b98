// The saved-game and settings files as bytes: round trips, the sizes and bytes the formats fix, and
// every kind of bad file refused with a reason.
#include <gtest/gtest.h>

#include <cstring>

#include "game/rules/StartingPosition.h"
#include "game/save/SavedGame.h"
#include "game/save/SettingsFile.h"

namespace {

using namespace gw;

// Builds a resumable game on the new starting position with made-up moves. The board is copied
// before the moves are added and they are never played on it, so board and history do not agree;
// decoding accepts that.
SavedGame startingGame(int moves) {
    GameState state;
    SetupCheckersMap(state, false);
    SavedGame game;
    game.validResume = true;
    std::memcpy(game.board, state.taflMAP, sizeof game.board);
    game.AIColor = 5;
    game.turn = 1;
    game.AIDifficulty = 2;
    for (int i = 0; i < moves; ++i) {
        // The destination alternates between (2,1) and (2,2), so neighbouring entries differ and a
        // history shifted by one would not compare equal.
        CBmove move(Point2D{2, 0}, Point2D{2, 1 + i % 2});
        move.movedSerial = 2;
        game.moves.push_back(move);
    }
    game.MoveCount = moves;
    return game;
}

// Overwrites four bytes with v, lowest byte first: -3 becomes FD FF FF FF. The cast to unsigned
// comes before the shift, so a negative value is split by its bit pattern. at + 3 must lie inside
// the vector.
void putInt(std::vector<uint8_t>& bytes, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

TEST(SavedGame, RoundTripAndTheFileSizes) {
    const SavedGame game = startingGame(3);
    const std::vector<uint8_t> bytes = EncodeSavedGame(game);
    // Flag byte, 49 squares of 8 bytes, three integers, count byte, 3 moves of 56 bytes and a
    // closing integer: 1 + 392 + 12 + 1 + 168 + 4 = 578.
    EXPECT_EQ(bytes.size(), 578u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1 + 392 + 12], 3);  // the move count byte
    SavedGame read;
    std::string error;
    ASSERT_TRUE(DecodeSavedGame(bytes, read, &error)) << error;
    EXPECT_EQ(std::memcmp(read.board, game.board, sizeof game.board), 0);
    EXPECT_EQ(read.AIColor, 5);
    EXPECT_EQ(read.turn, 1);
    EXPECT_EQ(read.moves, game.moves);
    EXPECT_EQ(read.MoveCount, 3);

    SavedGame ended;
    EXPECT_EQ(EncodeSavedGame(ended), std::vector<uint8_t>{0});
    // read still holds the game decoded above, so the false flag below shows that an ended game
    // overwrites it.
    ASSERT_TRUE(DecodeSavedGame(std::vector<uint8_t>{0}, read, &error));
    EXPECT_FALSE(read.validResume);
}

// The count is a single byte, so 255 is the most a file can announce and the first 45 of the 300
// moves are dropped.
TEST(SavedGame, AHistoryOfMoreThan255MovesKeepsTheMostRecent255) {
    SavedGame game = startingGame(300);
    // Marks the newest move: no other one ends on (2,5).
    game.moves.back().to = Point2D{2, 5};
    const std::vector<uint8_t> bytes = EncodeSavedGame(game);
    SavedGame read;
    ASSERT_TRUE(DecodeSavedGame(bytes, read, nullptr));
    ASSERT_EQ(read.moves.size(), 255u);
    EXPECT_EQ(read.moves.back().to, (Point2D{2, 5}));
}

TEST(SavedGame, BadFilesAreRefusedWithAReason) {
    const std::vector<uint8_t> good = EncodeSavedGame(startingGame(2));
    // Square (x,y) sits at boardAt + 8 * (7 * x + y), piece code first and serial 4 bytes later,
    // so 8 * (3 * 7 + 3) reaches the centre. Moves take 56 bytes each from 406 on.
    const size_t boardAt = 1, modeAt = 393, turnAt = 397, depthAt = 401, countAt = 405, movesAt = 406;
    // "serial of another kind" swaps serials 0 and 3 between a zombie and a cop, because changing
    // just one would also make a duplicate. "more moves announced" ends inside move 3 because the
    // 4 closing bytes are taken for its start.
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* reason;
    } cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "empty"},
        {"first byte 2", [](auto& b) { b[0] = 2; }, "first byte"},
        {"ended game with bytes after", [](auto& b) { b.resize(5); b[0] = 0; }, "no game"},
        {"truncated in the board", [](auto& b) { b.resize(100); }, "inside the board"},
        {"truncated before the moves", [&](auto& b) { b.resize(depthAt + 2); }, "before the moves"},
        {"truncated in a move", [&](auto& b) { b.resize(movesAt + 60); }, "inside move 2"},
        {"truncated before the count", [](auto& b) { b.resize(b.size() - 1); }, "move count"},
        {"trailing bytes", [](auto& b) { b.push_back(0); }, "follow"},
        {"more moves announced", [&](auto& b) { b[countAt] = 200; }, "inside move 3"},
        {"huge depth", [&](auto& b) { putInt(b, depthAt, 2000000000); }, "search depth"},
        {"depth one above the limit", [&](auto& b) { putInt(b, depthAt, MAX_SAVED_DIFFICULTY + 1); }, "search depth"},
        {"online mode", [&](auto& b) { putInt(b, modeAt, 6); }, "game mode"},
        {"side 2", [&](auto& b) { putInt(b, turnAt, 2); }, "side to move"},
        {"piece code 9", [&](auto& b) { putInt(b, boardAt + 8 * 2, 9); }, "piece code 9"},
        {"serial out of range", [&](auto& b) { putInt(b, boardAt + 8 * 2 + 4, 40); }, "serial 40"},
        {"serial used twice", [&](auto& b) { putInt(b, boardAt + 8 * 4 + 4, 0); }, "used twice"},
        {"serial of another kind", [&](auto& b) { putInt(b, boardAt + 8 * 2 + 4, 3); putInt(b, boardAt + 8 * (2 * 7 + 3) + 4, 0); }, "wrong piece"},
        {"no king", [&](auto& b) { putInt(b, boardAt + 8 * (3 * 7 + 3), 3); putInt(b, boardAt + 8 * (3 * 7 + 3) + 4, -1); }, "0 kings"},
        {"zombie on a corner", [&](auto& b) { putInt(b, boardAt, 0); putInt(b, boardAt + 4, 0); putInt(b, boardAt + 8 * 2, 4); putInt(b, boardAt + 8 * 2 + 4, -1); }, "corner"},
        {"move off the board", [&](auto& b) { putInt(b, movesAt + 36, 7); }, "off the board"},
        {"five captures", [&](auto& b) { b[movesAt + 52] = 5; }, "5 captures"},
        {"negative move count", [](auto& b) { putInt(b, b.size() - 4, -3); }, "negative"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        SavedGame read;
        std::string error;
        EXPECT_FALSE(DecodeSavedGame(bytes, read, &error)) << c.name;
        // Matching part of the message proves that the file failed for the intended reason and not
        // at some other check.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

// The limit itself passes here while one above it is refused in the test before, which pins the
// boundary from both sides.
TEST(SavedGame, AnyDepthUpToTheLimitIsReadAsItStands) {
    // Depth 0 (and below) is a setting the search plays with, so a file holding it is resumed.
    for (const int32_t depth : {0, -1, -2000000000, 1, MAX_SAVED_DIFFICULTY}) {
        SavedGame game = startingGame(1);
        game.AIDifficulty = depth;
        SavedGame read;
        std::string error;
        ASSERT_TRUE(DecodeSavedGame(EncodeSavedGame(game), read, &error)) << depth << ": " << error;
        EXPECT_EQ(read.AIDifficulty, depth);
    }
}

TEST(SettingsFile, TheTwelveBytesAndShortFiles) {
    const auto bytes = EncodeSettings(GameSettings{false, 0.25f, true});
    EXPECT_EQ(bytes, (std::array<uint8_t, 12>{0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3E, 1, 0, 0, 0}));
    // Every field starts with a value other than the stored one, so a field left unread would
    // show.
    GameSettings read{true, 0.5f, false};
    EXPECT_TRUE(DecodeSettings(bytes, read));
    EXPECT_FALSE(read.SoundOn);
    EXPECT_EQ(read.volumeLevel, 0.25f);
    EXPECT_TRUE(read.MusicOn);
    // A field the file ends inside keeps its value; so does a volume that is no volume.
    GameSettings partial{true, 0.5f, false};
    // Six bytes hold the whole sound field but two of the four volume bytes: sound is taken,
    // volume and music keep their values, and the result is false.
    EXPECT_FALSE(DecodeSettings(std::span(bytes).first(6), partial));
    EXPECT_FALSE(partial.SoundOn);
    EXPECT_EQ(partial.volumeLevel, 0.5f);
    EXPECT_FALSE(partial.MusicOn);
    std::array<uint8_t, 12> nan = bytes;
    // These bytes make 0x7FC00000, a NaN. The result is still true, although the volume is not
    // taken.
    nan[4] = 0; nan[5] = 0; nan[6] = 0xC0; nan[7] = 0x7F;
    GameSettings keep{true, 0.5f, true};
    EXPECT_TRUE(DecodeSettings(nan, keep));
    EXPECT_EQ(keep.volumeLevel, 0.5f);
    // Bytes 1 to 3 and 9 to 11 are ignored.
    std::array<uint8_t, 12> noisy = bytes;
    noisy[1] = 0xFF;
    noisy[9] = 0xFF;
    noisy[8] = 0;
    GameSettings quiet{true, 0.5f, true};
    // Reading whole 4-byte integers would switch both on, as 0xFF in the second byte makes them
    // nonzero.
    DecodeSettings(noisy, quiet);
    EXPECT_FALSE(quiet.SoundOn);
    EXPECT_FALSE(quiet.MusicOn);
}

}  // namespace
