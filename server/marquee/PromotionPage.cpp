/*
 * Builds the HTML of the promotion from one table of games: a service's page with a card for each
 * game, and a page for a single game. The list goes out as one JSON text that is both the data
 * shown and the message signed, and the page makes its cards only after the core in the parent
 * frame has had that text validated. A tap on a card leads to the address from gamePagePath(),
 * which the server answers with gamePage(). Both pages share the style sheet and the pictures,
 * which are looked up by a game's art key.
 */
#include "server/marquee/PromotionPage.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/TextCodec.h"

namespace gw {

// Turns text into a JavaScript string literal, quotes included, to stand in an inline script. JSON
// does the quoting; then each "</" becomes "<\/", which a script reads as the same two characters
// but the HTML parser does not take for the start of a closing tag. For example a"b</c comes out
// as "a\"b<\/c".
std::string scriptString(const std::string& text) {
    // The replace handler puts U+FFFD where the bytes are not valid UTF-8, while the default one
    // would throw. Escaping to ASCII is off, so other characters stay as UTF-8 and the page has to
    // declare that charset.
    const std::string json = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out;
    for (size_t i = 0; i < json.size(); ++i) {
        // JSON output leaves a slash unescaped, so a "</" of the text is still there to be found;
        // the length test keeps the look-ahead inside the string.
        if (json[i] == '<' && i + 1 < json.size() && json[i + 1] == '/') {
            out += "<\\/";
            // Steps over the slash, which has just been written with its backslash.
            ++i;
        } else {
            out += json[i];
        }
    }
    return out;
}

namespace {

// The loopback Gameweave world's games, the running game first: name, what it is, price, picture, and
// where a tap on its card opens its page: in the promotion's own view, or (a game sold in the store)
// in the system's browser, which the page asks for through the command bridge.
struct PromotedGame {
    const char* name;
    const char* brief;
    // Shown as plain text; the list page puts "Playing" in its place on the first card.
    const char* price;
    // The game's key: it finds the entry in promotedGame(), selects the picture and forms the
    // page's path. It must be unique and made of lower-case letters, since the server's game route
    // answers 404 to other names.
    const char* art;
    // Becomes "opens" in the JSON, as "browser" or "view", which openGame() in the page reads.
    bool opensInBrowser;
};
// The page gives index 0 the "current" look whatever game stands there, and lays out the others in
// this order, three cards to a row. A new entry needs a picture under the same art key in
// kPictures; without one its card shows an empty picture.
constexpr PromotedGame kGames[] = {
    {"Brainloaf", "Zombies against cops on a tafl board.", "Free", "brainloaf", false},
    {"Mudslide Rally", "Rally racing through rain and mud.", "$0.99", "mudslide", true},
    {"Lantern Keep", "A lighthouse puzzle of mirrors and beams.", "$1.99", "lantern", true},
    {"Orbit Gardens", "Grow a garden on a tiny planet.", "Free", "orbit", false},
    {"Pocket Galleon", "Sail, trade and duel on a pocket sea.", "$2.99", "galleon", true},
    {"Word Ferret", "A word hunt against the clock.", "Free", "ferret", false},
};

// Searches the table by art key. The result points into kGames, so it stays valid for the whole
// run and must not be freed; an unknown key gives null, which gamePage() turns into an empty
// result.
const PromotedGame* promotedGame(const std::string& art) {
    // The key is a std::string, so == compares characters and not the addresses of the table's
    // literals.
    for (const PromotedGame& g : kGames)
        if (art == g.art) return &g;
    return nullptr;
}

// Each game's picture, 64 × 64, drawn in the page.
constexpr const char* kPictures = R"JS({
 brainloaf: '<rect x="4" y="4" width="56" height="56" rx="4" fill="#4a3a2a"/><rect x="8" y="8" width="48" height="48" fill="#d8cfb8"/>'
  + '<path d="M17.6 8v48M27.2 8v48M36.8 8v48M46.4 8v48M8 17.6h48M8 27.2h48M8 36.8h48M8 46.4h48" stroke="#a89c80" stroke-width="1"/>'
  + '<rect x="8" y="8" width="9.6" height="9.6" fill="#b8322a"/><rect x="46.4" y="8" width="9.6" height="9.6" fill="#b8322a"/>'
  + '<rect x="8" y="46.4" width="9.6" height="9.6" fill="#b8322a"/><rect x="46.4" y="46.4" width="9.6" height="9.6" fill="#b8322a"/>'
  + '<rect x="27.2" y="27.2" width="9.6" height="9.6" fill="#24407a"/><path d="M32 28.6l1.6 3.4 3.4.3-2.6 2.2.8 3.4-3.2-1.8-3.2 1.8.8-3.4-2.6-2.2 3.4-.3z" fill="#f0c838"/>'
  + '<circle cx="22.4" cy="22.4" r="3.6" fill="#7cc35a"/><circle cx="41.6" cy="41.6" r="3.6" fill="#3a64b8"/>',
 mudslide: '<rect width="64" height="64" rx="8" fill="#6a8fb8"/><path d="M0 40q16-12 32-4t32-6v34H0z" fill="#6b4a2a"/>'
  + '<rect x="18" y="30" width="28" height="9" rx="3" fill="#d23c2c"/><rect x="24" y="25" width="14" height="7" rx="2" fill="#d23c2c"/>'
  + '<circle cx="24" cy="41" r="4" fill="#222"/><circle cx="40" cy="41" r="4" fill="#222"/>',
 lantern: '<rect width="64" height="64" rx="8" fill="#1c2a4a"/><path d="M36 16L62 8v20z" fill="#f6e27a" opacity=".7"/>'
  + '<path d="M26 56l4-38h8l4 38z" fill="#eee"/><path d="M28 44h12l.8 6H27.2zM29.4 30h9.2l.7 6H28.7z" fill="#c8302a"/>'
  + '<rect x="29" y="12" width="10" height="7" fill="#f6e27a"/><path d="M28 12l6-5 6 5z" fill="#c8302a"/>',
 orbit: '<rect width="64" height="64" rx="8" fill="#221a40"/><circle cx="32" cy="38" r="18" fill="#4aa84a"/>'
  + '<path d="M32 20v-8" stroke="#3a7a2a" stroke-width="2"/><circle cx="32" cy="10" r="5" fill="#f08ab0"/><circle cx="32" cy="10" r="2" fill="#f6e27a"/>'
  + '<circle cx="12" cy="14" r="1.5" fill="#fff"/><circle cx="52" cy="20" r="1.2" fill="#fff"/>',
 galleon: '<rect width="64" height="64" rx="8" fill="#7ab8e0"/><path d="M0 48q8-4 16 0t16 0 16 0 16 0v16H0z" fill="#2a5a9a"/>'
  + '<path d="M14 40h36l-5 9H19z" fill="#7a4a22"/><path d="M31 12v28" stroke="#5a3a1a" stroke-width="2"/>'
  + '<path d="M33 14q12 8 0 22zM29 16q-11 8 0 19z" fill="#f6f0dc"/>',
 ferret: '<rect width="64" height="64" rx="8" fill="#e8d6a8"/>'
  + '<g font-family="DejaVu Sans,sans-serif" font-weight="bold" font-size="13" text-anchor="middle" fill="#3a2a1a">'
  + '<rect x="6" y="8" width="24" height="22" rx="3" fill="#fff"/><text x="18" y="24">W</text>'
  + '<rect x="34" y="8" width="24" height="22" rx="3" fill="#fff"/><text x="46" y="24">O</text>'
  + '<rect x="6" y="34" width="24" height="22" rx="3" fill="#fff"/><text x="18" y="50">R</text>'
  + '<rect x="34" y="34" width="24" height="22" rx="3" fill="#f0c838"/><text x="46" y="50">D</text></g>'
})JS";

// Brainloaf's look: the night sky over the graveyard, purple tiles rimmed in gold, white lettering
// with a dark outline, the yellow back arrow.
constexpr const char* kStyle = R"CSS(
html,body{margin:0;height:100%;}
body{background:linear-gradient(#0c0b1a,#231d3d 70%,#1a2a1a);color:#fff;
 font:bold 13px "DejaVu Sans",sans-serif;overflow-x:hidden;overflow-y:auto;}
.top{display:flex;align-items:center;padding:8px 10px 4px 10px;}
h1{flex:1;margin:0;font-size:21px;letter-spacing:.5px;color:#fff;
 text-shadow:-2px 0 #1a1230,2px 0 #1a1230,0 -2px #1a1230,0 2px #1a1230,0 3px 3px #000;}
.sub{margin:0 12px 6px 12px;font-weight:normal;color:#d8d0f0;}
#dismiss_button{display:flex;align-items:center;gap:6px;padding:6px 14px 6px 8px;border-radius:12px;
 border:2px solid #c9a94a;background:linear-gradient(#6b5a9e,#3e3170);color:#fff;font:bold 14px "DejaVu Sans",sans-serif;
 box-shadow:0 2px 4px #000;cursor:pointer;}
#dismiss_button svg{width:26px;height:20px;}
.games{display:grid;grid-template-columns:repeat(3,1fr);gap:8px;padding:4px 10px 12px 10px;}
.game{display:flex;gap:8px;align-items:center;padding:7px;border-radius:12px;border:2px solid #c9a94a;
 background:linear-gradient(#5c4c8e,#352a60);box-shadow:0 2px 5px #000;min-width:0;cursor:pointer;}
.game:active,.game.opening{transform:translateY(2px);box-shadow:0 0 2px #000;filter:brightness(1.3);}
.game.current{border-color:#f0d060;background:linear-gradient(#4c8a3a,#2a5a22);}
.game svg{flex:none;width:52px;height:52px;border-radius:8px;}
.game .name{font-size:13px;line-height:15px;
 text-shadow:-1px 0 #1a1230,1px 0 #1a1230,0 -1px #1a1230,0 1px #1a1230;}
.game .brief{font-weight:normal;font-size:10px;color:#e8e0ff;margin-top:2px;}
.game .price{display:inline-block;white-space:nowrap;margin-top:3px;padding:0 6px;border-radius:6px;background:#f0c838;color:#2a1a00;font-size:10px;}
#notice{margin:0 12px 6px 12px;font-weight:normal;color:#f6d23a;}
#notice:empty{display:none;}
.back{padding:6px 12px;border-radius:12px;border:2px solid #c9a94a;background:linear-gradient(#6b5a9e,#3e3170);color:#fff;
 font:bold 14px "DejaVu Sans",sans-serif;box-shadow:0 2px 4px #000;cursor:pointer;margin-right:8px;}
.page{display:flex;gap:14px;align-items:flex-start;padding:6px 14px;}
.page svg{flex:none;width:96px;height:96px;border-radius:12px;box-shadow:0 2px 5px #000;}
.page .brief{font-weight:normal;font-size:13px;color:#e8e0ff;margin:0 0 6px 0;}
.page .price{display:inline-block;padding:1px 8px;border-radius:6px;background:#f0c838;color:#2a1a00;font-size:12px;}
)CSS";

// A path other than the two named ones comes back unchanged, so the title can be text taken from
// the request; promotionPage() escapes it before use.
std::string serviceTitle(const std::string& path) {
    if (path == "charts") return "Top Charts";
    if (path == "community") return "Community Picks";
    return path;
}

}  // namespace

const std::string& promotionGamesJson() {
    // A function-local static is initialised once even when several server threads arrive
    // together, and the reference stays good until the program ends.
    static const std::string text = [] {
        nlohmann::json games = nlohmann::json::array();
        // Each entry is a list of pairs that begin with a string, which nlohmann::json reads as an
        // object rather than as nested arrays.
        for (const PromotedGame& g : kGames)
            games.push_back({{"name", g.name}, {"brief", g.brief}, {"price", g.price}, {"art", g.art},
                             {"page", gamePagePath(g.art)}, {"opens", g.opensInBrowser ? "browser" : "view"}});
        // Gives compact text with the keys in sorted order, "art" first. A change to any game
        // changes this text and with it the signature.
        return games.dump();
    }();
    return text;
}

// The page works only in a frame whose parent carries marquee.core, which its script uses at once.
// It dispatches /messages/validate with the games and their signature; the answer counts as a yes
// when it is the boolean true or the string "true", and show() then makes the cards. After any
// other answer the list stays empty and the notice tells why. The sign function is called once,
// during this call, and is not kept.
std::string promotionPage(const std::string& servicePath, const std::function<std::string(const std::string&)>& sign) {
    // This text stays text in the page: it is embedded as a string literal, sent as the message
    // and parsed only after a yes. Were it embedded as an object and written out again, its
    // spacing could differ and the signature would no longer match.
    const std::string& games = promotionGamesJson();
    const std::string title = TextCodec::htmlEscape(serviceTitle(servicePath));
    // The "opening" class makes openGame() ignore further taps until the client answers. If no
    // browser opens, the frame goes to the game's page with a query, for example
    // /games/mudslide/?browser=none, which reaches gamePage() as noBrowser. The pageshow handler
    // clears the class because a page restored from history can come back with its old state. The
    // serviceReady test keeps a return to the list from reporting the service as loaded a second
    // time.
    return "<html><head><meta charset='utf-8'><meta name='viewport' content='width=device-width'><title>" + title +
           "</title><style>" + kStyle + "</style></head><body data-service='" + TextCodec::htmlEscape(servicePath) +
           "' data-verified=''><div class='top'><h1 id='title'>" + title +
           "</h1><button id='dismiss_button'><svg viewBox='0 0 26 20'><path d='M1 10L11 1v5h13v8H11v5z' fill='#f6d23a' "
           "stroke='#3a2a00' stroke-width='1.5' stroke-linejoin='round'/></svg>Back To Game</button></div>"
           "<p class='sub'>More games on Gameweave, picked for Brainloaf players.</p><p id='notice'></p>"
           "<div class='games' id='games'></div><script>"
           "var core = parent.marquee.core;"
           "var pictures = " + std::string(kPictures) + ";"
           "var games = " + scriptString(games) + ";"
           "function show(list) {"
           " var box = document.getElementById('games');"
           " list.forEach(function (g, i) {"
           "  var card = document.createElement('div'); card.className = 'game' + (i === 0 ? ' current' : '');"
           "  var art = document.createElementNS('http://www.w3.org/2000/svg', 'svg');"
           "  art.setAttribute('viewBox', '0 0 64 64'); art.innerHTML = pictures[g.art] || '';"
           "  var text = document.createElement('div'); text.style.minWidth = '0';"
           "  var name = document.createElement('div'); name.className = 'name'; name.textContent = g.name;"
           "  var brief = document.createElement('div'); brief.className = 'brief'; brief.textContent = g.brief;"
           "  var price = document.createElement('span'); price.className = 'price';"
           "  price.textContent = i === 0 ? 'Playing' : g.price;"
           "  text.appendChild(name); text.appendChild(brief); text.appendChild(price);"
           "  card.appendChild(art); card.appendChild(text); box.appendChild(card);"
           "  card.onclick = function () { openGame(g, card); };"
           " });"
           "}"
           // A tap opens the game's page: here, or in the system's browser when the game asks for it
           // and the client manages to start one; otherwise here after all, saying so.
           "function openGame(g, card) {"
           " if (card.classList.contains('opening')) return;"
           " var notice = document.getElementById('notice');"
           " card.classList.add('opening');"
           " if (g.opens !== 'browser') { location.href = g.page; return; }"
           " notice.textContent = 'Opening ' + g.name + ' in your browser\u2026';"
           " core.dispatch('/device/uris/open', {uri: location.origin + g.page}, function (opened) {"
           "  card.classList.remove('opening');"
           "  if (opened === true || opened === 'true') notice.textContent = g.name + ' is open in your browser.';"
           "  else location.href = g.page + '?browser=none';"
           " });"
           "}"
           "core.dispatch('/messages/validate', {message: games, hash: " + scriptString(sign(games)) + "}, function (result) {"
           " var verified = result === true || result === 'true';"
           " document.body.dataset.verified = verified ? 'true' : 'false';"
           " if (verified) show(JSON.parse(games));"
           " else document.getElementById('notice').textContent = 'This promotion could not be checked, so it is not shown.';"
           "});"
           "document.getElementById('dismiss_button').onclick = function () { core.dispatch('/services/dismiss', {}); };"
           // Back from a game's page the service has long been loaded: the client listens no more.
           "window.addEventListener('pageshow', function () {"
           " document.querySelectorAll('.game.opening').forEach(function (c) { c.classList.remove('opening'); });"
           "});"
           "if (!core.serviceReady) core.serviceLoaded();"
           "</script></body></html>";
}

// Has to match the server's "/games/:game/" route, closing slash included: "orbit" gives
// "/games/orbit/". The list page appends "?browser=none" to it, so it must carry no query of its
// own.
std::string gamePagePath(const std::string& art) { return "/games/" + art + "/"; }

// The page also works without the core. Its script looks for the core inside a try, because
// reading from a parent of another origin throws, and it compares parent with window because a
// top-level page is its own parent. The two buttons appear only when a core is found; "All Games"
// goes back in history, which fires the list's pageshow. noBrowser only fills the notice, which
// the style sheet hides when it is empty.
std::optional<std::string> gamePage(const std::string& art, bool noBrowser) {
    const PromotedGame* g = promotedGame(art);
    // An unknown key ends here, before any HTML is built; the server answers it with 404.
    if (!g) return std::nullopt;
    const std::string name = TextCodec::htmlEscape(g->name);
    // The art key is written in two ways because its two places quote differently: escaped as HTML
    // in the body's attribute, and through scriptString() as the index into the pictures.
    return "<html><head><meta charset='utf-8'><meta name='viewport' content='width=device-width'><title>" + name +
           "</title><style>" + kStyle + "</style></head><body data-game='" + TextCodec::htmlEscape(g->art) +
           "'><div class='top'><h1>" + name +
           "</h1><span id='controls' style='display:none'><button class='back' id='games_button'>All Games</button>"
           "<button id='dismiss_button'>Back To Game</button></span></div><div class='page'><svg id='art' viewBox='0 0 64 64'>"
           "</svg><div><div class='brief'>" + TextCodec::htmlEscape(g->brief) +
           "</div><span class='price'>" + TextCodec::htmlEscape(g->price) +
           "</span><p class='brief'>A game of the Gameweave network: play it with your Brainloaf friends, compare "
           "scores and send challenges.</p><p id='notice' style='margin:8px 0'>" +
           (noBrowser ? "No browser could be opened, so the page is shown here." : "") +
           "</p></div></div><script>"
           "var pictures = " + std::string(kPictures) + ";"
           "document.getElementById('art').innerHTML = pictures[" + scriptString(g->art) + "] || '';"
           // Shown in the promotion, the page leads back to the list and to the game; in a browser it
           // is a page like any other.
           "var core = null;"
           "try { core = parent !== window && parent.marquee ? parent.marquee.core : null; } catch (e) {}"
           "if (core) {"
           " document.getElementById('controls').style.display = 'flex';"
           " document.getElementById('games_button').onclick = function () { history.back(); };"
           " document.getElementById('dismiss_button').onclick = function () { core.dispatch('/services/dismiss', {}); };"
           "}"
           "</script></body></html>";
}

}  // namespace gw
