#pragma once
// The promotion page the loopback Marquee server shows for a service ("charts", "community", ...): the
// games of the loopback Gameweave world as cards with their pictures (drawn in the page), drawn in
// Brainloaf's own look (a night sky, purple tiles with a gold rim, white lettering with a dark
// outline, the yellow back arrow), and a "Back To Game" button that dispatches "/services/dismiss".
//
// The page asks the client, through the command bridge, to check the list it carries
// ("/messages/validate" with the list's text and its signature) and shows the cards only when the
// client vouches for them; otherwise it says the promotion could not be checked. The body's data
// attributes tell what the page did: data-service (the service path) and data-verified ("true",
// "false", or "" while waiting). A tap on a card opens the game's page (see promotionGamesJson).

#include <functional>
#include <optional>
#include <string>

namespace gw {

// The page for `servicePath`; `sign` gives the signature the client checks a message with.
std::string promotionPage(const std::string& servicePath, const std::function<std::string(const std::string&)>& sign);

// `text` as a script string literal that is safe inside an HTML <script> element (the server's
// pages carry their data this way).
std::string scriptString(const std::string& text);

// The list of games the page carries, as the JSON text it signs: each game's name, "brief", "price",
// "art", "page" (the path of its page) and "opens" ("view": a tap on its card opens the page in the
// promotion's view; "browser": the page asks the client to open it in the system's browser through
// "/device/uris/open", and opens it in its view after all when the client answers no).
const std::string& promotionGamesJson();

// A game's own page, public (a browser shows it too): its picture, name, what it is and its price.
// Shown in the promotion's view it offers "All Games" (back to the list) and "Back To Game"
// ("/services/dismiss"). `noBrowser`: it says that no browser could be opened. Nothing for an
// unknown game.
std::optional<std::string> gamePage(const std::string& art, bool noBrowser);
// The path of a game's page: "/games/<art>/".
std::string gamePagePath(const std::string& art);

}  // namespace gw
