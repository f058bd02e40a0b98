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
// "false", or "" while waiting).

#include <functional>
#include <string>

namespace gw {

// The page for `servicePath`; `sign` gives the signature the client checks a message with.
std::string promotionPage(const std::string& servicePath, const std::function<std::string(const std::string&)>& sign);

// The list of games the page carries, as the JSON text it signs.
const std::string& promotionGamesJson();

}  // namespace gw
