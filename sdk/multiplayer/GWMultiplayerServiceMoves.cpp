// The active game: entering and leaving it, the move queues with the sendMoves, getMoves and
// sendAnomalies commands.
#include <algorithm>
#include <utility>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "sdk/multiplayer/GWMPNet.h"
#include "sdk/multiplayer/GWMultiplayerService.h"

namespace gw {

void GWMultiplayerService::enterGame(GWMultiplayerGame* game) {
    GWMultiplayerService* s = sharedInstance();
    if (!s || !game || !game->isActive() || game->gameSlot >= s->mSlotArray.size() ||
        s->mSlotArray[game->gameSlot].get() != game)
        return;
    s->dropInFlightMoveRequests();
    s->mActiveGameSlot = game->gameSlot;
    s->mActiveGameMovesRestored = game->moveCount == 0;
    s->mActiveGameCurrentPlayer = game->currentPlayer;
    s->mActiveGameRecordedMoves = game->moveCount;
    s->mGetMovesTimer = 0;
    s->mOutgoingMoveQueue.reset();
    s->mIncomingMoveQueue.reset();
    s->mRandomValueVar = game->rseed;
}

void GWMultiplayerService::leaveGame() {
    GWMultiplayerService* s = sharedInstance();
    if (!s) return;
    s->mActiveGameSlot = -1;
    s->mOutgoingMoveQueue.reset();
    s->mIncomingMoveQueue.reset();
    s->dropInFlightMoveRequests();
}

bool GWMultiplayerService::isItMyTurn() {
    GWMultiplayerService* s = sharedInstance();
    GWMultiplayerGame* game = s ? s->activeGame() : nullptr;
    if (!game || game->state != GWMultiplayerGame::kPlaying) return false;
    return game->options.contains("simultaneous") || s->mActiveGameCurrentPlayer == game->player;
}

unsigned GWMultiplayerService::getSendableMoveCount() {
    GWMultiplayerService* s = sharedInstance();
    GWMultiplayerGame* game = s ? s->activeGame() : nullptr;
    if (!game || !s->mActiveGameMovesRestored || !s->mIncomingMoveQueue.moves.empty() ||
        game->state == GWMultiplayerGame::kFinished || !isItMyTurn())
        return 0;
    return static_cast<unsigned>(s->mOutgoingMoveQueue.spaceLeft());
}

bool GWMultiplayerService::isSendingMoves() {
    GWMultiplayerService* s = sharedInstance();
    return s && (!s->mOutgoingMoveQueue.moves.empty() || s->mAnomalyProcessor.waitingCount() > 0 ||
                 !s->mAnomalyProcessor.inProcess.empty());
}

bool GWMultiplayerService::queueMove(const std::vector<uint8_t>& data, uint8_t code, uint8_t nextPlayer,
                                     std::vector<uint32_t> ranks) {
    GWMultiplayerGame* game = activeGame();
    if (mOutgoingMoveQueue.spaceLeft() == 0 || !game || !isItMyTurn()) return false;
    auto move = Ref<GWMultiplayerMove>::adopt(new GWMultiplayerMove);
    move->number = GWMultiplayerMove::kUnnumbered;
    move->code = code;
    move->data = data;
    move->nextPlayer = nextPlayer;
    move->movePlayer = game->player;
    move->movePlayerSerial = mOutgoingMoveQueue.processedSerial++;
    move->finishRanks = std::move(ranks);
    if (!mOutgoingMoveQueue.addMove(move)) return false;
    if (code == GWMultiplayerMove::kResign || code == GWMultiplayerMove::kEndTurn) mActiveGameCurrentPlayer = nextPlayer;
    return true;
}

bool GWMultiplayerService::internalSendMove(const std::vector<uint8_t>& data, uint8_t code, uint8_t nextPlayer) {
    // The move's bytes travel with a u16 length.
    if (data.size() > 0xFFFF) return false;
    return queueMove(data, code, nextPlayer, {});
}

bool GWMultiplayerService::internalSendFinishGameTurnWithPlayerRanks(std::vector<uint32_t> ranks) {
    // The ranks travel with a one-byte count.
    if (ranks.size() > 255) return false;
    return queueMove({}, GWMultiplayerMove::kFinish, 0, std::move(ranks));
}

bool GWMultiplayerService::internalHasCurrentPlayerLeftGame() {
    GWMultiplayerGame* game = sharedInstance() ? sharedInstance()->activeGame() : nullptr;
    return game && game->hasCurrentPlayerLeftGame();
}

bool GWMultiplayerService::sendMove(const std::vector<uint8_t>& data, uint8_t code, uint8_t nextPlayer) {
    return sharedInstance() && sharedInstance()->internalSendMove(data, code, nextPlayer);
}

bool GWMultiplayerService::sendEndTurnToNextPlayer(uint8_t nextPlayer) {
    return sendMove({}, GWMultiplayerMove::kEndTurn, nextPlayer);
}

bool GWMultiplayerService::sendEndTurnWithPushNotification(uint8_t nextPlayer, const std::string& text) {
    if (!sharedInstance()) return false;
    sharedInstance()->mActiveGamePushMessage = text;
    return sendEndTurnToNextPlayer(nextPlayer);
}

bool GWMultiplayerService::sendFinishGameWithPlayerRanks(const std::vector<uint32_t>& ranks) {
    return sharedInstance() && sharedInstance()->internalSendFinishGameTurnWithPlayerRanks(ranks);
}

bool GWMultiplayerService::queueAnomaly(GWMPAnomaly anomaly) {
    GWMultiplayerGame* game = activeGame();
    if (!game && anomaly.action == 2) {
        logf("multiplayer: a finish without a game entered is not sent");
        return false;
    }
    // Made for the active game, it goes for that game even if another is entered before it is sent.
    // Made without one, it goes for the game entered by then, its next player left 0.
    if (game) {
        anomaly.gameId = game->gameId;
        if (anomaly.action != 2) anomaly.nextPlayer = static_cast<uint8_t>(game->getNextPlayerNumber());
    }
    mAnomalyProcessor.addAnomaly(std::move(anomaly));
    return true;
}

void GWMultiplayerService::forceResignationForPlayer(uint8_t player, uint8_t reason) {
    GWMultiplayerService* s = sharedInstance();
    if (!s) return;
    GWMPAnomaly anomaly;
    anomaly.action = 0;
    anomaly.player = player;
    anomaly.reason = reason;
    s->queueAnomaly(std::move(anomaly));
}

void GWMultiplayerService::forceEndTurnForPlayer(uint8_t player, uint8_t reason) {
    GWMultiplayerService* s = sharedInstance();
    if (!s) return;
    GWMPAnomaly anomaly;
    anomaly.action = 1;
    anomaly.player = player;
    anomaly.reason = reason;
    s->queueAnomaly(std::move(anomaly));
}

void GWMultiplayerService::finishGameWithPlayerRanks(const std::vector<uint8_t>& ranks) {
    GWMultiplayerService* s = sharedInstance();
    if (!s || ranks.size() > 255) return;
    GWMPAnomaly anomaly;
    anomaly.action = 2;
    anomaly.finishStates = ranks;
    s->queueAnomaly(std::move(anomaly));
}

Ref<GWMultiplayerMove> GWMultiplayerService::getNextMove() {
    GWMultiplayerService* s = sharedInstance();
    if (!s || !s->activeGame() || s->mIncomingMoveQueue.moves.empty()) return nullptr;
    Ref<GWMultiplayerMove> move = s->mIncomingMoveQueue.moves.front();
    s->mIncomingMoveQueue.moves.pop_front();
    s->consumeMove(move.get());
    return move;
}

bool GWMultiplayerService::hasTakenEveryMove() {
    GWMultiplayerService* s = sharedInstance();
    GWMultiplayerGame* game = s ? s->activeGame() : nullptr;
    return game && s->mIncomingMoveQueue.moves.empty() && s->mIncomingMoveQueue.nextMoveToLoad >= game->moveCount;
}

bool GWMultiplayerService::isActiveGameRestored() {
    GWMultiplayerService* s = sharedInstance();
    return s && s->activeGame() && s->mActiveGameMovesRestored;
}
void GWMultiplayerService::consumeMove(GWMultiplayerMove* move) {
    if (!mActiveGameMovesRestored && move->number >= mIncomingMoveQueue.finalMove) mActiveGameMovesRestored = true;
    if (move->code == GWMultiplayerMove::kEndTurn) {
        // The slot's record told whose turn it was after the moves it counted (a turn the server ended
        // by itself is in no move): an end of turn among those, laid out again, would hand the turn
        // back to a player whose turn has passed. Only a later one passes it.
        if (move->number >= mActiveGameRecordedMoves) mActiveGameCurrentPlayer = move->nextPlayer;
        if (mDelegate) mDelegate->gameDidAdvanceTurnToPlayerNumber(move->nextPlayer);
    }
}

void GWMultiplayerService::passTurnInRecord(GWMultiplayerGame& game, uint8_t code, uint8_t nextPlayer) {
    if (code != GWMultiplayerMove::kResign && code != GWMultiplayerMove::kEndTurn) return;
    game.currentPlayer = nextPlayer;
    game.elapsedTime = 0;  // the next turn has just begun
}

void GWMultiplayerService::applyGameUpdate(GWMultiplayerGame* game, const GWMPGameUpdate& update) {
    int previous = game->state;
    game->state = update.state;
    if (update.state == GWMultiplayerGame::kFinished) {
        if (game->playerRanks.size() < update.ranks.size()) game->playerRanks.resize(update.ranks.size());
        std::copy(update.ranks.begin(), update.ranks.end(), game->playerRanks.begin());
    }
    if (!mDelegate || previous == update.state) return;
    Ref<GWMultiplayerGame> keep(game);
    if (update.state == GWMultiplayerGame::kPlaying) mDelegate->gameDidStart(game);
    if (update.state == GWMultiplayerGame::kFinished) mDelegate->gameDidFinish(game);
}

// sendMoves ----------------------------------------------------------------------------------------------

void GWMultiplayerService::internalSendMoves() {
    GWMultiplayerGame* game = activeGame();
    if (!game || mOutgoingMoveQueue.moves.empty() || mOutgoingMoveQueue.movesSent) return;
    GWMPSendMovesRequest request;
    request.token = mLoginToken;
    request.gameId = game->gameId;
    request.message = mActiveGamePushMessage;
    for (const auto& [serial, move] : mOutgoingMoveQueue.moves) {
        if (request.moves.size() == 255) break;
        GWMPMoveRecord record;
        record.code = move->code;
        record.movePlayerSerial = serial;
        record.data = move->data;
        record.movePlayer = move->movePlayer;
        record.nextPlayer = move->nextPlayer;
        record.moveReason = move->moveReason;
        for (uint32_t rank : move->finishRanks) record.finishRanks.push_back(static_cast<uint8_t>(rank));
        request.moves.push_back(std::move(record));
    }
    if (!send(mEncoder.sendMoves(request, mBufferData), onSendMovesReply)) return;
    mOutgoingMoveQueue.movesSent = true;
    mActiveGamePushMessage.reset();
}

void GWMultiplayerService::sendMovesResponse(std::span<const uint8_t> bytes) {
    mOutgoingMoveQueue.movesSent = false;
    GWMPSendMovesReply reply;
    auto result = mDecoder.sendMoves(bytes, reply);
    // A reply that cannot be read is no acknowledgement: it counts as a failure like no reply at all.
    uint8_t status = result.ok() ? reply.header.status : kGWMPStatusNoReply;
    takeHeader(reply.header);  // status 4 logs out, and counts as a failure below
    GWMultiplayerGame* game = activeGame();
    if (status == kGWMPStatusSuccess && game && reply.gameId == game->gameId) {
        // The server took them. A resign or an end of turn among them passes the turn in the slot's
        // record as well, and the turn that begins there has used no time. The record is what entering
        // the game again takes whose turn it is from, until the next lobby: still naming the player,
        // it would hand him the turn he has just ended, on a board without its moves and under serials
        // the server has taken; and the lobby, seeing the time of the turn that ended, would offer to
        // end as expired a turn that has just begun.
        for (const auto& stored : mOutgoingMoveQueue.clearMovesBeforeSerial(reply.acknowledgedSerial))
            passTurnInRecord(*game, stored->code, stored->nextPlayer);
        applyGameUpdate(game, reply.update);
        if (mOutgoingMoveQueue.moves.empty() && mDelegate) mDelegate->allOutgoingGameMovesSent();
    }
    // Every other status is a failure, a refusal too: the moves stay queued and go again at the next
    // tick; the third failure in a row, and each after it, is told.
    if (status != kGWMPStatusSuccess) {
        ++mOutgoingMoveQueue.processFailureCount;
        if (mOutgoingMoveQueue.processFailureCount > 2 && mDelegate) mDelegate->outgoingMovesFailed(status);
    } else {
        mOutgoingMoveQueue.processFailureCount = 0;
    }
}

// getMoves -----------------------------------------------------------------------------------------------

void GWMultiplayerService::internalGetMoves() {
    GWMultiplayerGame* game = activeGame();
    if (!game || !mOutgoingMoveQueue.moves.empty() || mIncomingMoveQueue.gettingMoves) return;
    GWMPGetMovesRequest request;
    request.token = mLoginToken;
    request.gameId = game->gameId;
    request.nextMoveToLoad = mIncomingMoveQueue.nextMoveToLoad;
    request.freePlaces = static_cast<uint16_t>(std::min<size_t>(mIncomingMoveQueue.spaceLeft(), 0xFFFF));
    request.processedSerial = mOutgoingMoveQueue.processedSerial;
    if (!send(mEncoder.getMoves(request, mBufferData), onGetMovesReply)) return;
    mIncomingMoveQueue.gettingMoves = true;
}

void GWMultiplayerService::getMovesResponse(std::span<const uint8_t> bytes) {
    mIncomingMoveQueue.gettingMoves = false;
    GWMPGetMovesReply reply;
    auto result = mDecoder.getMoves(bytes, reply);
    if (!takeHeader(reply.header) || !GWMPReplyDecoder::accepted(reply, result)) return;
    Ref<GWMultiplayerGame> game(activeGame());
    if (!game || reply.gameId != game->gameId) return;

    const uint16_t S = mOutgoingMoveQueue.processedSerial;
    uint16_t serialAfter = S;
    for (const auto& received : reply.moves) {
        const GWMPMoveRecord& r = received.move;
        bool own = r.movePlayer == game->player;
        if (own && r.movePlayerSerial >= serialAfter) serialAfter = static_cast<uint16_t>(r.movePlayerSerial + 1);
        if (mIncomingMoveQueue.spaceLeft() == 0) {
            // No room for more: the rest of the reply (its later moves, the players, the game's new
            // state) comes again with the next getMoves, from the first move not taken.
            mOutgoingMoveQueue.processedSerial = serialAfter;
            return;
        }
        auto move = Ref<GWMultiplayerMove>::adopt(new GWMultiplayerMove);
        move->code = r.code;
        move->number = received.number;
        move->movePlayer = r.movePlayer;
        move->movePlayerSerial = r.movePlayerSerial;
        move->data = r.data;
        move->nextPlayer = r.nextPlayer;
        move->moveReason = r.moveReason;
        for (uint8_t rank : r.finishRanks) move->finishRanks.push_back(rank);
        mIncomingMoveQueue.nextMoveToLoad = std::max<uint16_t>(mIncomingMoveQueue.nextMoveToLoad,
                                                               static_cast<uint16_t>(received.number + 1));
        // The player's own moves that this client sent are on its board already.
        if (own && r.movePlayerSerial < S && r.code != GWMultiplayerMove::kDelayedMove) continue;
        if (mDelegate && mDelegate->gameMoveReceived(move.get()))
            consumeMove(move.get());
        else
            mIncomingMoveQueue.moves.push_back(move);
        if (activeGame() != game.get()) return;  // the delegate left the game
    }
    mOutgoingMoveQueue.processedSerial = serialAfter;
    game->elapsedTime = reply.turnElapsedTime;
    mIncomingMoveQueue.finalMove = std::min(mIncomingMoveQueue.finalMove, reply.finalMove);
    if (reply.players.size() > game->playerCount) {
        // More players than the game has: keep the reply for a developer to look at.
        AtomicFile::write(Paths::documentsPath() / "crashdata.txt",
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        logf("multiplayer: getMoves reply names %zu players for a game of %u", reply.players.size(),
             static_cast<unsigned>(game->playerCount));
    }
    for (size_t i = 0; i < reply.players.size() && i < game->playerSlotCloseStates.size(); ++i) {
        uint8_t before = game->playerSlotCloseStates[i];
        game->playerSlotCloseStates[i] = reply.players[i].closeState;
        game->playerSlotElapsedTime[i] = reply.players[i].elapsedTime;
        if (before == 0 && reply.players[i].closeState == 1 && mDelegate) mDelegate->playerLeftGame(static_cast<unsigned>(i));
    }
    applyGameUpdate(game.get(), reply.update);
}

// sendAnomalies ------------------------------------------------------------------------------------------

void GWMultiplayerService::internalSendAnomalies() {
    if (mAnomalyProcessor.waitingCount() == 0 || mAnomalyProcessor.sendingGameId != 0) return;
    // The oldest waiting that can go names the game: one made without a game goes for the active one,
    // and waits while there is none.
    const GWMultiplayerGame* active = activeGame();
    const uint64_t activeId = active ? active->gameId : 0;
    const uint64_t gameId = mAnomalyProcessor.nextGameId(activeId);
    if (gameId == 0) return;
    GWMPSendAnomaliesRequest request;
    request.token = mLoginToken;
    request.gameId = gameId;
    for (const auto& [serial, a] : mAnomalyProcessor.unprocessed) {
        if (request.anomalies.size() == 255) break;
        if (a.gameId != gameId && (a.gameId != 0 || gameId != activeId)) continue;
        GWMPAnomalyRecord record;
        record.serial = serial;
        record.action = a.action;
        record.player = a.player;
        record.nextPlayer = a.nextPlayer;
        record.reason = a.reason;
        record.finishStates = a.finishStates;
        request.anomalies.push_back(std::move(record));
    }
    if (!send(mEncoder.sendAnomalies(request, mBufferData), onSendAnomaliesReply)) return;
    for (const auto& record : request.anomalies) {
        auto it = mAnomalyProcessor.unprocessed.find(record.serial);
        it->second.gameId = gameId;  // sent again, it goes for the same game
        mAnomalyProcessor.inProcess.emplace(it->first, std::move(it->second));
        mAnomalyProcessor.unprocessed.erase(it);
    }
    mAnomalyProcessor.dataSent = true;
    mAnomalyProcessor.sendingGameId = gameId;
}

void GWMultiplayerService::sendAnomaliesResponse(std::span<const uint8_t> bytes) {
    const uint64_t gameId = std::exchange(mAnomalyProcessor.sendingGameId, 0);
    GWMPSendAnomaliesReply reply;
    auto result = mDecoder.sendAnomalies(bytes, reply);
    if (!takeHeader(reply.header) || !result.ok() || reply.header.status == kGWMPStatusNoReply) {
        // Logged out, or no answer that could be read: they go again with the next request.
        mAnomalyProcessor.retryInProcess();
        return;
    }
    if (!GWMPReplyDecoder::accepted(reply, result)) {
        logf("multiplayer: the server refused %zu forced actions (status %u)", mAnomalyProcessor.inProcess.size(),
             static_cast<unsigned>(reply.header.status));
        mAnomalyProcessor.dropInProcess();
        return;
    }
    if (reply.gameId != gameId) {
        // An answer about another game than the one asked for tells nothing of these: they go again.
        mAnomalyProcessor.retryInProcess();
        return;
    }
    for (uint8_t low : reply.serials) {
        // The server lists the low byte of each serial it took.
        for (auto it = mAnomalyProcessor.inProcess.begin(); it != mAnomalyProcessor.inProcess.end(); ++it) {
            if ((it->first & 0xFF) != low) continue;
            mAnomalyProcessor.finished.emplace(it->first, std::move(it->second));
            mAnomalyProcessor.inProcess.erase(it);
            break;
        }
    }
}

}  // namespace gw
