#include "game/screens/LobbyActions.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/input/TouchController.h"
#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/app/MPNotification.h"
#include "game/app/OnlineServices.h"
#include "game/screens/Base64.h"
#include "game/screens/LobbyScreens.h"
#include "game/screens/OnlineTurn.h"
#include "game/screens/PacketReader.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ViewController.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/dashboard/shell/GWFriendPickerController.h"
#include "sdk/multiplayer/GWMultiplayer.h"
#include "sdk/multiplayer/GWMultiplayerService.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/GWUserService.h"

namespace gw {

Ref<GWMultiplayerGame> SelectedGame;
Ref<GWUser> challengeSelected;

std::map<std::string, std::string> Names;
std::set<std::string> NameLookups;

namespace {

constexpr int kBlockerTag = 5555;

// Games whose victory the player declared, to be closed once the server has finished them.
std::vector<Ref<GWMultiplayerGame>> DeclaredVictories;

View* sheetParent() { return appViewController ? appViewController->view() : nullptr; }

void removeBlocker() {
    if (View* parent = sheetParent())
        if (View* blocker = parent->viewWithTag(kBlockerTag)) blocker->removeFromSuperview();
}

void lobbyActionsShowSheet(int tag, const std::string& title, const std::string& cancel, const std::string& destructive,
               const std::vector<std::string>& others) {
    View* parent = sheetParent();
    if (!parent) return;
    auto blocker = make<View>(Rect{0, 0, 480, 320});
    blocker->setTag(kBlockerTag);
    parent->addSubview(blocker);
    auto sheet = make<ActionSheet>(title, _notify.get(), cancel, destructive, others);
    sheet->setTag(tag);
    sheet->setStyle(ActionSheetStyle::BlackTranslucent);
    sheet->showInView(blocker.get());
}

// One for the player's own number, 0 for every other.
std::vector<uint8_t> victoryRanks(const GWMultiplayerGame& game) {
    std::vector<uint8_t> ranks(game.playerCount, 0);
    if (game.player < ranks.size()) ranks[game.player] = 1;
    return ranks;
}

// The side of the game's first player (its creator), from the configuration option. A game without
// one (two seekers paired by the server) gives player 0 the side that moves first, the zombies, unless
// the game names player 1 to move first: kept from the last game, the side would be another game's,
// and the end of this one would show the wrong side's picture (a plainly wrong result).
int creatorSide(const GWMultiplayerGame& game) {
    const Value& config = game.options[GWMultiplayer::LOBBY_OPTION_CONFIG];
    if (!config.isString()) return game.options[GWMultiplayer::LOBBY_OPTION_FIRST_PLAYER].asInt() == 1 ? COP_SIDE : ZOMBIE_SIDE;
    const std::string_view text = config.stringView();
    std::vector<unsigned char> bytes(static_cast<size_t>(base64::GetByteLengthDecoded(static_cast<int>(text.size()))));
    const int length = base64::decode(text.data(), text.data() + text.size(), bytes.data());
    PacketReader reader(bytes.data(), length);
    reader.ReadByte();  // the creator's theme
    return reader.ReadByte();
}

// Whom the player's waiting game challenges: the game's challenger option; nothing for a game that
// has none (one open to anyone). The challenger option of the player's own challenge names the player
// himself: taken as it stands, the slot would say he is "Challenging" himself, so the first other
// player already seated (a challenge seats its players when it is made) is named instead.
std::optional<std::string> challengedPlayer(const GWMultiplayerGame& game) {
    const std::optional<std::string> challenger = game.challengerGWUserId();
    if (!challenger) return std::nullopt;
    if (challenger != game.getGWUserIdWithPlayerNumber(game.player)) return challenger;
    for (unsigned n = 0; n < game.playerGWUserIds.size(); ++n)
        if (n != game.player)
            if (auto id = game.getGWUserIdWithPlayerNumber(n)) return id;
    return std::nullopt;
}

}  // namespace

std::string GetOpponentName(const std::string& userId) {
    auto it = Names.find(userId);
    if (it != Names.end()) return it->second;
    // One lookup a player at a time: the lobby asks every frame, and a lookup a frame against a server
    // that does not answer would keep thousands of requests, and their connections, open until the
    // process has no file handles left (and can no longer write its saved game). So a lookup under way
    // is waited for, and its failure is heard (in place of an empty delegate) to allow the next.
    if (_notify && GWUserService::sharedInstance() && NameLookups.insert(userId).second) {
        Ref<MPNotification::NameKey> key = make<MPNotification::NameKey>(userId);
        GWUserService::getUser(userId, GWDelegate(_notify.get(), &MPNotification::GetGWUserData, key.get()),
                               GWDelegate(_notify.get(), &MPNotification::GetGWUserDataFailed, key.get()));
    }
    return "???";
}

std::string BuiltTitleForSlot(const GWMultiplayerGame* game) {
    if (!game) return "";
    if (game->gameId == 0) {
        switch (game->clientGameSlotState) {
        case GWMultiplayerGame::kCreate: return "Creating Game";
        case GWMultiplayerGame::kFind: return "Finding Game";
        case GWMultiplayerGame::kCancel: return "Canceling Game";
        case GWMultiplayerGame::kClose: return "Closing Game";
        default: return "";
        }
    }
    switch (game->state) {
    case GWMultiplayerGame::kPlaying:
        return std::string(game->isItMyTurn() ? "Your Turn, " : "Opponent Turn, ") +
               GetTimeRemainingForTurn(static_cast<int>(game->turnTime), static_cast<int>(game->elapsedTime));
    case GWMultiplayerGame::kFinished:
        switch (game->getRankWithPlayerNumber(game->player)) {
        case 1: return "Game Over: Victory!";
        case 2: return "Game Over: Draw";
        default: return "Game Over: Defeat";
        }
    case GWMultiplayerGame::kWaiting:
        if (game->hasBeenChallenged()) return "You've Been Challenged!";
        if (auto challenged = challengedPlayer(*game)) return "Challenging " + GetOpponentName(*challenged) + "..";
        return "Waiting For Players";
    default:
        return "";
    }
}

std::string BuildVsForSlot(const GWMultiplayerGame* game) {
    if (!game || game->gameId == 0) return "";
    if (game->state != GWMultiplayerGame::kPlaying && game->state != GWMultiplayerGame::kFinished &&
        game->playerChallengeState != 1)
        return "";
    auto name = [&](unsigned player) {
        auto id = game->getGWUserIdWithPlayerNumber(player);
        return id ? GetOpponentName(*id) : std::string();
    };
    return name(0) + " vs " + name(1);
}

void OpenSheetForSlot(GWMultiplayerGame* game) {
    if (!game) return;
    SelectedGame = Ref<GWMultiplayerGame>(game);
    if (!game->isActive()) popupMPPrompt();
    else if (game->hasBeenChallenged()) popupChallengePrompt();
    else if (game->state == GWMultiplayerGame::kWaiting) popupCancelGamePrompt();
    else if (game->isFinished()) popupCloseGamePrompt();
    else if (game->isStarted() && !game->isTurnPlayerOutOfTime() && !game->isItMyTurn()) popupExpiredGamePrompt();
    else if (game->isStarted() && game->state == GWMultiplayerGame::kPlaying) popupPlayGamePrompt();
    else SelectedGame.reset();
}

void popupMPPrompt() { lobbyActionsShowSheet(2000, "", "", "", {"Create Game", "Find Game", "Challenge"}); }
void popupChallengePrompt() { lobbyActionsShowSheet(3000, "", "", "", {"Accept Challenge", "Reject Challenge"}); }
void popupExpiredGamePrompt() {
    lobbyActionsShowSheet(4000,
              "The current game has expired on the opponent's turn, you may declare victory now, or continue to wait "
              "for your opponent to complete their turn.",
              "Cancel", "", {"Declare Victory", "Enter Game"});
}
void popupCloseGamePrompt() { lobbyActionsShowSheet(5000, "", "Cancel", "Close Game", {"View Game"}); }
void popupCancelGamePrompt() { lobbyActionsShowSheet(6000, "", "Cancel", "", {"Cancel Game"}); }
void popupPlayGamePrompt() { lobbyActionsShowSheet(7000, "", "Cancel", "", {"Play Game"}); }

void AnswerLobbySheet(int tag, int index) {
    Ref<GWMultiplayerGame> game = SelectedGame;
    removeBlocker();
    if (!game) return;
    switch (tag) {
    case 2000:
        if (index == 0) MPStep = 1;  // side selection; SelectedGame stays
        if (index == 1) {
            game->findGame(kGameDefinition, Value::dict());
            SelectedGame.reset();
            UnlockAchievement("550502");
        }
        // "Challenge": the friend picked comes back through PickerFinishedWithSelectedUser, and the
        // challenge is made on this empty slot.
        if (index == 2) GWFriendPickerController::launchPickerWithDelegate(_notify.get(), "Challenge a Friend");
        break;
    case 3000:
        if (game->hasBeenChallenged()) {
            if (index == 0) game->sendChallengeResponseWithAccept(true);
            if (index == 1) game->cancelGame();
        }
        SelectedGame.reset();
        break;
    case 4000:
        if (index == 0) {
            // The finish goes first: the server takes a close of a game in play as a forfeit, so the
            // slot is closed once the game has finished (OnlineGameFinished).
            GWMultiplayerService::enterGame(game.get());
            GWMultiplayerService::finishGameWithPlayerRanks(victoryRanks(*game));
            DeclaredVictories.push_back(game);
            SelectedGame.reset();
            SubmitVictoryScore();
        } else if (index == 1) {
            computerOpponent.AIColor = ONLINE_GAME;
            IsMpGame = true;
            myGame = game;
            Game::LoadThemeContent(true);
            State = BOARD_SCREEN;
            TouchController::getInstance()->ClearTouches();
            GUIframe = 0;
            GWMultiplayerService::stopViewingGames();
            GWMultiplayerService::enterGame(game.get());
            SelectedGame.reset();
        }
        break;
    case 5000:
        if (index == 0) {
            GWMultiplayerService::enterGame(game.get());
            game->closeGame();
            GWMultiplayerService::finishGameWithPlayerRanks(victoryRanks(*game));
            if (game->getRankWithPlayerNumber(game->player) == 1) SubmitVictoryScore();
        } else if (index == 1) {
            EnterOnlineGame(game.get(), true);
        }
        break;
    case 6000:
        if (index == 0) game->cancelGame();
        SelectedGame.reset();
        break;
    case 7000:
        if (index == 0) EnterOnlineGame(game.get(), false);
        break;
    default:
        break;
    }
}

void CreateOnlineGame(int side) {
    if (!SelectedGame) return;
    const unsigned char config[2] = {static_cast<unsigned char>(selectedTheme), static_cast<unsigned char>(side)};
    std::string text(static_cast<size_t>(base64::GetByteLengthEncoded(sizeof config)), '\0');
    unsigned char* out = reinterpret_cast<unsigned char*>(text.data());
    text.resize(static_cast<size_t>(base64::encode(config, config + sizeof config, out) - out));
    Value options = Value::dict({{GWMultiplayer::LOBBY_OPTION_CONFIG, text},
                                 {GWMultiplayer::LOBBY_OPTION_TURN_TIME, 86400}});
    if (side == COP_SIDE) options.set(GWMultiplayer::LOBBY_OPTION_FIRST_PLAYER, 1);
    const bool challenge = challengeSelected != nullptr;
    if (challenge) options.set(GWMultiplayer::LOBBY_OPTION_CHALLENGE_GW_IDS, Value::array({Value(challengeSelected->userId())}));
    SelectedGame->createGame(kGameDefinition, options);
    if (challenge) UnlockAchievement("550532");
    challengeSelected.reset();
    SelectedGame.reset();
}

void EnterOnlineGame(GWMultiplayerGame* game, bool view) {
    if (!game) return;
    myOriginalSide = creatorSide(*game);
    computerOpponent.AIColor = ONLINE_GAME;
    IsMpGame = true;
    gameState.turn = 0;
    myGame = Ref<GWMultiplayerGame>(game);
    Game::LoadThemeContent(true);
    if (view && game->state == GWMultiplayerGame::kFinished) gameOver = true;
    if (game->moveCount == 0) preprocess = true;
    State = BOARD_SCREEN;
    TouchController::getInstance()->ClearTouches();
    GUIframe = 0;
    GWMultiplayerService::stopViewingGames();
    GWMultiplayerService::enterGame(game);
    SelectedGame.reset();
    removeBlocker();
}

void OnlineGameFinished(GWMultiplayerGame* game) {
    auto it = std::find_if(DeclaredVictories.begin(), DeclaredVictories.end(),
                           [&](const Ref<GWMultiplayerGame>& g) { return g.get() == game; });
    if (it == DeclaredVictories.end()) return;
    DeclaredVictories.erase(it);
    if (game->isFinished()) game->closeGame();
}

}  // namespace gw
