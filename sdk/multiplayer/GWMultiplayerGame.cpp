/*
 * Keeps one slot's two halves: the server's view of a game, copied in from a record, and a single
 * queued lobby action. Lobby calls only set clientGameSlotState and the data that goes with it, a
 * later one replacing an earlier one, while move calls go straight to GWMultiplayerService. Game
 * id 0 marks the slot as empty and decides which lobby calls apply. cleanupGameSlot must run
 * before fillFromRecord, which leaves the queued action, the challenge answer and
 * currentPlayerClosed as they are.
 */
#include "sdk/multiplayer/GWMultiplayerGame.h"

#include "sdk/multiplayer/GWMPReplies.h"
#include "sdk/multiplayer/GWMultiplayer.h"
#include "sdk/multiplayer/GWMultiplayerService.h"

namespace gw {

bool GWMultiplayerGame::isItMyTurn() const {
    // The simultaneous option counts by its presence alone; its value is not read.
    return state == kPlaying && (currentPlayer == player || options.contains(GWMultiplayer::LOBBY_OPTION_SIMULTANEOUS_TURN));
}

bool GWMultiplayerGame::isTurnPlayerOutOfTime() const { return gameId != 0 && state == kPlaying && elapsedTime < turnTime; }

// A 0 can also mean that no game is running, here and in getTurnTime.
uint32_t GWMultiplayerGame::getElapsedTime() const { return gameId != 0 && state == kPlaying ? elapsedTime : 0; }
uint32_t GWMultiplayerGame::getTurnTime() const { return gameId != 0 && state == kPlaying ? turnTime : 0; }

unsigned GWMultiplayerGame::getPlayerNumberAfterPlayerNumber(unsigned n) const {
    // Wraps round the table: with 3 players, 2 is followed by 3 % 3 = 0. The test for 0 players
    // avoids a division by zero.
    return playerCount == 0 ? 0 : (n + 1) % playerCount;
}

unsigned GWMultiplayerGame::getNextPlayerNumber() const {
    // The current player comes from the service's active game but the player count from this slot,
    // so the answer holds only when this slot is the active game.
    return getPlayerNumberAfterPlayerNumber(GWMultiplayerService::activeGameCurrentPlayer());
}

std::optional<std::string> GWMultiplayerGame::getGWUserIdWithPlayerNumber(unsigned n) const {
    // fillFromRecord stores an empty string for a seat without a user id; it is answered as no id.
    if (gameId == 0 || n >= playerGWUserIds.size() || playerGWUserIds[n].empty()) return std::nullopt;
    return playerGWUserIds[n];
}

unsigned GWMultiplayerGame::getRankWithPlayerNumber(unsigned n) const {
    if (gameId == 0 || n >= playerRanks.size()) return 0;
    return playerRanks[n];
}

bool GWMultiplayerGame::hasBeenChallenged() const {
    // Player number 0 never counts as challenged, even when the challenger option is present.
    return gameId != 0 && state == kWaiting && options.contains(GWMultiplayer::LOBBY_OPTION_CHALLENGER_GW_ID) && player != 0;
}

std::optional<std::string> GWMultiplayerGame::challengerGWUserId() const {
    const Value& v = options[GWMultiplayer::LOBBY_OPTION_CHALLENGER_GW_ID];
    if (!v.isString()) return std::nullopt;
    return v.asString();
}

unsigned GWMultiplayerGame::minPlayers() const {
    const Value& v = options[GWMultiplayer::LOBBY_OPTION_MIN_PLAYERS];
    // A numeric option wins over the field from the server's record, and only its low byte counts:
    // 258 gives 2.
    return v.isNumber() ? static_cast<uint8_t>(v.asInt()) : minPlayersField;
}

unsigned GWMultiplayerGame::maxPlayers() const {
    const Value& v = options[GWMultiplayer::LOBBY_OPTION_MAX_PLAYERS];
    return v.isNumber() ? static_cast<uint8_t>(v.asInt()) : maxPlayersField;
}

// Shared by the three calls that start a game. The cleanup has to come first, as it wipes the very
// fields set after it, along with any action still queued. For the same reason the arguments must
// not refer to the slot's own options or definition id: they would be cleared before being read.
void GWMultiplayerGame::queueNewGame(SlotAction action, const std::string& definitionId, const Value& newOptions) {
    if (gameId != 0) return;
    cleanupGameSlot();
    options = newOptions.isDictionary() ? newOptions : Value::dict();
    gameDefinitionId = definitionId;
    clientGameSlotState = action;
}

void GWMultiplayerGame::createGame(const std::string& definitionId, const Value& o) { queueNewGame(kCreate, definitionId, o); }
void GWMultiplayerGame::findGame(const std::string& definitionId, const Value& o) { queueNewGame(kFind, definitionId, o); }
void GWMultiplayerGame::findOrCreateGame(const std::string& definitionId, const Value& o) {
    queueNewGame(kFindOrCreate, definitionId, o);
}

// With a game the cancel is queued for the server. Without one, a find still in the queue is
// simply withdrawn, while a queued create or find-or-create stays.
void GWMultiplayerGame::cancelGame() {
    if (gameId != 0)
        clientGameSlotState = kCancel;
    else if (clientGameSlotState == kFind)
        clientGameSlotState = kNone;
}

void GWMultiplayerGame::closeGame() {
    if (gameId != 0) clientGameSlotState = kClose;
}

void GWMultiplayerGame::requestRematch() {
    if (gameId != 0) clientGameSlotState = kRematch;
}

void GWMultiplayerGame::sendChallengeResponseWithAccept(bool accept) {
    // Only an open challenge (state 1) can be answered. The answer is kept apart in
    // acceptChallenge because the queued action says only that there is a reply.
    if (gameId == 0 || playerChallengeState != 1) return;
    clientGameSlotState = kChallengeReply;
    acceptChallenge = accept;
}

bool GWMultiplayerGame::sendMove(const std::vector<uint8_t>& data) {
    // A plain move travels with its data alone, so the last argument, which resign fills with the
    // next player, is 0.
    return GWMultiplayerService::sendMove(data, GWMultiplayerMove::kMove, 0);
}
bool GWMultiplayerGame::sendMoveWithDelay(const std::vector<uint8_t>& data) {
    return GWMultiplayerService::sendMove(data, GWMultiplayerMove::kDelayedMove, 0);
}
bool GWMultiplayerGame::sendEndTurn() { return GWMultiplayerService::sendEndTurnToNextPlayer(static_cast<uint8_t>(getNextPlayerNumber())); }
bool GWMultiplayerGame::sendEndTurnWithPushNotification(const std::string& text) {
    return GWMultiplayerService::sendEndTurnWithPushNotification(static_cast<uint8_t>(getNextPlayerNumber()), text);
}
bool GWMultiplayerGame::resign() {
    // A resignation carries no data, but its payload names the player who is next.
    return GWMultiplayerService::sendMove({}, GWMultiplayerMove::kResign, static_cast<uint8_t>(getNextPlayerNumber()));
}
bool GWMultiplayerGame::sendFinishGameWithPlayerRanks(const std::vector<uint32_t>& ranks) {
    return GWMultiplayerService::sendFinishGameWithPlayerRanks(ranks);
}

void GWMultiplayerGame::cleanupGameSlot() {
    gameDefinitionId.reset();
    gameId = 0;
    // Must be tested before the next line resets the action. The answer survives one cleanup only:
    // a second finds kNone and clears it.
    if (clientGameSlotState != kChallengeReply) acceptChallenge = false;
    clientGameSlotState = kNone;
    rseed = startDateInSec = turnTime = elapsedTime = moveCount = 0;
    playerCount = currentPlayer = player = playerChallengeState = 0;
    slotCloseState = 0;
    state = kEmpty;
    currentPlayerClosed = false;
    options = Value();
    playerGWUserIds.clear();
    playerRanks.clear();
    playerSlotCloseStates.clear();
    playerSlotElapsedTime.clear();
}

void GWMultiplayerGame::fillFromRecord(const GWMPGameRecord& r) {
    gameId = r.gameId;
    rseed = r.rseed;
    startDateInSec = r.startDateInSec;
    gameDefinitionId = r.gameDefinitionId;
    turnTime = r.turnTime;
    elapsedTime = r.elapsedTime;
    moveCount = r.moveCount;
    minPlayersField = r.minPlayers;
    maxPlayersField = r.maxPlayers;
    playerCount = r.playerCount;
    currentPlayer = r.currentPlayer;
    player = r.player;
    playerChallengeState = r.playerChallengeState;
    slotCloseState = r.slotCloseState;
    state = r.state;
    // The four lists are sized by maxPlayers, not playerCount, so that a player number is a direct
    // index. With maxPlayers 4 and entries for players 0 and 2, seats 1 and 3 keep an empty id and
    // rank 0.
    playerGWUserIds.assign(r.maxPlayers, std::string());
    playerRanks.assign(r.maxPlayers, 0);
    playerSlotCloseStates.assign(r.maxPlayers, 0);
    playerSlotElapsedTime.assign(r.maxPlayers, 0);
    // The decoder refuses player indexes at or above maxPlayers; the bound is kept here all the same.
    for (const auto& p : r.players) {
        if (p.playerIndex >= r.maxPlayers) continue;
        playerGWUserIds[p.playerIndex] = p.userId.value_or("");
        playerRanks[p.playerIndex] = p.rank;
        playerSlotCloseStates[p.playerIndex] = p.closeState;
        playerSlotElapsedTime[p.playerIndex] = p.elapsedTime;
    }
    // Anything but a dictionary becomes an empty one, so a filled slot always has a dictionary for
    // the option lookups above.
    options = r.options.isDictionary() ? r.options : Value::dict();
}

}  // namespace gw
