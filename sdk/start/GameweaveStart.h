#pragma once
// The one call a game makes to start the Gameweave SDK. It puts the SDK's own parts in place — the
// dashboard and its pages, the account screens, the Game Center bridge, the location tracker and the
// add-ons — and then starts the facade (Gameweave::initializeWithProductKey). The parts are put in
// place again at every start (each step is idempotent); everything after the start goes through
// Gameweave.h. Main thread only.

#include <string>

#include "platform/foundation/Object.h"
#include "sdk/gameweave/GWDelegatesContainer.h"
#include "sdk/gameweave/GameweaveSettings.h"

namespace gw {

struct GameweaveStartOptions {
    // Sign every request (the "debug-override-key" and "debug-override-secret" settings replace them).
    std::string productKey;
    std::string productSecret;
    // The game's name as the dashboard and the approval question show it.
    std::string displayName;
    // The settings dictionary (orientation, short name, push notifications, presentation window, ...).
    GameweaveSettingsDictionary settings;
    // The game's delegates (retained by the SDK; null: none).
    Ref<GWDelegatesContainer> delegates;
    // Start the turn-based multiplayer service with the SDK.
    bool multiplayer = true;
};

// Puts the SDK's parts in place (once a process) and starts the SDK with `options`. A second start
// while the SDK runs is refused (logged), as Gameweave::initializeWithProductKey refuses it.
void startGameweave(const GameweaveStartOptions& options);

}  // namespace gw
