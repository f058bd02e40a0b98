#pragma once
// Answers one binary request of the multiplayer protocol: checks its version and CRC trailer, reads
// the command with the server's own reader, applies the game rules to the store and writes the
// reply (status, the two polling periods, the command's body).
//
// The rules: a login gives a token for the player's Gameweave user id, for as long as the Gameweave
// access token it was made with lives (see TokenCheck), that answers only at the address the login
// came from (a client whose address changed is told its token is unknown, and logs in again); wrong
// tokens are bounded per address and in all (TokenGuessBound). Lobby actions ride on getGames: create puts
// a waiting game in the slot (with "challengeGWUserIds" the named players are challenged), find
// joins the oldest waiting game of that definition that another player made and starts it once it
// is full, or else pairs the player with the one who has sought that game longest (a new game of
// the two, started at once, the earlier seeker first to move), or else keeps him seeking (see
// Seek); find-or-create joins or creates. A "turnTimeFilter" names the turn times a seeker takes.
// Cancel deletes a game that has not started, close takes the game out of the player's lobby
// (forfeiting a game in play), rematch starts a new game with the same players once every one
// asked, and a challenge reply accepts (the game starts when nobody is left to answer) or rejects
// (the game is deleted). Only the player on turn may send moves (any player in a simultaneous
// game); a move whose serial the server already took is acknowledged again and not stored twice
// when it is that same move (sent again after a lost reply), and refuses the whole request when it is
// another (a client that lost track of its serials: its move would otherwise be dropped unseen).
//
// Bounds: user ids, definition ids and game configurations have a greatest length, slots a greatest
// index, a player a greatest number of unanswered challenges and of open seeks (see below); a login
// past them is refused, a lobby action past them does nothing, and a player who has as many
// challenges waiting is left out of a new one. A resignation (move or forced) names the sender, or another player only
// once that player's turn has run past the game's turn time; a forced action the server does not
// take is left out of the reply's list. A finish (move or forced) is the game's own verdict, which
// the server takes as sent, with one exception (see isUnearnedFinish): a forced finish from a
// player not on turn who has nothing to show for it must leave the player on turn better placed
// than the sender, else the whole sendAnomalies is refused. A sendMoves is taken whole or refused
// whole; serials wrap from 65535 to 0. A game holds at most kMaxGameMoves moves (their numbers are
// 16 bits on the wire): the last number is kept for a move that ends the game, so a game that has
// run that long takes no other move (status 3) and either player may still resign or finish it (by
// a move or a forced action).
//
// Statuses: 0 success, 1 a request the server refuses (malformed, bad CRC, unknown game, out of
// turn), 2 a login the server cannot check now (the Gameweave server is busy or gone: the client
// tells its player of a network failure and logs in again later) or a token it does not check now
// (past the bound of wrong tokens), 3 a move refused because the game holds all the moves it can, 4 a
// token the server does not know at the sender's address.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "server/multiplayer/GameStore.h"
#include "server/multiplayer/SeekLine.h"
#include "server/multiplayer/TokenGuessBound.h"
#include "server/multiplayer/WireReader.h"
#include "server/multiplayer/WireWriter.h"

namespace gw::server {

inline constexpr uint8_t kStatusOk = 0;
inline constexpr uint8_t kStatusRefused = 1;
inline constexpr uint8_t kStatusBusy = 2;
inline constexpr uint8_t kStatusGameFull = 3;
inline constexpr uint8_t kStatusBadToken = 4;

// What one player may put into another's lobby reply, so that it stays well under the client's
// 1 MiB limit (a game record is at most about 6 KiB with these bounds).
inline constexpr size_t kMaxUserIdBytes = 128;
inline constexpr size_t kMaxDefinitionBytes = 128;
inline constexpr size_t kMaxConfigBytes = 4096;
inline constexpr int kMaxSlots = 64;                 // a player's own slots: 0 to 63
inline constexpr size_t kMaxPendingChallenges = 32;  // unanswered challenges to one player
inline constexpr size_t kMaxOpenSeeks = 8;           // games one player seeks at once
inline constexpr uint32_t kMaxGameMoves = 65536;      // moves one game holds: numbers 0 to 65535
// The turn time of a game two seekers start when neither names one: a day, as the game's own.
inline constexpr uint32_t kSeekTurnTime = 86400;
// A seeker who asks no more (his client sends a find with every lobby poll) stops seeking after this
// many lobby periods.
inline constexpr int kSeekLifetimePeriods = 6;

struct LobbyAction;

// The reply to one request, and how long it is held back before it goes (its connection waiting, no
// thread): a token refused past the bound of wrong ones waits, so that a guesser who waits for each of
// his answers guesses slowly.
struct ProtocolReply {
    ProtocolReply(std::string bytes, std::chrono::milliseconds delay = {}) : bytes(std::move(bytes)), delay(delay) {}
    std::string bytes;
    std::chrono::milliseconds delay{0};
};

// The text of a push notification a player asked to send with moves.
struct PushRecord {
    std::string fromUserId;
    uint64_t gameId = 0;
    std::string message;
};

// What the Gameweave server says of a player's access token: live, ended (unknown, expired, revoked
// or another player's), or nothing (it could not be asked).
enum class TokenState { Live, Ended, Unknown };

class ProtocolHandler {
public:
    // Asks about the access token whose digest (tokenDigest()) is given: a login is taken only
    // when its token is live, and its session lasts as long: a request of a session whose token has
    // ended ends the session (status 4). While the Gameweave server cannot say, the session goes on;
    // a login asks again within its time (setLoginCheckTime), then is answered busy (status 2), never
    // refused for it.
    using TokenCheck = std::function<TokenState(const std::string& userId, const std::string& accessTokenDigest)>;

    // `store` must outlive the handler. The periods go into every reply (seconds).
    ProtocolHandler(GameStore& store, uint8_t getGamesPeriod, uint8_t getMovesPeriod)
        : mStore(store), mGetGamesPeriod(getGamesPeriod), mGetMovesPeriod(getMovesPeriod), mGuesses([&store] { return store.now(); }) {}

    // The reply to `request` from the client at the IP address `peer`; `command` receives the command's
    // name for logs and failure rules ("login", "getGames", "sendMoves", "getMoves", "sendAnomalies", or
    // "invalid").
    ProtocolReply answer(std::span<const uint8_t> request, const std::string& peer, std::string* command = nullptr);

    // The command name of a request, without acting on it.
    static std::string commandName(std::span<const uint8_t> request);

    // How many moves a game holds (at most kMaxGameMoves, the default; tests lower it).
    void setMaxGameMoves(uint32_t moves) {
        std::lock_guard lock(mMutex);
        mMaxGameMoves = std::clamp<uint32_t>(moves, 2, kMaxGameMoves);
    }
    // Installs the check of logins; with none every user id with a token is taken.
    void setTokenCheck(TokenCheck check) {
        std::lock_guard lock(mMutex);
        mTokenCheck = std::move(check);
    }
    // How long a login may keep asking the Gameweave server about its token while that cannot say
    // (busy, or gone): within the client's time for a request. Zero: asked once.
    void setLoginCheckTime(std::chrono::milliseconds time) {
        std::lock_guard lock(mMutex);
        mLoginCheckTime = time;
    }
    // How long the answer to a token refused past the bound of wrong ones (status 2) is held back after
    // the one before it to the same address (TokenGuessBound::refusalDelay).
    void setRefusedGuessDelay(std::chrono::milliseconds delay) {
        std::lock_guard lock(mMutex);
        mRefusedGuessDelay = delay;
    }
    // The push texts sent so far, oldest first.
    std::vector<PushRecord> pushes() const {
        std::lock_guard lock(mMutex);
        return mPushes;
    }

private:
    std::string login(WireReader& in, const std::string& address, const TokenCheck& check, std::chrono::milliseconds checkTime);
    std::string getGames(WireReader& in, const std::string& user);
    std::string sendMoves(WireReader& in, const std::string& user);
    std::string getMoves(WireReader& in, const std::string& user);
    std::string sendAnomalies(WireReader& in, const std::string& user);

    void applyLobbyAction(const LobbyAction& action, const std::string& user);
    void create(const std::string& user, int slot, const std::string& definition, const OptionValues& options);
    bool find(const std::string& user, int slot, const std::string& definition, const std::vector<uint32_t>& turnTimes);
    // Pairs the seeker with the one who has sought the same game longest, or keeps him seeking.
    void seek(Seek seeker);
    // Whether the current turn has run past the game's turn time (a game without one never does).
    bool turnTimeRanOut(const StoredGame& game) const;
    // Whether a finish with `ranks` from player `self` of a game in play is one no honest client
    // sends: `self` is not on turn (in a game of turns), the player on turn is still in the game
    // and within his turn time, the last stored move is not `self`'s, and the ranks do not place
    // the player on turn above `self` (1 won, 2 a draw, anything else lost).
    bool isUnearnedFinish(const StoredGame& game, const std::vector<Seat>& seats, uint8_t self,
                          const std::vector<uint32_t>& ranks);
    void startIfReady(StoredGame& game);
    void finish(StoredGame& game, const std::vector<uint32_t>& ranksByPlayer);
    void rematch(const StoredGame& old);
    void writeGameRecord(WireWriter& out, const Seat& seat);
    void writeGameUpdate(WireWriter& out, uint64_t gameId);

    std::string header(uint8_t status) const;

    GameStore& mStore;  // not owned
    uint8_t mGetGamesPeriod;
    uint8_t mGetMovesPeriod;
    TokenCheck mTokenCheck;
    std::chrono::milliseconds mLoginCheckTime{2000};
    std::chrono::milliseconds mRefusedGuessDelay{0};
    uint32_t mMaxGameMoves = kMaxGameMoves;
    std::vector<PushRecord> mPushes;
    TokenGuessBound mGuesses;  // its own lock: asked before a request takes mMutex
    // The serials of the forced actions taken lately, by game and sending player: one sent again
    // because its reply was lost is acknowledged again, not applied twice (nor refused because the
    // first copy already changed whose turn it is).
    std::map<std::pair<uint64_t, uint8_t>, std::deque<uint16_t>> mTakenAnomalies;
    // A find that found nothing to join waits here, so that the next seeker of the same game is
    // paired with it; the client sends its find again with every lobby poll until a game arrives.
    // Kept in memory only: after a restart every client's next find seeks again.
    SeekLine mSeeks;
    mutable std::mutex mMutex;  // one request at a time (the Gameweave server is asked before)
};

}  // namespace gw::server
