/*
 * Maps logins, games, seats and moves to rows of one SQLite database and back. A login is found by
 * recomputing its digest from the token and address, so the key must stay the same for as long as
 * the rows are to match. createGame() gives the id that a game's seats and moves are then stored
 * under. Readers build structs from columns by position, which ties each SELECT's column order to
 * the code that unpacks it. Changes to several rows that belong together share one transaction.
 */
#include "server/multiplayer/GameStore.h"

#include "server/store/SecureRandom.h"

namespace gw::server {
namespace {

// These statements run at every opening and skip what exists, so a column added to one of them
// here does not reach a table already in a file. UNIQUE on user_id holds each player to one login.
constexpr const char* kSchema[] = {
    // A player's login: the digest of its token and the address it was given to (LoginKey), never the
    // token; and the digest of the Gameweave access token it was made with.
    ("CREATE TABLE IF NOT EXISTS mp_logins (login_digest TEXT PRIMARY KEY, user_id TEXT NOT NULL UNIQUE,"
     " access_digest TEXT NOT NULL)"),
    ("CREATE TABLE IF NOT EXISTS mp_games (id INTEGER PRIMARY KEY AUTOINCREMENT, definition TEXT NOT NULL,"
     " rseed INTEGER, start_date INTEGER, turn_time INTEGER, min_players INTEGER, max_players INTEGER,"
     " state INTEGER, current_player INTEGER, first_player INTEGER, simultaneous INTEGER, config TEXT,"
     " turn_start INTEGER, challenger TEXT)"),
    ("CREATE TABLE IF NOT EXISTS mp_seats (game_id INTEGER NOT NULL, player INTEGER NOT NULL,"
     " user_id TEXT NOT NULL, slot INTEGER, close_state INTEGER, challenge_state INTEGER,"
     " slot_close_state INTEGER, next_serial INTEGER, rank INTEGER, PRIMARY KEY (game_id, player))"),
    ("CREATE TABLE IF NOT EXISTS mp_moves (game_id INTEGER NOT NULL, number INTEGER NOT NULL,"
     " player INTEGER, serial INTEGER, code INTEGER, payload TEXT, PRIMARY KEY (game_id, number))"),
    // A player's seats (every lobby reads them), and the open games a find joins, by definition.
    ("CREATE INDEX IF NOT EXISTS mp_seats_by_user ON mp_seats (user_id)"),
    ("CREATE INDEX IF NOT EXISTS mp_games_open ON mp_games (definition, state, turn_time)"),
};

// gameFrom() reads these by position, from id at 0 to challenger at 13: a column added in the
// middle shifts all that follow it.
constexpr const char* kGameColumns =
    "id, definition, rseed, start_date, turn_time, min_players, max_players, state, current_player,"
    " first_player, simultaneous, config, turn_start, challenger";
// Serves both the SELECTs unpacked by seatFrom() and the REPLACE in saveSeat(), so a change in
// order or number must be made in all three places.
constexpr const char* kSeatColumns =
    "game_id, player, user_id, slot, close_state, challenge_state, slot_close_state, next_serial, rank";

using V = SqliteDatabase::Value;
int64_t I(const SqliteDatabase::Row& r, size_t i) { return SqliteDatabase::integerAt(r, i); }

}  // namespace

// The key is fetched for the same path as the database. If a file's key is replaced, the digests
// stored under the old one match no token any more, and players must log in again.
GameStore::GameStore(const std::string& path, std::function<int64_t()> clock)
    : mDb(path), mKey(LoginKey::forDatabase(path)), mClock(std::move(clock)) {
    // What is deleted is overwritten: a login replaced or ended leaves nothing of itself in the file.
    mDb.execute("PRAGMA secure_delete = ON");
    // Earlier servers kept each login's token as it was given, and tied it to no address: those logins
    // end (each client logs in again at its next request, told that its token is unknown), and their
    // tokens leave the file.
    if (mDb.queryRow("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'mp_tokens'")) mDb.execute("DROP TABLE mp_tokens");
    for (const char* sql : kSchema) mDb.execute(sql);
}

// Draws tokens until one is nonzero and its digest is free, then swaps the player's login for the
// new one. The check and the writes share a transaction, so no other login can take the digest in
// between.
uint32_t GameStore::login(const std::string& userId, const std::string& accessDigest, const std::string& address) {
    uint32_t token = 0;
    mDb.transaction([&] {
        std::string digest;
        for (;;) {
            token = secureRandom32();
            digest = mKey.digest(token, address);
            // The digest covers the address too, so what must be free is the pair of token and
            // address: the same number may be in use at another address.
            if (token != 0 && !mDb.queryRow("SELECT 1 FROM mp_logins WHERE login_digest = ?", {V(digest)})) break;
        }
        // The old row must go first, since a second row for this user_id would break its UNIQUE
        // rule.
        mDb.execute("DELETE FROM mp_logins WHERE user_id = ?", {V(userId)});
        mDb.execute("INSERT INTO mp_logins (login_digest, user_id, access_digest) VALUES (?, ?, ?)", {V(digest), V(userId), V(accessDigest)});
    });
    // The caller gets the token itself here; the table holds its digest, from which it cannot be
    // read back later.
    return token;
}

std::optional<std::pair<std::string, std::string>> GameStore::loginOf(uint32_t token, const std::string& address) {
    // A right token from another address gives another digest and so finds no row, just like an
    // unknown token.
    auto row = mDb.queryRow("SELECT user_id, access_digest FROM mp_logins WHERE login_digest = ?", {V(mKey.digest(token, address))});
    if (!row) return std::nullopt;
    return std::pair(SqliteDatabase::textAt(*row, 0), SqliteDatabase::textAt(*row, 1));
}

// Deletes nothing when the token was not given to this address, so a login held elsewhere stays.
void GameStore::logout(uint32_t token, const std::string& address) {
    mDb.execute("DELETE FROM mp_logins WHERE login_digest = ?", {V(mKey.digest(token, address))});
}

StoredGame GameStore::gameFrom(const SqliteDatabase::Row& r) {
    StoredGame g;
    g.id = static_cast<uint64_t>(I(r, 0));
    g.definitionId = SqliteDatabase::textAt(r, 1);
    g.rseed = static_cast<uint32_t>(I(r, 2));
    g.startDate = static_cast<uint32_t>(I(r, 3));
    g.turnTime = static_cast<uint32_t>(I(r, 4));
    g.minPlayers = static_cast<uint8_t>(I(r, 5));
    g.maxPlayers = static_cast<uint8_t>(I(r, 6));
    g.state = static_cast<uint8_t>(I(r, 7));
    g.currentPlayer = static_cast<uint8_t>(I(r, 8));
    g.firstPlayer = static_cast<uint8_t>(I(r, 9));
    g.simultaneous = I(r, 10) != 0;
    // A NULL column leaves config unset, which keeps "no config" apart from an empty one;
    // createGame() writes NULL for the same case.
    if (r.size() > 11 && r[11]) g.config = *r[11];
    g.turnStart = I(r, 12);
    g.challenger = SqliteDatabase::textAt(r, 13);
    return g;
}

Seat GameStore::seatFrom(const SqliteDatabase::Row& r) {
    Seat s;
    s.gameId = static_cast<uint64_t>(I(r, 0));
    s.player = static_cast<uint8_t>(I(r, 1));
    s.userId = SqliteDatabase::textAt(r, 2);
    s.slot = static_cast<int>(I(r, 3));
    s.closeState = static_cast<uint8_t>(I(r, 4));
    s.challengeState = static_cast<uint8_t>(I(r, 5));
    s.slotCloseState = static_cast<uint8_t>(I(r, 6));
    s.nextSerial = static_cast<uint16_t>(I(r, 7));
    s.rank = static_cast<uint32_t>(I(r, 8));
    return s;
}

std::optional<StoredGame> GameStore::game(uint64_t id) {
    auto row = mDb.queryRow(std::string("SELECT ") + kGameColumns + " FROM mp_games WHERE id = ?", {V(int64_t(id))});
    if (!row) return std::nullopt;
    return gameFrom(*row);
}

std::vector<Seat> GameStore::seats(uint64_t gameId) {
    std::vector<Seat> out;
    // Ordered by player number, not by the order in which the seats were saved.
    for (const auto& row : mDb.query(std::string("SELECT ") + kSeatColumns + " FROM mp_seats WHERE game_id = ? ORDER BY player",
                                     {V(int64_t(gameId))}))
        out.push_back(seatFrom(row));
    return out;
}

std::vector<Seat> GameStore::lobbyOf(const std::string& userId) {
    std::vector<Seat> out;
    // The test slot >= 0 drops kNoSlot (-1) but keeps kChallengeSlot (255), which sorts after the
    // lower slots. Several challenges can share 255, so game_id settles their order.
    for (const auto& row : mDb.query(std::string("SELECT ") + kSeatColumns +
                                         " FROM mp_seats WHERE user_id = ? AND slot >= 0 ORDER BY slot, game_id",
                                     {V(userId)}))
        out.push_back(seatFrom(row));
    return out;
}

// Starts at number `from` itself and gives at most `limit` moves: from 5 with limit 3 gives moves
// 5, 6 and 7 if all are stored. The result is empty when `from` lies past the last move.
std::vector<StoredMove> GameStore::moves(uint64_t gameId, uint16_t from, size_t limit) {
    std::vector<StoredMove> out;
    for (const auto& r : mDb.query("SELECT number, player, serial, code, payload FROM mp_moves WHERE game_id = ? AND number >= ?"
                                   " ORDER BY number LIMIT ?",
                                   {V(int64_t(gameId)), V(int64_t(from)), V(int64_t(limit))})) {
        StoredMove m;
        m.number = static_cast<uint16_t>(I(r, 0));
        m.player = static_cast<uint8_t>(I(r, 1));
        m.serial = static_cast<uint16_t>(I(r, 2));
        m.code = static_cast<uint8_t>(I(r, 3));
        m.payload = SqliteDatabase::textAt(r, 4);
        out.push_back(std::move(m));
    }
    return out;
}

uint32_t GameStore::moveCount(uint64_t gameId) {
    // Moves are numbered from 0 without a gap: the highest number tells the count, from the key's index.
    auto row = mDb.queryRow("SELECT COALESCE(MAX(number) + 1, 0) FROM mp_moves WHERE game_id = ?", {V(int64_t(gameId))});
    // With moves 0 to 6 stored, MAX is 6 and the count 7. With none, MAX is NULL and COALESCE
    // makes it 0.
    return row ? static_cast<uint32_t>(I(*row, 0)) : 0;
}

std::optional<StoredMove> GameStore::moveBySerial(uint64_t gameId, uint8_t player, uint16_t serial) {
    // The highest number wins when a wrapped serial occurs twice: if moves 3 and 900 share one,
    // 900 is returned.
    auto r = mDb.queryRow("SELECT number, player, serial, code, payload FROM mp_moves WHERE game_id = ? AND player = ?"
                          " AND serial = ? ORDER BY number DESC LIMIT 1",
                          {V(int64_t(gameId)), V(int64_t(player)), V(int64_t(serial))});
    if (!r) return std::nullopt;
    StoredMove m;
    m.number = static_cast<uint16_t>(I(*r, 0));
    m.player = static_cast<uint8_t>(I(*r, 1));
    m.serial = static_cast<uint16_t>(I(*r, 2));
    m.code = static_cast<uint8_t>(I(*r, 3));
    m.payload = SqliteDatabase::textAt(*r, 4);
    return m;
}

// Inserts the game and its seats in one transaction, so a game is not seen with part of its seats.
// The id in `g` is ignored, since the database assigns one.
uint64_t GameStore::createGame(StoredGame g, const std::vector<Seat>& seats) {
    uint64_t id = 0;
    mDb.transaction([&] {
        id = static_cast<uint64_t>(mDb.execute(
            "INSERT INTO mp_games (definition, rseed, start_date, turn_time, min_players, max_players, state,"
            " current_player, first_player, simultaneous, config, turn_start, challenger)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {V(g.definitionId), V(int64_t(g.rseed)), V(int64_t(g.startDate)), V(int64_t(g.turnTime)),
             V(int64_t(g.minPlayers)), V(int64_t(g.maxPlayers)), V(int64_t(g.state)), V(int64_t(g.currentPlayer)),
             V(int64_t(g.firstPlayer)), V(int64_t(g.simultaneous)), g.config ? V(*g.config) : V(nullptr),
             V(g.turnStart), V(g.challenger)}));
        for (Seat seat : seats) {
            // The id does not exist until the insert above has run, so whatever gameId the
            // caller's seats carry is overwritten in the copy.
            seat.gameId = id;
            saveSeat(seat);
        }
    });
    return id;
}

// The schema declares no foreign keys, so moves and seats must be deleted explicitly along with
// the game. AUTOINCREMENT keeps the freed id from being given to a later game.
void GameStore::deleteGame(uint64_t id) {
    mDb.transaction([&] {
        mDb.execute("DELETE FROM mp_moves WHERE game_id = ?", {V(int64_t(id))});
        mDb.execute("DELETE FROM mp_seats WHERE game_id = ?", {V(int64_t(id))});
        mDb.execute("DELETE FROM mp_games WHERE id = ?", {V(int64_t(id))});
    });
}

void GameStore::saveGame(const StoredGame& g) {
    // Writes just these four fields. A change to another one, such as config or turnTime, stays in
    // the caller's struct and is lost without an error. An id with no row updates nothing.
    mDb.execute("UPDATE mp_games SET state = ?, current_player = ?, turn_start = ?, max_players = ? WHERE id = ?",
                {V(int64_t(g.state)), V(int64_t(g.currentPlayer)), V(g.turnStart), V(int64_t(g.maxPlayers)), V(int64_t(g.id))});
}

void GameStore::saveSeat(const Seat& s) {
    // Replaces the whole row for this game and player, or adds it. Pass a complete Seat, best one
    // read from here and then changed: a field left at its default overwrites the stored value.
    mDb.execute(std::string("REPLACE INTO mp_seats (") + kSeatColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {V(int64_t(s.gameId)), V(int64_t(s.player)), V(s.userId), V(int64_t(s.slot)), V(int64_t(s.closeState)),
                 V(int64_t(s.challengeState)), V(int64_t(s.slotCloseState)), V(int64_t(s.nextSerial)), V(int64_t(s.rank))});
}

size_t GameStore::pendingChallenges(const std::string& userId) {
    // Counts by challenge state alone, whatever slot the seat has.
    auto row = mDb.queryRow("SELECT COUNT(*) FROM mp_seats WHERE user_id = ? AND challenge_state = 1", {V(userId)});
    return row ? static_cast<size_t>(SqliteDatabase::integerAt(*row, 0)) : 0;
}

// The caller picks the number, and it should be the current moveCount(), which relies on numbers
// without gaps. A number already used in this game breaks the primary key, so a stored move is not
// overwritten.
void GameStore::addMove(uint64_t gameId, const StoredMove& m) {
    mDb.execute("INSERT INTO mp_moves (game_id, number, player, serial, code, payload) VALUES (?, ?, ?, ?, ?, ?)",
                {V(int64_t(gameId)), V(int64_t(m.number)), V(int64_t(m.player)), V(int64_t(m.serial)), V(int64_t(m.code)),
                 V(m.payload)});
}

}  // namespace gw::server
