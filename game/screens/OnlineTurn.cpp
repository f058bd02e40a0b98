#include "game/screens/OnlineTurn.h"

#include <chrono>
#include <optional>
#include <thread>

#include "engine/QuillonController.h"
#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/ai/MoveQueue.h"
#include "game/app/CustomAlert.h"
#include "game/app/OnlineServices.h"
#include "game/content/BoardSprites.h"
#include "game/rules/Outcome.h"
#include "game/rules/ReceivedMove.h"
#include "game/screens/BoardScreen.h"
#include "game/screens/LobbyActions.h"
#include "game/screens/MenuButton.h"
#include "game/sprites/Sprite.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ViewController.h"
#include "sdk/multiplayer/GWMPReplies.h"
#include "sdk/multiplayer/GWMultiplayerService.h"

namespace gw {

Ref<GWMultiplayerGame> myGame;
Ref<AlertView> sendalert;

namespace {

constexpr int kCoverTag = 5555;
constexpr int kEndTurnSheet = 2000;
constexpr int kSurrenderSheet = 3000;
constexpr const char* kPushText = "Brainloaf has games which require your attention";

// The upload error has been shown since the last successful send. The service sends the turn again at
// every tick and reports every failure after the third: an alert for each, while the server cannot be
// reached, would stack a new alert over the board faster than the player can clear them, and without
// end, so the board could never be used again. The player hears of it once, until a send succeeds.
bool sendFailureShown = false;

// The board's own alert while it may be up (the upload error, a turn not taken): the end of the game
// waits for it, so that it is never drawn over the end's picture.
Ref<AlertView> boardAlert;

// A turn the server refused while the reason was not known: the game that refused it. The player hears
// of it once the server has told the game as it stands again; a game that turns out to have ended (the
// opponent surrendered while the turn was on its way) shows its end instead, with no word of the turn.
uint64_t refusedTurnGame = 0;
// The slot's record, which entering the game takes the game's move count and whose turn it is from,
// was last refilled by the lobby seen before the game was entered: the refusal shows it is no longer
// the server's (the turn ended on the server by itself, say). Laid out again from it, the board would
// offer the player the turn the server has just refused, and count the moves from a stale number. So
// the lobby is asked first, and the board laid out again once it has answered.
bool refusedTurnAwaitsLobby = false;

// The last received move that did not fit the board, and whether the game was laid out again for it.
struct UnfitMove {
    uint64_t gameId = 0;
    uint32_t number = 0;
};
std::optional<UnfitMove> lastUnfit;

// Reads a received move's bytes and checks it against the board, for the side to move. Answers
// false (logging why and telling the player) for a move that cannot be played; the first time a move
// of the game does not fit, the game is laid out again from the server's moves.
bool readChecked(const GWMultiplayerMove& move, CBmove& out) {
    MoveError error = ReadReceivedMove(move.data, gameState, out, gameState.turn);
    if (error == MoveError::None) return true;
    logf("online: refused move %u of the opponent: %s", move.number, describe(error));
    const uint64_t gameId = myGame ? myGame->gameId : 0;
    if (lastUnfit && lastUnfit->gameId == gameId && move.number <= lastUnfit->number) return false;  // told already
    AddGLNotification(kRefusedMoveText);
    lastUnfit = UnfitMove{gameId, move.number};
    ReloadOnlineGame();
    return false;
}

// The ranks of the online game by player number: `own` for the local player, `other` for the rest.
std::vector<uint8_t> ranks(uint8_t own, uint8_t other) {
    std::vector<uint8_t> out(myGame ? myGame->playerCount : 0, other);
    if (myGame && myGame->player < out.size()) out[myGame->player] = own;
    return out;
}

// Handles the answers of the two board prompts and is the delegate of the board's alerts, which need
// no answer.
class UIHandler : public ActionSheetDelegate, public AlertViewDelegate {
public:
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override {
        const bool destructive = index == sheet.destructiveButtonIndex();
        if (sheet.tag() == kEndTurnSheet) AnswerEndTurnPrompt(destructive);
        if (sheet.tag() == kSurrenderSheet) AnswerSurrenderPrompt(destructive);
    }
};
UIHandler ActionHandler;

// Shows one of the board's alerts (tag 6000, one "Okay" button).
void showBoardAlert(const std::string& title) {
    boardAlert = make<CustomAlert>(title, "", &ActionHandler, "", std::vector<std::string>{"Okay"});
    boardAlert->setTag(6000);
    boardAlert->show();
}

View* promptParent() { return appViewController ? appViewController->view() : nullptr; }

void removeCover() {
    if (View* parent = promptParent())
        if (View* cover = parent->viewWithTag(kCoverTag)) cover->removeFromSuperview();
}

void onlineTurnShowSheet(const std::string& title, const std::string& cancel, const std::string& destructive, int tag) {
    View* parent = promptParent();
    if (!parent) {
        // Nowhere to ask (no window): the safe answer keeps the board as the player left it.
        logf("online: no window for the prompt \"%s\"", title.c_str());
        return;
    }
    auto cover = make<View>(Rect{0, 0, 480, 320});
    cover->setTag(kCoverTag);
    parent->addSubview(cover);
    auto sheet = make<ActionSheet>(title, &ActionHandler, cancel, destructive, std::vector<std::string>{});
    sheet->setTag(tag);
    sheet->setStyle(ActionSheetStyle::BlackTranslucent);  // the platform's style 2
    sheet->showInView(cover.get());
}

void finishSuccessfulSend() {
    sendFailureShown = false;
    if (sendalert) sendalert->dismissWithClickedButtonIndex(0, true);
    sendalert.reset();
    waitingOnSend = false;
    promptUP = false;
    zombiesWon = CheckWin(gameState, ZOMBIE_SIDE);
    copsWon = CheckWin(gameState, COP_SIDE);
    const int turn = gameState.turn;  // still the local player's side
    const bool won = (copsWon && turn == COP_SIDE) || (zombiesWon && turn == ZOMBIE_SIDE);
    if (won) {
        GWMultiplayerService::finishGameWithPlayerRanks(ranks(1, 0));
        UnlockAchievement("550522");
    } else if (zombiesWon || copsWon) {
        GWMultiplayerService::finishGameWithPlayerRanks(ranks(0, 1));
    }
    gameState.turn = 1 - gameState.turn;
}

// Hands the finished turn (its move and its end) to the service, both or neither. False when the
// service cannot take them now: the game has ended, the turn is no longer the player's, or the game's
// moves have not all been taken.
bool handOverTurn() {
    if (!myGame || GWMultiplayerService::getSendableMoveCount() < 2) return false;
    const auto bytes = AnimMove.toBytes();
    return myGame->sendMove(std::vector<uint8_t>(bytes.begin(), bytes.end())) &&
           myGame->sendEndTurnWithPushNotification(kPushText);
}

// Takes the move of the turn back from the board (it was played there, not sent); its piece is
// chosen again.
void takeTurnMoveBack() {
    undomove(AnimMove);
    // The move taken back leaves the history it entered when it was played: left there, the history
    // would record a move the board no longer holds (a corrupt record of the game) and the move count
    // would run one ahead of the moves played.
    if (!moveHistory.empty()) {
        moveHistory.pop_back();
        gameState.MoveCount -= 1;
    }
    waitingOnSend = false;
    promptUP = false;
    IsLocalMove = true;
    SelectedSprite = GetSpriteBySerial(AnimMove.movedSerial);
    if (SelectedSprite) kingSelected = gameState.at(AnimMove.from).piece == MAYOR;
    if (Curser && SelectedSprite) Curser->position = SelectedSprite->position;
    copsWon = CheckWin(gameState, COP_SIDE);
    zombiesWon = CheckWin(gameState, ZOMBIE_SIDE);
}

// The turn could not be handed over, and nothing of it leaves the board: the move is taken back. A
// game that ended meanwhile (the opponent surrendered while the player decided) then ends on this board
// as any other end; in any other case the player hears so at once and the board is laid out again from
// the server's moves. (Handed to a service that cannot take it, the turn would be dropped without a
// word and the upload alert would stay up over a frozen board for good.)
void turnNotHandedOver() {
    const bool ended = myGame && myGame->isFinished();
    logf("online: the turn of game %llu was not sent: %s", static_cast<unsigned long long>(myGame ? myGame->gameId : 0),
         ended ? "the game has ended" : "the game takes no move from the player now");
    takeTurnMoveBack();
    if (ended) return;
    ReloadOnlineGame();
    showBoardAlert(kTurnNotSentText);
}

// Tells of a refused turn once the game it was refused in is known again, unless that game has ended.
void settleRefusedTurn() {
    if (refusedTurnGame == 0) return;
    if (!myGame || myGame->gameId != refusedTurnGame || State != BOARD_SCREEN) {
        refusedTurnGame = 0;
        refusedTurnAwaitsLobby = false;
        return;
    }
    if (refusedTurnAwaitsLobby) return;
    if (myGame->isFinished()) {
        refusedTurnGame = 0;
        return;
    }
    if (!GWMultiplayerService::isActiveGameRestored()) return;
    refusedTurnGame = 0;
    showBoardAlert(kTurnRefusedText);
}

}  // namespace

void TakeOnlineMoves() {
    if (!myGame) return;
    settleRefusedTurn();
    // A finished game opened to be viewed is laid out whole, each move at once: its result is up over
    // the board from the first frame and the board plays nothing more, so a last turn queued to be
    // animated would never reach the board, which would stay one turn short of the game.
    const bool whole = gameOver;
    if (!preprocess || whole) {
        // Catch-up: the game's earlier moves are laid out at once, the last turn's move animated.
        const uint32_t bound = myGame->moveCount - 2u;
        while (Ref<GWMultiplayerMove> move = GWMultiplayerService::getNextMove()) {
            if (whole || move->number < bound) {
                CBmove m;
                if (!move->isStandard() || !readChecked(*move, m)) continue;
                domove(m);
                moveHistory.push_back(m);
                gameState.MoveCount += 1;
                gameState.turn = 1 - gameState.turn;
                IsLocalMove = false;
                continue;
            }
            preprocess = true;
            CBmove m;
            if (move->isStandard() && readChecked(*move, m)) {
                IsLocalMove = false;
                moveQueue.push_back(m);
            }
            break;
        }
        return;
    }
    Ref<GWMultiplayerMove> move = GWMultiplayerService::getNextMove();
    CBmove m;
    if (move && move->isStandard() && readChecked(*move, m)) {
        IsLocalMove = false;
        moveQueue.push_back(m);
    }
}

void OnlineLocalMoveFinished() {
    waitingOnSend = true;
    domove(AnimMove);
    moveHistory.push_back(AnimMove);
    gameState.MoveCount += 1;
    QuillonController::getInstance()->Pause();
    popupEndTurnPrompt();
}

void popupEndTurnPrompt() {
    promptUP = true;
    onlineTurnShowSheet("You have completed your turn's move. Select end turn to end your current turn, or select undo move to "
              "take back your current move.",
              "Undo Move", "End Turn", kEndTurnSheet);
}

void popupSurrenderPrompt() {
    onlineTurnShowSheet("Surrendering will result in the current game ending, and granting victory to your opponent.", "Cancel",
              "Surrender", kSurrenderSheet);
}

void AnswerEndTurnPrompt(bool endTurn) {
    QuillonController::getInstance()->Resume();
    removeCover();
    if (!endTurn) return takeTurnMoveBack();
    if (!handOverTurn()) return turnNotHandedOver();
    promptUP = true;
    sendFailureShown = false;
    DoSendMovePrompt();
    IsLocalMove = false;
    waitingOnSend = true;
}

void AnswerSurrenderPrompt(bool surrender) {
    removeCover();
    if (!surrender) return;
    std::vector<uint8_t> r = ranks(0, 1);
    GWMultiplayerService::finishGameWithPlayerRanks(r);
    State = MAIN_MENU;
    carouselUp = false;
    ResetGUIState();
}

void DoSendMovePrompt() {
    sendalert = make<CustomAlert>("Uploading Turn Data\nPlease Wait...", "", nullptr, "", std::vector<std::string>{});
    sendalert->show();
    auto spinner = make<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    Rect bounds = sendalert->bounds();
    spinner->setCenter(Point{bounds.width() / 2, bounds.height() - 50});
    sendalert->addSubview(spinner);
    spinner->startAnimating();
}

void DoSendErrorPrompt() {
    // validResume stays: it says whether the saved single-player game (the only game ever written) may
    // be resumed. Cleared by an online game's failed send, the menus would take that saved game for
    // absent, start the next game without asking whether to resume it, and save over it (the saved game
    // lost).
    showBoardAlert("Error Uploading Turn Data\nPlease check your connection, or try again later..");
}

bool BoardAlertUp() { return boardAlert && boardAlert->isVisible(); }

void Game::SuccessfulSend() {
    // Only a board that waits for its turn to leave takes the news: on any other (the turn was taken
    // back and the board laid out again meanwhile) it would switch the side to move and might finish
    // the game with ranks of a turn it never sent.
    if (!IsMpGame || !waitingOnSend) return;
    // The upload alert stays a second so that the player sees the turn leave; the main thread waits.
    // (A virtual clock, under test, has no real time to wait out.)
    if (!RunLoop::main().isVirtual()) std::this_thread::sleep_for(std::chrono::duration<double>(kSendAlertHold));
    finishSuccessfulSend();
}

void OnlineLobbyUpdated() {
    if (!refusedTurnAwaitsLobby) return;
    refusedTurnAwaitsLobby = false;
    if (!IsMpGame || !myGame || myGame->gameId != refusedTurnGame || State != BOARD_SCREEN) {
        refusedTurnGame = 0;
        return;
    }
    GWMultiplayerService::stopViewingGames();
    ReloadOnlineGame();
}

void ReloadOnlineGame() {
    if (!IsMpGame || !myGame || State != BOARD_SCREEN) return;
    if (sendalert) sendalert->dismissWithClickedButtonIndex(0, true);
    sendalert.reset();
    waitingOnSend = false;
    const bool view = gameOver;
    logf("online: the board of game %llu is laid out again from the server's moves",
         static_cast<unsigned long long>(myGame->gameId));
    EnterOnlineGame(Ref<GWMultiplayerGame>(myGame).get(), view);
}

void Game::FailedSend(unsigned status) {
    if (sendalert) sendalert->dismissWithClickedButtonIndex(0, true);
    sendalert.reset();
    if (status == kGWMPStatusRefused) {
        // Never taken: the turn is not the player's to keep; the board shows the server's game. The
        // refusal does not say why, so the player hears of it once the server's game is known: a game
        // that has ended meanwhile says so with its end instead.
        sendFailureShown = false;
        if (!IsMpGame || !myGame || State != BOARD_SCREEN) return;
        if (refusedTurnAwaitsLobby && refusedTurnGame == myGame->gameId) return;  // asked already
        refusedTurnGame = myGame->gameId;
        refusedTurnAwaitsLobby = true;
        GWMultiplayerService::leaveGame();  // the refused turn is not sent again
        GWMultiplayerService::startViewingGames();
        return;
    }
    if (status == kGWMPStatusGameFull) {
        // No retry will ever be taken: the turn leaves the service's queue (the game is entered
        // again), the board shows the server's game and its menu (with Surrender) is live again.
        sendFailureShown = false;
        ReloadOnlineGame();
        showBoardAlert(kGameFullText);
        return;
    }
    // Once until a send succeeds (see sendFailureShown).
    if (sendFailureShown) return;
    sendFailureShown = true;
    DoSendErrorPrompt();
}

}  // namespace gw
