#pragma once
// The multiplayer server's state in SQLite: logins (each kept as a digest of its token and the address
// it was given to, under the server's LoginKey, with the digest of the Gameweave access token it was
// made with: never a token itself), games, the players' seats in them (which lobby slot shows the game,
// challenge and close states, the next move serial expected), and the moves in the order the server
// numbered them. Thread-safe through the database's lock; every operation that reads and then writes
// runs in one transaction.
//
// Its tables are all named mp_ and laid out by statements that skip what is there, so a file keeps
// whatever else it holds: older servers opened the Gameweave server's schema in it too (its tables and
// user_version 15), which stay as they are, unread. Their logins (mp_tokens, tokens kept as given) end.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/multiplayer/LoginKey.h"
#include "server/store/SqliteDatabase.h"

namespace gw::server {

inline constexpr int kNoSlot = -1;          // a seat whose game the player closed
inline constexpr int kChallengeSlot = 255;  // an incoming challenge not placed in a slot

struct StoredGame {
    uint64_t id = 0;
    std::string definitionId;
    uint32_t rseed = 0;
    uint32_t startDate = 0;
    uint32_t turnTime = 0;
    uint8_t minPlayers = 2;
    uint8_t maxPlayers = 2;
    uint8_t state = 1;          // 1 waiting or challenged, 2 playing, 3 finished
    uint8_t currentPlayer = 0;
    uint8_t firstPlayer = 0;
    bool simultaneous = false;
    std::optional<std::string> config;
    int64_t turnStart = 0;      // when the current turn began, seconds since 1970
    std::string challenger;     // the creator's user id when the game was made as a challenge
};

struct Seat {
    uint64_t gameId = 0;
    uint8_t player = 0;
    std::string userId;
    int slot = kNoSlot;
    uint8_t closeState = 0;
    uint8_t challengeState = 0;  // 1: challenged, not yet answered
    uint8_t slotCloseState = 0;  // 2: a rematch has been requested
    uint16_t nextSerial = 0;     // the serial of the next move expected from this player
    uint32_t rank = 0;
};

struct StoredMove {
    uint16_t number = 0;
    uint8_t player = 0;
    uint16_t serial = 0;
    uint8_t code = 0;
    std::string payload;  // the bytes after the code, exactly as they arrived
};

class GameStore {
public:
    // Opens (and creates) the tables in `path` and its login key (LoginKey); ":memory:" keeps nothing.
    // Throws DatabaseError.
    GameStore(const std::string& path, std::function<int64_t()> clock);

    // A new token for `userId` (never 0; from the secure random source, 32 bits as the wire carries
    // it), given to a client at `address` (clientAddressOf()) and answering there alone, replacing any
    // earlier login of that player, made with the Gameweave access token whose digest is `accessDigest`.
    uint32_t login(const std::string& userId, const std::string& accessDigest, const std::string& address);
    // The login of `token` sent from `address`: the player and the digest of the access token it was
    // made with; nothing when no login of that token was given to that address.
    std::optional<std::pair<std::string, std::string>> loginOf(uint32_t token, const std::string& address);
    // Ends the login of `token` at `address`.
    void logout(uint32_t token, const std::string& address);

    std::optional<StoredGame> game(uint64_t id);
    std::vector<Seat> seats(uint64_t gameId);
    // The seats of `userId` that show in the lobby (every slot but kNoSlot), by slot.
    std::vector<Seat> lobbyOf(const std::string& userId);
    // How many challenges to `userId` wait for his answer.
    size_t pendingChallenges(const std::string& userId);
    std::vector<StoredMove> moves(uint64_t gameId, uint16_t from, size_t limit);
    uint32_t moveCount(uint64_t gameId);
    // The latest move `player` sent under `serial` (serials wrap, so an earlier one may share it).
    std::optional<StoredMove> moveBySerial(uint64_t gameId, uint8_t player, uint16_t serial);

    uint64_t createGame(StoredGame game, const std::vector<Seat>& seats);
    void deleteGame(uint64_t id);
    void saveGame(const StoredGame& game);
    void saveSeat(const Seat& seat);
    void addMove(uint64_t gameId, const StoredMove& move);

    int64_t now() const { return mClock(); }
    SqliteDatabase& database() { return mDb; }

private:
    static StoredGame gameFrom(const SqliteDatabase::Row& row);
    static Seat seatFrom(const SqliteDatabase::Row& row);

    SqliteDatabase mDb;
    LoginKey mKey;
    std::function<int64_t()> mClock;
};

}  // namespace gw::server
