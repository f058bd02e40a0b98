#include "server/multiplayer/ProtocolHandler.h"

#include <algorithm>
#include <thread>

#include "server/multiplayer/ClientAddress.h"
#include "server/store/SecureRandom.h"
#include "server/store/TokenDigest.h"

namespace gw::server {
namespace {

constexpr uint16_t kProtocolVersion = 3;
constexpr size_t kHeaderSize = 3;   // version and command
constexpr size_t kTrailerSize = 4;  // CRC
// The ranks the server gives when a player resigns, is made to resign or leaves a game in play: the
// games' own finish ranks use 1 for a winner and 0 for a loser (2 reads as a draw).
constexpr uint32_t kRankWon = 1;
constexpr uint32_t kRankLost = 0;
constexpr uint32_t kRankDraw = 2;

// How well a finish rank places a player: a win above a draw above a loss.
int standingOf(uint32_t rank) { return rank == kRankWon ? 2 : rank == kRankDraw ? 1 : 0; }

// Whether a seeker who takes `turnTimes` (empty: any) takes a game of `turnTime`.
bool takesTurnTime(const std::vector<uint32_t>& turnTimes, uint32_t turnTime) {
    return turnTimes.empty() || std::find(turnTimes.begin(), turnTimes.end(), turnTime) != turnTimes.end();
}

// The turn time of a game of two seekers: the first of the earlier one's that the later one takes
// too; nothing when they take none in common.
std::optional<uint32_t> sharedTurnTime(const std::vector<uint32_t>& earlier, const std::vector<uint32_t>& later) {
    if (earlier.empty()) return later.empty() ? kSeekTurnTime : later.front();
    for (uint32_t t : earlier)
        if (takesTurnTime(later, t)) return t;
    return std::nullopt;
}

enum Command : uint8_t { kLogin = 1, kGetGames = 8, kSendMoves = 10, kGetMoves = 11, kSendAnomalies = 12 };

// A move as it arrived: its code, serial and the payload bytes after them.
struct IncomingMove {
    uint8_t code = 0;
    uint16_t serial = 0;
    std::string payload;
};

// Reads the payload of a move (sendMoves) or an anomaly (sendAnomalies) by its code.
std::string readPayload(WireReader& in, uint8_t code, bool anomaly) {
    WireWriter raw;
    bool players = anomaly ? (code == 0 || code == 1) : (code == 4 || code == 5);
    bool ranks = anomaly ? code == 2 : code == 6;
    if (!anomaly && (code == 0 || code == 3)) {
        uint16_t length = in.u16();
        raw.u16(length);
        raw.bytes(in.bytes(length));
    } else if (players) {
        raw.u8(in.u8());
        raw.u8(in.u8());
        raw.u8(in.u8());
    } else if (ranks) {
        uint8_t count = in.u8();
        raw.u8(count);
        raw.bytes(in.bytes(count));
    }
    return raw.take();
}

// Whether `serial` is one the player has not sent yet, given the next one expected. Serials are 16
// bits and wrap (65535 is followed by 0): those up to half the range ahead are new, the half behind
// were taken already.
bool isNewSerial(uint16_t serial, uint16_t next) { return static_cast<uint16_t>(serial - next) < 0x8000; }

}  // namespace

// A lobby action as it arrived, before it is applied.
struct LobbyAction {
    uint8_t code = 0;  // wire code: 1 create, 2 find, 3 find or create, 4 close, 5 rematch, 6 cancel, 7 reply
    uint8_t slot = 0;
    std::string definition;
    OptionValues options;
    bool accept = false;
};

std::string ProtocolHandler::header(uint8_t status) const {
    WireWriter out;
    out.u8(status);
    out.u8(mGetGamesPeriod);
    out.u8(mGetMovesPeriod);
    // A reply shorter than five bytes reads as no reply at all: a refusal carries two bytes more.
    if (status != kStatusOk) out.u16(0);
    return out.take();
}

std::string ProtocolHandler::commandName(std::span<const uint8_t> request) {
    if (request.size() < kHeaderSize + kTrailerSize) return "invalid";
    switch (request[2]) {
    case kLogin: return "login";
    case kGetGames: return "getGames";
    case kSendMoves: return "sendMoves";
    case kGetMoves: return "getMoves";
    case kSendAnomalies: return "sendAnomalies";
    default: return "invalid";
    }
}

ProtocolReply ProtocolHandler::answer(std::span<const uint8_t> request, const std::string& peer, std::string* command) {
    std::string name = commandName(request);
    if (command) *command = name;
    if (name == "invalid") return header(kStatusRefused);
    size_t bodyEnd = request.size() - kTrailerSize;
    uint32_t trailer = request[bodyEnd] | (request[bodyEnd + 1] << 8) | (request[bodyEnd + 2] << 16) |
                       (static_cast<uint32_t>(request[bodyEnd + 3]) << 24);
    uint16_t version = static_cast<uint16_t>(request[0] | (request[1] << 8));
    if (version != kProtocolVersion || trailer != requestChecksum(request.first(bodyEnd))) return header(kStatusRefused);

    WireReader in(request.subspan(kHeaderSize, bodyEnd - kHeaderSize));
    TokenCheck check;
    std::chrono::milliseconds checkTime, refusedGuessDelay;
    {
        std::lock_guard lock(mMutex);
        check = mTokenCheck;
        checkTime = mLoginCheckTime;
        refusedGuessDelay = mRefusedGuessDelay;
    }
    const std::string address = clientAddressOf(peer);
    try {
        if (request[2] == kLogin) return login(in, address, check, checkTime);
        const uint32_t token = in.u32();
        if (in.failed()) return header(kStatusRefused);
        // A session answers only at the address it logged in from, and an address that has sent too
        // many wrong tokens is not told whether this one is right: it is busy (TokenGuessBound).
        const TokenGuessBound::Turn turn = mGuesses.take(address);
        const auto refused = [&] { return ProtocolReply(header(kStatusBusy), mGuesses.refusalDelay(address, refusedGuessDelay)); };
        if (!turn.allowed) return refused();
        auto login = mStore.loginOf(token, address);
        if (!login) return mGuesses.wrong(address, turn) ? ProtocolReply(header(kStatusBadToken)) : refused();
        mGuesses.right(address, turn);
        // The session ends with the Gameweave login it was made with.
        if (check && check(login->first, login->second) == TokenState::Ended) {
            mStore.logout(token, address);
            return header(kStatusBadToken);
        }
        const std::string& user = login->first;
        std::lock_guard lock(mMutex);
        switch (request[2]) {
        case kGetGames: return getGames(in, user);
        case kSendMoves: return sendMoves(in, user);
        case kGetMoves: return getMoves(in, user);
        default: return sendAnomalies(in, user);
        }
    } catch (const ConstraintError&) {
        // What a request asks for breaks a rule of the tables (its transaction is rolled back): the
        // request is refused, the server is sound.
        return header(kStatusRefused);
    }
}

std::string ProtocolHandler::login(WireReader& in, const std::string& address, const TokenCheck& check,
                                   std::chrono::milliseconds checkTime) {
    in.str();  // application id
    in.str();  // client application id
    auto user = in.str();
    auto accessToken = in.str();
    in.options(loginOptionSlots());
    if (in.failed() || in.left() || !user || !accessToken || user->size() > kMaxUserIdBytes) return header(kStatusRefused);
    // Only the token's digest is asked about and kept: a copy of the database logs nobody in.
    const std::string digest = tokenDigest(*accessToken);
    if (check) {
        // A Gameweave server that cannot say (busy, or gone) has not refused the token: it is asked
        // again, pausing longer each time, while the login's time lasts; then the login is busy.
        const auto deadline = std::chrono::steady_clock::now() + checkTime;
        TokenState state = check(*user, digest);
        for (auto pause = std::chrono::milliseconds(50);
             state == TokenState::Unknown && std::chrono::steady_clock::now() + pause < deadline; pause *= 2) {
            std::this_thread::sleep_for(pause);
            state = check(*user, digest);
        }
        if (state == TokenState::Ended) return header(kStatusRefused);
        if (state == TokenState::Unknown) return header(kStatusBusy);
    }
    std::lock_guard lock(mMutex);
    WireWriter out;
    out.bytes(header(kStatusOk));
    out.u32(mStore.login(*user, digest, address));
    return out.take();
}

std::string ProtocolHandler::getGames(WireReader& in, const std::string& user) {
    uint8_t autoAssign = in.u8();
    uint8_t count = in.u8();
    in.bitField();
    std::vector<LobbyAction> actions;
    for (uint8_t i = 0; i < count && !in.failed(); ++i) {
        LobbyAction a;
        a.code = in.u8();
        a.slot = in.u8();
        if (a.code >= 1 && a.code <= 3) {
            a.definition = in.str().value_or("");
            a.options = in.options(a.code == 1 ? createGameOptionSlots()
                                   : a.code == 2 ? findGameOptionSlots() : findOrCreateGameOptionSlots());
        } else if (a.code == 7) {
            a.accept = in.u8() != 0;
        } else if (a.code < 4 || a.code > 7) {
            return header(kStatusRefused);
        }
        actions.push_back(std::move(a));
    }
    if (in.failed() || in.left()) return header(kStatusRefused);

    // A seek the client no longer sends (it was cancelled, or the client started afresh) ends.
    for (int slot : mSeeks.slotsOf(user))
        if (std::none_of(actions.begin(), actions.end(), [&](const LobbyAction& a) { return a.code == 2 && a.slot == slot; }))
            mSeeks.remove(user, slot);
    mStore.database().transaction([&] {
        for (const auto& a : actions) applyLobbyAction(a, user);
        // Challenges go into free slots when the player lets the server place them.
        auto lobby = mStore.lobbyOf(user);
        for (auto& seat : lobby) {
            if (seat.slot != kChallengeSlot) continue;
            for (int slot = 0; slot < autoAssign; ++slot) {
                if (std::none_of(lobby.begin(), lobby.end(), [&](const Seat& s) { return s.slot == slot; })) {
                    seat.slot = slot;
                    mStore.saveSeat(seat);
                    break;
                }
            }
        }
    });

    auto lobby = mStore.lobbyOf(user);
    WireWriter out;
    out.bytes(header(kStatusOk));
    out.u16(static_cast<uint32_t>(lobby.size()));
    for (const auto& seat : lobby) writeGameRecord(out, seat);
    return out.take();
}

void ProtocolHandler::applyLobbyAction(const LobbyAction& a, const std::string& user) {
    std::optional<Seat> seat;
    for (const auto& s : mStore.lobbyOf(user))
        if (s.slot == a.slot) seat = s;
    if (a.code >= 1 && a.code <= 3) {
        if (seat || a.definition.empty()) return;  // the slot is taken: the client's mistake
        if (a.slot >= kMaxSlots || a.definition.size() > kMaxDefinitionBytes) return;
        if (auto config = a.options.find("config"); config != a.options.end() && config->second.text.size() > kMaxConfigBytes)
            return;
        std::vector<uint32_t> turnTimes;
        if (auto filter = a.options.find("turnTimeFilter"); filter != a.options.end()) turnTimes = filter->second.numbers;
        if (a.code == 1 || !find(user, a.slot, a.definition, turnTimes)) {
            if (a.code == 2)
                seek(Seek{user, a.slot, a.definition, std::move(turnTimes), mStore.now()});
            else
                create(user, a.slot, a.definition, a.options);
        } else {
            mSeeks.remove(user, a.slot);
        }
        return;
    }
    if (!seat) return;
    auto game = mStore.game(seat->gameId);
    if (!game) return;
    switch (a.code) {
    case 6:  // cancel
        if (game->state == 1) mStore.deleteGame(game->id);
        break;
    case 4:  // close
        if (game->state == 1) {
            mStore.deleteGame(game->id);
            break;
        }
        seat->slot = kNoSlot;
        seat->closeState = 1;
        mStore.saveSeat(*seat);
        if (game->state == 2) {
            std::vector<uint32_t> ranks;
            for (const auto& s : mStore.seats(game->id)) ranks.push_back(s.player == seat->player ? kRankLost : kRankWon);
            finish(*game, ranks);
        }
        break;
    case 5:  // rematch
        if (game->state != 3) break;
        seat->slotCloseState = 2;
        mStore.saveSeat(*seat);
        if (auto all = mStore.seats(game->id);
            std::all_of(all.begin(), all.end(), [](const Seat& s) { return s.slotCloseState == 2 && s.slot != kNoSlot; }))
            rematch(*game);
        break;
    case 7:  // challenge reply
        if (seat->challengeState != 1) break;
        if (!a.accept) {
            mStore.deleteGame(game->id);
            break;
        }
        seat->challengeState = 0;
        mStore.saveSeat(*seat);
        startIfReady(*game);
        break;
    default:
        break;
    }
}

void ProtocolHandler::create(const std::string& user, int slot, const std::string& definition, const OptionValues& options) {
    StoredGame game;
    game.definitionId = definition;
    game.rseed = secureRandom32();
    game.startDate = static_cast<uint32_t>(mStore.now());
    auto number = [&](const char* key, uint32_t otherwise) {
        auto it = options.find(key);
        return it == options.end() ? otherwise : it->second.number;
    };
    game.turnTime = number("turnTime", 0);
    game.minPlayers = static_cast<uint8_t>(std::clamp<uint32_t>(number("minPlayers", 2), 1, 16));
    game.maxPlayers = static_cast<uint8_t>(std::clamp<uint32_t>(number("maxPlayers", 2), game.minPlayers, 16));
    game.firstPlayer = static_cast<uint8_t>(number("firstPlayer", 0));
    game.simultaneous = options.count("simultaneous") != 0;
    if (auto it = options.find("config"); it != options.end()) game.config = it->second.text;

    std::vector<Seat> seats(1);
    seats[0].userId = user;
    seats[0].slot = slot;
    if (auto it = options.find("challengeGWUserIds"); it != options.end() && !it->second.texts.empty()) {
        game.challenger = user;
        for (const auto& other : it->second.texts) {
            // A lobby reply must stay readable: ids are bounded, and so are a player's open challenges.
            if (other == user || seats.size() >= 16 || other.size() > kMaxUserIdBytes ||
                mStore.pendingChallenges(other) >= kMaxPendingChallenges)
                continue;
            Seat s;
            s.player = static_cast<uint8_t>(seats.size());
            s.userId = other;
            s.slot = kChallengeSlot;
            s.challengeState = 1;
            seats.push_back(s);
        }
        game.maxPlayers = static_cast<uint8_t>(seats.size());
        game.minPlayers = std::min(game.minPlayers, game.maxPlayers);
    }
    game.id = mStore.createGame(game, seats);
    startIfReady(game);
}

bool ProtocolHandler::find(const std::string& user, int slot, const std::string& definition,
                           const std::vector<uint32_t>& turnTimes) {
    // The oldest open game of the definition with a free seat, of a turn time the player takes, that
    // he is not in: found through the index of open games, never by walking them.
    std::string sql =
        "SELECT id FROM mp_games g WHERE definition = ? AND state = 1 AND challenger = ''"
        " AND (SELECT COUNT(*) FROM mp_seats s WHERE s.game_id = g.id) < max_players"
        " AND NOT EXISTS (SELECT 1 FROM mp_seats s WHERE s.game_id = g.id AND s.user_id = ?)";
    std::vector<SqliteDatabase::Value> args{SqliteDatabase::Value(definition), SqliteDatabase::Value(user)};
    if (!turnTimes.empty()) {
        sql += " AND turn_time IN (";
        for (size_t i = 0; i < turnTimes.size(); ++i) {
            sql += i ? ", ?" : "?";
            args.emplace_back(int64_t(turnTimes[i]));
        }
        sql += ")";
    }
    auto row = mStore.database().queryRow(sql + " ORDER BY id LIMIT 1", args);
    if (row) {
        auto game = mStore.game(static_cast<uint64_t>(SqliteDatabase::integerAt(*row, 0)));
        auto seats = mStore.seats(game->id);
        Seat seat;
        seat.gameId = game->id;
        seat.player = static_cast<uint8_t>(seats.size());
        seat.userId = user;
        seat.slot = slot;
        mStore.saveSeat(seat);
        startIfReady(*game);
        return true;
    }
    return false;
}

void ProtocolHandler::seek(Seek seeker) {
    const int64_t lifetime = int64_t{kSeekLifetimePeriods} * std::max<uint8_t>(mGetGamesPeriod, 1);
    mSeeks.expireBefore(seeker.lastAsked - lifetime);
    // A partner whose slot holds a game by now seeks no more there.
    auto partner = mSeeks.partnerOf(seeker, [&](const Seek& other) {
        const auto lobby = mStore.lobbyOf(other.user);
        return std::none_of(lobby.begin(), lobby.end(), [&](const Seat& s) { return s.slot == other.slot; });
    });
    if (partner) {
        const Seek* it = &*partner;
        const std::optional<uint32_t> turnTime = sharedTurnTime(it->turnTimes, seeker.turnTimes);
        StoredGame game;
        game.definitionId = seeker.definition;
        game.rseed = secureRandom32();
        game.startDate = static_cast<uint32_t>(mStore.now());
        game.turnTime = turnTime.value_or(kSeekTurnTime);
        std::vector<Seat> seats(2);
        seats[0].userId = it->user;
        seats[0].slot = it->slot;
        seats[1].player = 1;
        seats[1].userId = seeker.user;
        seats[1].slot = seeker.slot;
        mSeeks.remove(it->user, it->slot);
        mSeeks.remove(seeker.user, seeker.slot);
        game.id = mStore.createGame(game, seats);
        startIfReady(game);
        return;
    }
    // Still seeking: asked again, the seek keeps its place in the line. A player seeks a bounded
    // number of games at once: a find past them keeps nobody waiting.
    if (!mSeeks.find(seeker.user, seeker.slot) && mSeeks.slotsOf(seeker.user).size() >= kMaxOpenSeeks) return;
    mSeeks.ask(std::move(seeker));
}

void ProtocolHandler::startIfReady(StoredGame& game) {
    auto seats = mStore.seats(game.id);
    if (game.state != 1 || seats.size() < game.maxPlayers) return;
    if (std::any_of(seats.begin(), seats.end(), [](const Seat& s) { return s.challengeState != 0; })) return;
    game.state = 2;
    game.currentPlayer = game.firstPlayer < seats.size() ? game.firstPlayer : 0;
    game.turnStart = mStore.now();
    mStore.saveGame(game);
}

void ProtocolHandler::finish(StoredGame& game, const std::vector<uint32_t>& ranksByPlayer) {
    game.state = 3;
    mStore.saveGame(game);
    for (auto seat : mStore.seats(game.id)) {
        seat.rank = seat.player < ranksByPlayer.size() ? ranksByPlayer[seat.player] : 0;
        mStore.saveSeat(seat);
    }
}

void ProtocolHandler::rematch(const StoredGame& old) {
    StoredGame game = old;
    game.state = 1;
    game.rseed = secureRandom32();
    game.startDate = static_cast<uint32_t>(mStore.now());
    std::vector<Seat> seats;
    for (auto seat : mStore.seats(old.id)) {
        Seat fresh;
        fresh.player = seat.player;
        fresh.userId = seat.userId;
        fresh.slot = seat.slot;
        seats.push_back(fresh);
        seat.slot = kNoSlot;
        mStore.saveSeat(seat);
    }
    game.id = mStore.createGame(game, seats);
    startIfReady(game);
}

void ProtocolHandler::writeGameRecord(WireWriter& out, const Seat& seat) {
    auto game = mStore.game(seat.gameId);
    auto seats = mStore.seats(seat.gameId);
    uint32_t elapsed = game->state == 2 ? static_cast<uint32_t>(std::max<int64_t>(0, mStore.now() - game->turnStart)) : 0;
    out.u8(static_cast<uint32_t>(seat.slot));
    out.u64(game->id);
    out.u32(game->rseed);
    out.u32(game->startDate);
    out.str(game->definitionId);
    out.u32(game->turnTime);
    out.u32(elapsed);
    out.u32(mStore.moveCount(game->id));
    out.u8(game->minPlayers);
    out.u8(std::max<uint32_t>(game->maxPlayers, static_cast<uint32_t>(seats.size())));
    out.u8(static_cast<uint32_t>(seats.size()));
    out.u8(game->currentPlayer);
    out.u8(seat.player);
    out.u8(seat.challengeState);
    out.u8(seat.slotCloseState);
    out.u8(game->state);
    for (const auto& s : seats) {
        out.u8(s.player);
        out.str(s.userId);
        out.u32(s.rank);
        out.u8(s.closeState);
        out.u32(s.player == game->currentPlayer ? elapsed : 0);
    }
    OptionValues options;
    if (game->config) options["config"] = OptionValue{OptionValue::Kind::String, *game->config, 0, {}, {}};
    // Every seat of a challenge hears who made it, the challenger's own too.
    if (!game->challenger.empty())
        options["challengerGWUserId"] = OptionValue{OptionValue::Kind::String, game->challenger, 0, {}, {}};
    if (game->simultaneous) options["simultaneous"] = OptionValue{};
    options["firstPlayer"] = OptionValue{OptionValue::Kind::Number, {}, game->firstPlayer, {}, {}};
    out.options(gameResponseOptionSlots(), options);
}

void ProtocolHandler::writeGameUpdate(WireWriter& out, uint64_t gameId) {
    auto game = mStore.game(gameId);
    out.u8(game ? game->state : 0);
    if (!game || game->state != 3) return;
    auto seats = mStore.seats(gameId);
    out.u8(static_cast<uint32_t>(seats.size()));
    for (const auto& s : seats) out.u32(s.rank);
}

std::string ProtocolHandler::sendMoves(WireReader& in, const std::string& user) {
    uint64_t gameId = in.u64();
    uint8_t count = in.u8();
    auto options = in.options(sendMovesOptionSlots());
    std::vector<IncomingMove> moves;
    for (uint8_t i = 0; i < count && !in.failed(); ++i) {
        IncomingMove m;
        m.code = in.u8();
        m.serial = in.u16();
        m.payload = readPayload(in, m.code, false);
        moves.push_back(std::move(m));
    }
    if (in.failed() || in.left()) return header(kStatusRefused);

    // The queue is taken whole or not at all: a refusal rolls back every move before it.
    struct Refused {
        uint8_t status = kStatusRefused;
    };
    std::optional<Seat> seat;
    try {
        mStore.database().transaction([&] {
            auto game = mStore.game(gameId);
            for (const auto& s : game ? mStore.seats(gameId) : std::vector<Seat>{})
                if (s.userId == user) seat = s;
            if (!game || !seat) throw Refused{};
            size_t players = mStore.seats(gameId).size();
            uint32_t number = mStore.moveCount(gameId);
            for (const auto& m : moves) {
                if (!isNewSerial(m.serial, seat->nextSerial)) {
                    // Sent again after a lost reply: taken already, when it is the move taken. Another
                    // move under a serial taken is one the client would believe stored: refused.
                    auto stored = mStore.moveBySerial(gameId, seat->player, m.serial);
                    if (!stored || stored->code != m.code || stored->payload != m.payload) throw Refused{};
                    continue;
                }
                if (game->state != 2 || (!game->simultaneous && game->currentPlayer != seat->player)) throw Refused{};
                auto byte = [&](size_t i) { return static_cast<uint8_t>(i < m.payload.size() ? m.payload[i] : 0); };
                // A player resigns for himself only.
                if (m.code == 4 && byte(0) != seat->player) throw Refused{};
                // The last number is kept for the move that ends the game.
                const bool ends = m.code == 4 || m.code == 6;
                if (number >= mMaxGameMoves - (ends ? 0 : 1)) throw Refused{kStatusGameFull};
                StoredMove stored{static_cast<uint16_t>(number++), seat->player, m.serial, m.code, m.payload};
                mStore.addMove(gameId, stored);
                seat->nextSerial = static_cast<uint16_t>(m.serial + 1);
                mStore.saveSeat(*seat);
                if (m.code == 5) {
                    game->currentPlayer = byte(1) < players ? byte(1) : 0;
                    game->turnStart = mStore.now();
                    mStore.saveGame(*game);
                } else if (m.code == 4) {
                    std::vector<uint32_t> ranks(players, kRankWon);
                    ranks[seat->player] = kRankLost;
                    finish(*game, ranks);
                } else if (m.code == 6) {
                    std::vector<uint32_t> ranks;
                    for (size_t i = 1; i < m.payload.size(); ++i) ranks.push_back(byte(i));
                    finish(*game, ranks);
                }
            }
            if (auto it = options.find("message"); it != options.end()) mPushes.push_back({user, gameId, it->second.text});
        });
    } catch (const Refused& refused) {
        return header(refused.status);
    }
    WireWriter out;
    out.bytes(header(kStatusOk));
    out.u64(gameId);
    out.u16(0);
    out.u16(seat->nextSerial);
    writeGameUpdate(out, gameId);
    return out.take();
}

std::string ProtocolHandler::getMoves(WireReader& in, const std::string& user) {
    uint64_t gameId = in.u64();
    uint16_t next = in.u16();
    uint16_t free = in.u16();
    in.u16();  // the client's processed serial: the server keeps its own
    in.bitField();
    if (in.failed() || in.left()) return header(kStatusRefused);
    auto game = mStore.game(gameId);
    auto seats = game ? mStore.seats(gameId) : std::vector<Seat>{};
    if (std::none_of(seats.begin(), seats.end(), [&](const Seat& s) { return s.userId == user; })) return header(kStatusRefused);

    auto moves = mStore.moves(gameId, next, free);
    uint32_t total = mStore.moveCount(gameId);
    uint32_t elapsed = game->state == 2 ? static_cast<uint32_t>(std::max<int64_t>(0, mStore.now() - game->turnStart)) : 0;
    WireWriter out;
    out.bytes(header(kStatusOk));
    out.u64(gameId);
    out.u16(static_cast<uint32_t>(moves.size()));
    for (const auto& m : moves) {
        out.u8(m.player);
        out.u16(m.serial);
        out.u16(m.number);
        out.u8(m.code);
        out.bytes(m.payload);
    }
    out.u32(elapsed);
    out.u16(total == 0 ? 0 : total - 1);
    out.u8(static_cast<uint32_t>(seats.size()));
    for (const auto& s : seats) {
        out.u8(s.closeState);
        out.u32(s.player == game->currentPlayer ? elapsed : 0);
    }
    writeGameUpdate(out, gameId);
    return out.take();
}

std::string ProtocolHandler::sendAnomalies(WireReader& in, const std::string& user) {
    uint64_t gameId = in.u64();
    uint8_t count = in.u8();
    in.u8();  // reserved
    std::vector<IncomingMove> anomalies;
    for (uint8_t i = 0; i < count && !in.failed(); ++i) {
        IncomingMove a;
        a.serial = in.u16();
        a.code = in.u8();
        a.payload = readPayload(in, a.code, true);
        anomalies.push_back(std::move(a));
    }
    if (in.failed() || in.left()) return header(kStatusRefused);
    auto game = mStore.game(gameId);
    auto seats = game ? mStore.seats(gameId) : std::vector<Seat>{};
    auto own = std::find_if(seats.begin(), seats.end(), [&](const Seat& s) { return s.userId == user; });
    if (own == seats.end()) return header(kStatusRefused);
    const uint8_t self = own->player;

    std::string taken;
    std::deque<uint16_t>& recent = mTakenAnomalies[{gameId, self}];
    std::vector<uint16_t> applied;
    struct Unearned {};
    try {
        mStore.database().transaction([&] {
            for (const auto& a : anomalies) {
                auto byte = [&](size_t i) { return static_cast<uint8_t>(i < a.payload.size() ? a.payload[i] : 0); };
                if (std::find(recent.begin(), recent.end(), a.serial) != recent.end()) {  // taken before
                    taken.push_back(static_cast<char>(a.serial & 0xFF));
                    continue;
                }
                if (game->state != 2) {  // the game ended already: nothing left to force
                    taken.push_back(static_cast<char>(a.serial & 0xFF));
                    continue;
                }
                // A player resigns or ends the turn for himself; for another only once that player's turn
                // has run past the game's turn time.
                uint8_t player = byte(0);
                bool timedOut = player == game->currentPlayer && turnTimeRanOut(*game);
                bool forSelf = player == self && (a.code == 0 || player == game->currentPlayer);
                if ((a.code == 0 || a.code == 1) && !forSelf && !timedOut) continue;
                if (a.code == 0) {
                    if (player >= seats.size()) continue;
                    std::vector<uint32_t> ranks(seats.size(), kRankWon);
                    ranks[player] = kRankLost;
                    finish(*game, ranks);
                } else if (a.code == 1) {
                    if (player >= seats.size()) continue;
                    game->currentPlayer = byte(1) < seats.size() ? byte(1) : 0;
                    game->turnStart = mStore.now();
                    mStore.saveGame(*game);
                } else if (a.code == 2) {
                    std::vector<uint32_t> ranks;
                    for (size_t i = 1; i < a.payload.size(); ++i) ranks.push_back(byte(i));
                    if (isUnearnedFinish(*game, seats, self, ranks)) throw Unearned{};
                    finish(*game, ranks);
                }
                taken.push_back(static_cast<char>(a.serial & 0xFF));
                applied.push_back(a.serial);
            }
        });
    } catch (const Unearned&) {
        return header(kStatusRefused);  // nothing of the request stays
    }
    for (uint16_t serial : applied) {  // only once the transaction holds
        recent.push_back(serial);
        if (recent.size() > 64) recent.pop_front();
    }
    WireWriter out;
    out.bytes(header(kStatusOk));
    out.u64(gameId);
    out.u8(static_cast<uint32_t>(taken.size()));
    out.bytes(taken);
    return out.take();
}

bool ProtocolHandler::turnTimeRanOut(const StoredGame& game) const {
    return game.turnTime > 0 && mStore.now() - game.turnStart >= static_cast<int64_t>(game.turnTime);
}

bool ProtocolHandler::isUnearnedFinish(const StoredGame& game, const std::vector<Seat>& seats, uint8_t self,
                                       const std::vector<uint32_t>& ranks) {
    if (game.simultaneous || game.currentPlayer == self) return false;
    auto onTurn = std::find_if(seats.begin(), seats.end(), [&](const Seat& s) { return s.player == game.currentPlayer; });
    // The player on turn left the game, or his time is up: the others may end it.
    if (onTurn == seats.end() || onTurn->closeState != 0) return false;
    if (turnTimeRanOut(game)) return false;
    // The sender's own last move ended his turn (the winning move, say): his finish follows from it.
    if (uint32_t count = mStore.moveCount(game.id); count > 0) {
        auto last = mStore.moves(game.id, static_cast<uint16_t>(count - 1), 1);
        if (!last.empty() && last.front().player == self) return false;
    }
    auto rankOf = [&](uint8_t player) { return player < ranks.size() ? ranks[player] : kRankLost; };
    return standingOf(rankOf(self)) >= standingOf(rankOf(game.currentPlayer));
}

}  // namespace gw::server
