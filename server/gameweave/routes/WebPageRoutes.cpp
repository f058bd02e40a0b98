// The HTML pages the dashboard shows in its web views. Every page defines setOrientation(name), which
// the dashboard calls when it turns (the body's class becomes "landscape" or "portrait"; the first
// request says it with "landscape=1|0"), and the script object GW through which the page talks to the
// dashboard:
// - GW.notify(action, options) navigates to "gameweave://action/<action>?key=value&...", one address
//   every 30 ms so that the dashboard sees each (blanks travel as "%20"; "&" and "=" never appear in
//   values);
// - GW.navigateToUrl(url, {title}) announces "startLoading", then goes to the page;
// - GW.goBack() returns to the previous page; GW.tappedBarButton() runs the page's bar-button handler;
//   GW.flags.globalBarButton names a bar button every level keeps;
// - a page announces "domLoaded" (its title and bar button) each time it is shown, also from the
//   back-forward cache.
// The pages opened on their own (help, questions) want the player's signature; the pages of a web
// stack are the same for everyone and are served plain, signed or not (going back fetches a page
// again, and a signed address is good for one request only).

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "server/gameweave/PngWriter.h"
#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerDatabase.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/SocialRecords.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

const char* const kOrientationScript = R"JS(
function setOrientation(name) { document.body.className = name; }
)JS";

const char* const kBridgeScript = R"JS(
var GW = (function () {
  var queue = [], sending = false;
  function value(v) { return String(v).replace(/&/g, ' and ').replace(/=/g, '-').replace(/ /g, '%20'); }
  function pump() {
    if (sending || queue.length === 0) return;
    sending = true;
    window.location.href = queue.shift();
    setTimeout(function () { sending = false; pump(); }, 30);
  }
  function send(address) { queue.push(address); pump(); }
  function query(options) {
    var pieces = [];
    for (var key in options) {
      if (options.hasOwnProperty(key) && options[key] !== undefined && options[key] !== '') pieces.push(key + '=' + value(options[key]));
    }
    return pieces.length ? '?' + pieces.join('&') : '';
  }
  var gw = {
    flags: { globalBarButton: '' },
    page: {},
    onBarButton: null,
    notify: function (action, options) { send('gameweave://action/' + action + query(options || {})); },
    pushController: function (name, options) { send('gameweave://controller/' + name + query(options || {})); },
    navigateToUrl: function (url, options) {
      gw.notify('startLoading', { title: (options && options.title) || '' });
      send(url);
    },
    goBack: function () { history.back(); },
    tappedBarButton: function () { if (gw.onBarButton) gw.onBarButton(); }
  };
  window.addEventListener('pageshow', function () { gw.notify('domLoaded', gw.page); });
  return gw;
})();
)JS";

const char* const kStyle = R"CSS(
body { margin: 0; padding: 12px; font-family: "DejaVu Sans", sans-serif; font-size: 14px; color: #1d2b1d; background: #e9efe9; }
body.landscape { padding: 8px 16px; }
h1 { font-size: 18px; margin: 0 0 8px 0; color: #2e6b2e; }
p { margin: 0 0 10px 0; line-height: 1.35; }
a.row { display: block; padding: 9px 10px; margin: 0 0 6px 0; background: #fff; border: 1px solid #b9c9b9;
        border-radius: 6px; color: #1d2b1d; text-decoration: none; }
)CSS";

// A whole page: `title`, the body's HTML and, for a page of a web stack, the bridge and the script
// that sets the page up.
std::string page(const ServerRequest& request, const std::string& title, const std::string& body,
                 const std::optional<std::string>& stackSetup = std::nullopt) {
    const std::string orientation = request.params.value("landscape") == "0" ? "portrait" : "landscape";
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, user-scalable=no\">"
           "<title>" + title + "</title><style>" + kStyle + "</style><script>" + kOrientationScript +
           (stackSetup ? kBridgeScript + *stackSetup : std::string()) + "</script></head><body class=\"" + orientation + "\">" + body + "</body></html>";
}

ServerReply html(std::string body) {
    ServerReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = std::move(body);
    // A page comes whole and its view keeps no connection open (one the view keeps idle would hold
    // the server's worker until the keep-alive time runs out when the server stops).
    reply.headers.emplace("Connection", "close");
    return reply;
}

// The help page: dashboard links by "gameweave:" actions, and the questions page behind the sign-in
// redirect (the dashboard signs that address before loading it).
ServerReply help(ServerRequest& request) {
    return html(page(request, "Help",
                     "<h1>Gameweave help</h1>"
                     "<p>Gameweave keeps your scores, achievements and friends for every game you play.</p>"
                     "<a class=\"row\" id=\"settings\" href=\"gameweave:push?UserSettings\">Your settings</a>"
                     "<a class=\"row\" id=\"game\" href=\"gameweave:ipurchase?1\">About this game</a>"
                     "<a class=\"row\" id=\"faq\" href=\"http://oauth-redirect.gameweave.local/web_views/faq\">Questions and answers</a>"
                     "<a class=\"row\" id=\"back\" href=\"gameweave:pop\">Back</a>"));
}

ServerReply faq(ServerRequest& request) {
    return html(page(request, "Questions",
                     "<h1>Questions and answers</h1>"
                     "<p><b>Do I need an account?</b> No: your device has one from the start. Add an e-mail "
                     "address in your settings to play on other devices.</p>"
                     "<p><b>Who sees my scores?</b> Everyone on the leaderboards; your friends see your "
                     "achievements too.</p>"));
}

// The welcome stack the dashboard may open once, over its tabs: a first page and two further levels
// reached inside the stack, a native page pushed by link, and a "Close" button that dismisses it.
ServerReply welcome(ServerRequest& request) {
    return html(page(request, "Welcome",
                     "<h1>Welcome to Gameweave</h1>"
                     "<p>Compare scores with your friends, unlock achievements and challenge other players.</p>"
                     "<a class=\"row\" id=\"tour\" href=\"#\" onclick=\"GW.navigateToUrl('dashboard_welcome/tour', {title: 'Tour'}); return false;\">Take the tour</a>"
                     "<a class=\"row\" id=\"help\" href=\"gameweave://controller/Help?topic=welcome\">Help</a>"
                     "<a class=\"row\" id=\"hello\" href=\"gameweave://action/alert?title=Hello&message=Have%20fun!\">Say hello</a>",
                     std::string("GW.page = { title: 'Welcome', barButton: 'Close' };\n"
                                 "GW.onBarButton = function () { GW.notify('dismissNavController'); };\n")));
}

// The further levels of the welcome stack: name, title, body and the picture that titles it (an
// address on this server, or none); each has a way back.
struct WelcomeLevel {
    const char* name;
    const char* title;
    const char* body;
    const char* titleImage;
};
constexpr WelcomeLevel kWelcomeLevels[] = {
    {"tour", "Tour",
     "<h1>The tour</h1>"
     "<p>The first tab shows this game: its leaderboards, achievements and challenges. "
     "My Weave holds your friends and messages; Games finds new ones.</p>"
     "<a class=\"row\" id=\"tips\" href=\"#\" onclick=\"GW.navigateToUrl('tips', {title: 'Tips'}); return false;\">Tips</a>",
     nullptr},
    {"tips", "Tips", "<h1>Tips</h1><p>Challenge a friend from the end of a game: the loser owes a rematch.</p>",
     "/web_views/images/tips_title.png"},
};

ServerReply welcomeLevel(ServerRequest& request) {
    const std::string name = request.capture("page");
    for (const WelcomeLevel& level : kWelcomeLevels) {
        if (name != level.name) continue;
        return html(page(request, level.title,
                         std::string(level.body) +
                             "<a class=\"row\" id=\"back\" href=\"#\" onclick=\"GW.notify('navPop'); return false;\">Back</a>",
                         "GW.page = { title: '" + std::string(level.title) + "'" +
                             (level.titleImage ? ", titleImage: '" + std::string(level.titleImage) + "'" : std::string()) +
                             " };\n"));
    }
    return ServerReply::error(404, "no such page");
}

// The picture that titles the tips page: a green plaque with a light rim and three stars.
ServerReply tipsTitleImage(ServerRequest&) {
    constexpr uint32_t kWidth = 120, kHeight = 30;
    static const std::string png = encodePng(kWidth, kHeight, [](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        const bool rim = x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2;
        if (rim) return {174, 242, 184, 255};
        for (uint32_t centre : {30u, 60u, 90u}) {
            const int dx = static_cast<int>(x) - static_cast<int>(centre), dy = static_cast<int>(y) - 15;
            if (std::abs(dx) + std::abs(dy) <= 7) return {244, 224, 120, 255};
        }
        const uint8_t shade = static_cast<uint8_t>(82 - y);
        return {35, shade, 60, 255};
    });
    ServerReply reply;
    reply.contentType = "image/png";
    reply.body = png;
    reply.headers.emplace("Connection", "close");
    return reply;
}

// Where the player found a game, in words, from the dashboard's placement tag ("announcementDetailBuy",
// "playedGameController_<discovery page>_<row>", ...); "" for a tag the page does not know, which is
// counted but never shown.
std::string placementInWords(ServerRequest& request, const std::string& placement) {
    if (placement == "announcementDetailBuy") return "Seen in an announcement";
    if (placement == "chatRoomChatMessageCell") return "Seen in a chat room";
    if (placement == "playedGameCell") return "Seen in a player's games";
    const std::string played = "playedGameController_";
    if (placement.rfind(played, 0) != 0) return "";
    const size_t rowAt = placement.rfind('_');
    const std::string discoveryPage = placement.substr(played.size(), rowAt - played.size());
    if (!discoveryPage.empty())
        if (auto row = request.state->database.queryRow(
                "SELECT target_title FROM discovery_items WHERE target_action = ? AND target_title != '' LIMIT 1", {discoveryPage}))
            return "Seen in " + ServerDatabase::textAt(*row, 0);
    return "Seen in Games";
}

// A game's description page: its name, price, short and long description, and where the dashboard
// opened it from (app_banner_placement, told in words when the page knows the tag). An unknown game
// gets a page that says so (404).
ServerReply applicationDescription(ServerRequest& request) {
    std::optional<int64_t> app = namedApplication(request, request.capture("application_id"));
    auto row = app ? request.state->database.queryRow(
                         "SELECT name, price, description_brief, description_extended FROM applications WHERE id = ?", {*app})
                   : std::nullopt;
    if (!row) {
        ServerReply missing = html(page(request, "Info", "<p id=\"missing\">This game is not in the catalogue.</p>"));
        missing.status = 404;
        return missing;
    }
    const std::string name = XmlReplyWriter::escape(ServerDatabase::textAt(*row, 0));
    std::string body = "<h1 id=\"name\">" + name + "</h1>";
    const std::string price = ServerDatabase::textAt(*row, 1);
    if (!price.empty()) body += "<p id=\"price\">" + XmlReplyWriter::escape(price) + "</p>";
    body += "<p id=\"brief\">" + XmlReplyWriter::escape(ServerDatabase::textAt(*row, 2)) + "</p>";
    body += "<p id=\"extended\">" + XmlReplyWriter::escape(ServerDatabase::textAt(*row, 3)) + "</p>";
    const std::string from = placementInWords(request, request.params.value("app_banner_placement"));
    if (!from.empty()) body += "<p id=\"placement\">" + XmlReplyWriter::escape(from) + "</p>";
    return html(page(request, name, body));
}

// An invitation the player received: who sent it, for which game, the sender's message, and "Ignore",
// a link through the sign-in redirect host (the dashboard signs it) to the page that ignores it. Seeing
// the page marks the invitation viewed. Another player's invitation, or an unknown one, is 404.
std::optional<ServerDatabase::Row> receivedInvite(ServerRequest& request, std::optional<long long>& id) {
    id = parseInteger(request.capture("invite_id"));
    if (!id) return std::nullopt;
    return request.state->database.queryRow(
        "SELECT i.sender_id, a.name, i.user_message, i.state FROM invites i "
        "JOIN invite_definitions d ON d.id = i.definition_id JOIN applications a ON a.id = d.application_id "
        "WHERE i.id = ? AND i.receiver_id = ?",
        {*id, request.userId});
}

ServerReply missingInvite(ServerRequest& request) {
    ServerReply missing = html(page(request, "Invitation", "<p id=\"missing\">This invitation is not yours or no longer exists.</p>"));
    missing.status = 404;
    return missing;
}

ServerReply invitation(ServerRequest& request) {
    std::optional<long long> id;
    auto row = receivedInvite(request, id);
    if (!row) return missingInvite(request);
    ServerDatabase& db = request.state->database;
    db.execute("UPDATE invites SET viewed = 1 WHERE id = ?", {*id});
    auto sender = db.queryRow("SELECT name FROM users WHERE id = ?", {ServerDatabase::integerAt(*row, 0)});
    const std::string game = XmlReplyWriter::escape(ServerDatabase::textAt(*row, 1));
    std::string body = "<h1 id=\"game\">" + game + "</h1><p id=\"sender\">" +
                       XmlReplyWriter::escape(sender ? ServerDatabase::textAt(*sender, 0) : std::string("Someone")) +
                       " invited you to play " + game + ".</p>";
    const std::string message = ServerDatabase::textAt(*row, 2);
    if (!message.empty()) body += "<p id=\"message\">&ldquo;" + XmlReplyWriter::escape(message) + "&rdquo;</p>";
    if (ServerDatabase::textAt(*row, 3) == "ignored") {
        body += "<p id=\"ignored\">You ignored this invitation.</p>";
    } else {
        body += "<a class=\"row\" id=\"ignore\" href=\"http://oauth-redirect.gameweave.local/client_webviews/invites/" +
                std::to_string(*id) + "/ignore\">Ignore</a>";
    }
    return html(page(request, "Invitation", body));
}

// Ignores the invitation, then tells the dashboard ("gameweave:ignoreInvite"), which leaves the page.
ServerReply ignoreInvitation(ServerRequest& request) {
    std::optional<long long> id;
    if (!receivedInvite(request, id)) return missingInvite(request);
    request.state->database.execute("UPDATE invites SET state = 'ignored', viewed = 1 WHERE id = ?", {*id});
    return html(page(request, "Invitation",
                     "<p id=\"ignored\">You ignored this invitation.</p>"
                     "<script>window.addEventListener('load', function () { setTimeout(function () { "
                     "window.location.href = 'gameweave:ignoreInvite'; }, 0); });</script>"));
}

// The approval question for the game named in the path, before the player has an account: its body's
// class is the layout it was made for ("ipad", "landscape" or "portrait", from the request's
// orientation), which the SDK checks to tell this page from an error page; its links answer the
// question ("gameweave:approve", "gameweave:decline").
ServerReply simpleIntro(ServerRequest& request) {
    const std::string game = XmlReplyWriter::escape(request.capture("application_name"));
    const std::string orientation = request.params.value("orientation");
    const std::string layout = orientation == "ipad"                 ? "ipad"
                               : request.params.value("landscape") == "0" ? "portrait"
                                                                          : "landscape";
    return html("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                "<meta name=\"viewport\" content=\"width=device-width, user-scalable=no\">"
                "<title>Approve GW</title><style>" + std::string(kStyle) +
                "a.row { text-align: center; font-weight: bold; } a#approve { background: #2e6b2e; color: #fff; }</style>"
                "<script>" + kOrientationScript + "</script></head><body class=\"" + layout + "\">"
                "<h1 id=\"title\">" + game + " is Gameweave Enabled!</h1>"
                "<p>Gameweave keeps your scores and achievements, finds your friends and lets you play online. "
                "Your game asks your permission to connect you.</p>"
                "<a class=\"row\" id=\"approve\" href=\"gameweave:approve\">Use Gameweave</a>"
                "<a class=\"row\" id=\"decline\" href=\"gameweave:decline\">No Thanks</a></body></html>");
}

// A page that says what it looked for is not there (404).
ServerReply missingPage(ServerRequest& request, const std::string& title, const std::string& text) {
    ServerReply missing = html(page(request, title, "<p id=\"missing\">" + text + "</p>"));
    missing.status = 404;
    return missing;
}

// A news item of the discovery pages: its title, subtitle and story (the item's secondary text).
ServerReply discoveryNewsItem(ServerRequest& request) {
    std::optional<long long> id = parseInteger(request.capture("id"));
    auto row = id ? request.state->database.queryRow(
                        "SELECT title, subtext, secondary_text FROM discovery_items WHERE id = ? AND kind = 'news_item'", {*id})
                  : std::nullopt;
    if (!row) return missingPage(request, "News", "This news item is no longer available.");
    const std::string title = XmlReplyWriter::escape(ServerDatabase::textAt(*row, 0));
    return html(page(request, title,
                     "<h1 id=\"title\">" + title + "</h1><p id=\"subtitle\">" + XmlReplyWriter::escape(ServerDatabase::textAt(*row, 1)) +
                         "</p><p id=\"story\">" + XmlReplyWriter::escape(ServerDatabase::textAt(*row, 2)) + "</p>"));
}

// The other games of the developer of "client_application_id", each a link to its description page.
ServerReply featuredAppsByDeveloper(ServerRequest& request) {
    std::optional<long long> app = parseInteger(request.params.value("client_application_id"));
    ServerDatabase& db = request.state->database;
    auto developer = app ? db.queryRow("SELECT developer_id FROM applications WHERE id = ?", {*app}) : std::nullopt;
    if (!developer) return missingPage(request, "Featured Games", "This game is not in the catalogue.");
    auto rows = db.query("SELECT id, name, description_brief FROM applications WHERE developer_id = ? AND id != ? ORDER BY name",
                         {ServerDatabase::integerAt(*developer, 0), *app});
    std::string body = "<h1>More from this developer</h1>";
    if (rows.empty()) body += "<p id=\"none\">This developer has no other games yet.</p>";
    for (const auto& row : rows) {
        const std::string id = std::to_string(ServerDatabase::integerAt(row, 0));
        body += "<a class=\"row game\" id=\"game" + id + "\" href=\"gameweave:ipurchase?" + id + "\"><b>" +
                XmlReplyWriter::escape(ServerDatabase::textAt(row, 1)) + "</b><br>" + XmlReplyWriter::escape(ServerDatabase::textAt(row, 2)) +
                "</a>";
    }
    return html(page(request, "Featured Games", body));
}

}  // namespace

void installWebPageRoutes(RouteRegistry& routes) {
    routes.get("help.iphone", RouteAuth::AccessToken, help);
    routes.get("web_views/faq", RouteAuth::AccessToken, faq);
    routes.get("game_discovery_news_items/:id.iphone", RouteAuth::AccessToken, discoveryNewsItem);
    routes.get("featured_apps_by_dev.iphone", RouteAuth::AccessToken, featuredAppsByDeveloper);
    routes.get("client_webviews/invites/:invite_id", RouteAuth::AccessToken, invitation);
    routes.get("client_webviews/invites/:invite_id/ignore", RouteAuth::AccessToken, ignoreInvitation);
    routes.get("client_applications/:application_id/application_descriptions.iphone", RouteAuth::AccessToken,
               applicationDescription);
    // The dashboard signs its first request, but the page is the same for everyone, and a web view
    // going back fetches it again as it was: a signed address is good for one request only.
    routes.get("web_views/dashboard_welcome", RouteAuth::None, welcome);
    routes.get("web_views/dashboard_welcome/:page", RouteAuth::None, welcomeLevel);
    // Asked before the player has an account: signed by the game alone.
    routes.get("web_views/simple_intro/:application_name", RouteAuth::ConsumerOrToken, simpleIntro);
    routes.get("web_views/images/tips_title.png", RouteAuth::None, tipsTitleImage);
}

}  // namespace gw::server
