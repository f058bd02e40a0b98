#pragma once
// The seven option tables of the multiplayer protocol, one for each place an option block appears.
// The service builds one set at start and hands it to the request encoder and the reply decoder.

#include "sdk/multiplayer/GWOptionSerializer.h"

namespace gw {

struct GWMPOptionTables {
    GWOptionSerializer createGame;        // a create action's options
    GWOptionSerializer findGame;          // a find action's options
    GWOptionSerializer findOrCreateGame;  // a find-or-create action's options
    GWOptionSerializer gameResponse;      // a game's options in the lobby reply
    GWOptionSerializer sendMoves;         // the push text of sendMoves
    GWOptionSerializer getMoves;          // what getMoves can take in its reply
    GWOptionSerializer login;             // the login's application version

    // Registers every table's options.
    GWMPOptionTables();
};

}  // namespace gw
