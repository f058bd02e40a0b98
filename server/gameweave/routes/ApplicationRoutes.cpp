// The games of the network and the players' profiles:
//   GET apps.xml ("scope" people-of-interest: the games the player's friends play), GET
//   apps/<id>.xml (the game's "game_profile_page_info", or with "compared_user_id" its
//   "game_profile_page_comparison_info"), GET client_applications/<id>/users/<user>.xml (the
//   player's "client_application_user"), POST client_applications/<id>/users/review.xml
//   ("client_application_user[favorite]", "[review]", 1000 bytes at most), GET
//   client_application_users/fan_club, GET
//   client_applications/<id>/application_descriptions.xml;
//   GET profiles/<user>/ (in sections: the player with the gamerscore, the friends, the games played
//   with the statistics of the player and of "compared_to_user_id", and the linked credentials),
//   profiles/<user>/gamerscore,
//   profiles/<user>/list_games ("page", "per_page", "only_favorites"), profiles/viewed_own;
//   GET game_discovery_categories (the index) and game_discovery_categories/<name>.xml (a page),
//   both with "page" and "orientation" (ipad, landscape or portrait).

#include <functional>

#include "server/gameweave/BannerPictures.h"
#include "server/gameweave/DiscoveryPictures.h"
#include "server/gameweave/GameIcons.h"
#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/SocialRecords.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// Takes "page" as the request gives it, 1 when it is absent, and leaves fitting it to the total to
// PageInfo::of. Each paged reply below goes through here, so the game lists, the profile sections
// and the discovery pages read the same parameters.
PageInfo applicationRoutesPageOf(const ServerRequest& request, int64_t total) {
    return PageInfo::of(total, request.params.integer("page").value_or(1), requestedPerPage(request));
}

// One page of games as "played_game" elements with the statistics of `statsOf`.
ServerReply gamePage(ServerRequest& request, const std::vector<int64_t>& apps, const std::vector<int64_t>& statsOf) {
    // The total is the size of the whole list, not of the slice, so the header tells the client
    // how many games there are beyond this page.
    PageInfo info = applicationRoutesPageOf(request, static_cast<int64_t>(apps.size()));
    XmlReplyWriter xml;
    xml.open("resources");
    writePaginationHeader(xml, info);
    // Both bounds are needed: with 60 games, an offset of 50 and 25 per page, i runs from 50 to 59
    // and stops at the end of the list rather than at 74. An empty list writes the header alone.
    for (int64_t i = info.currentOffset; i < static_cast<int64_t>(apps.size()) && i < info.currentOffset + info.perPage; ++i)
        writePlayedGame(xml, request.state->database, request.state->pictures, request.userId, apps[i], statsOf);
    return ServerReply::xml(xml.finish());
}

// Ranks the games by how many of the players the requester follows have them, then hands the ids
// to gamePage, which cuts out the page. "people-of-interest" is the one scope answered; another
// value is a 422.
ServerReply friendsGames(ServerRequest& request) {
    if (request.params.value("scope") != "people-of-interest") return ServerReply::error(422, "unknown scope");
    // The join gives a row for each followed player and game, so COUNT(*) is the number of
    // followed players with that game. If two of them have game 7 and one has game 3, 7 comes
    // first; equal counts fall back to the lower id, which keeps the order the same from page to
    // page.
    std::vector<int64_t> apps = idsOf(request.state->database.query(
        "SELECT ap.application_id FROM follows f JOIN application_players ap ON ap.user_id = f.followed_id "
        "WHERE f.follower_id = ? GROUP BY ap.application_id ORDER BY COUNT(*) DESC, ap.application_id",
        {request.userId}));
    // The statistics are the requester's own, not those of the followed players who brought the
    // game into the list.
    return gamePage(request, apps, {request.userId});
}

// Lists the games of the player named in the path, who need not be the requester. Both players are
// resolved before the query, so an unknown one gives a 404 instead of an empty list.
ServerReply listGames(ServerRequest& request) {
    std::optional<int64_t> user = namedUser(request, request.capture("user_id"));
    if (!user) return ServerReply::error(404, "no such user");
    // The player named in the path comes first and the compared one, if any, second;
    // writePlayedGame receives the ids in this order.
    std::vector<int64_t> statsOf{*user};
    if (request.params.has("compared_to_user_id")) {
        std::optional<int64_t> compared = namedUser(request, request.params.value("compared_to_user_id"));
        if (!compared) return ServerReply::error(404, "no such user to compare with");
        // Comparing a player with themselves leaves a single entry, so the same statistics are not
        // asked for twice.
        if (*compared != *user) statsOf.push_back(*compared);
    }
    // The statement is put together from fixed pieces only, and the user id is bound as its one
    // parameter. The favorites filter has to be appended before ORDER BY, and application_id
    // settles equal times so that pages do not overlap.
    std::string sql = "SELECT application_id FROM application_players WHERE user_id = ?";
    if (request.params.boolean("only_favorites")) sql += " AND favorite != 0";
    sql += " ORDER BY last_played_at DESC, application_id";
    return gamePage(request, idsOf(request.state->database.query(sql, {*user})), statsOf);
}

// A section of the profile holding the requested page of `ids` under its pagination header (whose total
// the profile page counts), each written by `writeOne`.
void writeProfilePageSection(XmlReplyWriter& xml, ServerRequest& request, const std::string& title, const std::string& identifier,
                             const std::vector<int64_t>& ids, const std::function<void(int64_t)>& writeOne) {
    // The ids are the full list, not a page of it: the total in the header comes from their count,
    // and the loop below does the cutting.
    const int64_t total = static_cast<int64_t>(ids.size());
    // The request has one "page" and one page size, and they apply to each section written this
    // way. Asking for page 2 of a profile therefore moves the friends and the games together.
    PageInfo page = applicationRoutesPageOf(request, total);
    openResourceSection(xml, title, identifier);
    writePaginationHeader(xml, page);
    for (int64_t i = page.currentOffset; i < total && i < page.currentOffset + page.perPage; ++i) writeOne(ids[i]);
    // Two closes, because openResourceSection leaves two elements open; with one, the next section
    // would end up nested inside this one.
    xml.close().close();
}

// The profile comes in sections: "profile" (the player and the gamerscore), "friends" (the first page
// of the players the player follows), "games" (the first page of the games the player played, with the
// statistics of the player and of the one compared with) and "credentials" (the linked credentials).
// The pages' headers carry the totals the profile page counts.
ServerReply profile(ServerRequest& request) {
    // Builds the reply as one document, section after section, into a single writer. Both players
    // are resolved before anything is written, so a 404 never follows a half-built reply.
    std::optional<int64_t> user = namedUser(request, request.capture("user_id"));
    if (!user) return ServerReply::error(404, "no such user");
    ServerDatabase& db = request.state->database;
    std::vector<int64_t> statsOf{*user};
    if (request.params.has("compared_to_user_id")) {
        std::optional<int64_t> compared = namedUser(request, request.params.value("compared_to_user_id"));
        if (!compared) return ServerReply::error(404, "no such user to compare with");
        if (*compared != *user) statsOf.push_back(*compared);
    }
    XmlReplyWriter xml;
    xml.open("resource_sections");

    openResourceSection(xml, "Profile", "profile");
    // The requester is passed as the viewer and the profile's owner as the subject; the two differ
    // when someone looks at another player's profile.
    writeSocialUser(xml, db, request.userId, *user);
    auto score = db.queryRow("SELECT gamer_score FROM users WHERE id = ?", {*user});
    // The same element as the one gamerscore() sends on its own, with the user's id as both "id"
    // and "user_id". A change to its fields belongs in both places.
    xml.open("gamerscore").field("id", *user).field("user_id", *user).field("gamerscore", ServerDatabase::integerAt(*score, 0)).close();
    xml.close().close();

    // Joining users drops follows whose player has no row there, so the total counts only players
    // that can be written. Newest follows come first, and rowid puts the later insert first when
    // two share a created_at.
    const std::vector<int64_t> friends = idsOf(db.query(
        "SELECT f.followed_id FROM follows f JOIN users u ON u.id = f.followed_id WHERE f.follower_id = ? "
        "ORDER BY f.created_at DESC, f.rowid DESC",
        {*user}));
    // The lambda captures locals by reference, which holds because writeProfilePageSection calls
    // it before returning and does not keep it.
    writeProfilePageSection(xml, request, "Friends", "friends", friends,
                            [&](int64_t id) { writeSocialUser(xml, db, request.userId, id); });

    // The same order as listGames without its favorites filter, so a client that goes on from this
    // section to the full list sees the games in the same sequence.
    const std::vector<int64_t> games = idsOf(db.query("SELECT application_id FROM application_players WHERE user_id = ? "
                                                      "ORDER BY last_played_at DESC, application_id",
                                                      {*user}));
    writeProfilePageSection(xml, request, "Games", "games", games, [&](int64_t id) {
        writePlayedGame(xml, db, request.state->pictures, request.userId, id, statsOf);
    });

    // This section is not paged: it has no pagination header and lists each matching credential.
    // The 'http_basic' rows are filtered out, so a player with nothing else gets an empty section.
    // "is_linked" is constantly true, since a credential is listed because its row exists.
    openResourceSection(xml, "Credentials", "credentials");
    for (const auto& row : db.query("SELECT id, credential_type, profile_picture_url, profile_picture_updated_at, "
                                    "has_global_permissions FROM users_credentials WHERE user_id = ? AND credential_type "
                                    "!= 'http_basic' ORDER BY id",
                                    {*user}))
        xml.open("users_credential")
            .field("id", ServerDatabase::integerAt(row, 0))
            .field("credential_type", ServerDatabase::textAt(row, 1))
            .field("profile_picture_url", ServerDatabase::textAt(row, 2))
            .field("profile_picture_updated_at", ServerDatabase::textAt(row, 3))
            .field("has_global_permissions", ServerDatabase::integerAt(row, 4) != 0)
            .field("is_linked", true)
            .close();
    xml.close().close();
    return ServerReply::xml(xml.finish());
}

// Answers with the score alone, for a client that does not need the whole profile; the score is
// read from the users row, not added up from the games.
ServerReply gamerscore(ServerRequest& request) {
    std::optional<int64_t> user = namedUser(request, request.capture("user_id"));
    if (!user) return ServerReply::error(404, "no such user");
    auto score = request.state->database.queryRow("SELECT gamer_score FROM users WHERE id = ?", {*user});
    XmlReplyWriter xml;
    xml.open("resources");
    xml.open("gamerscore").field("id", *user).field("user_id", *user).field("gamerscore", ServerDatabase::integerAt(*score, 0)).close();
    return ServerReply::xml(xml.finish());
}

// Answers the fan club and "viewed_own" requests with a well-formed list that has no entries, so
// the client gets a successful reply it can parse. It reads nothing from the request.
ServerReply emptyReply(ServerRequest&) { return ServerReply::xml("<resources></resources>"); }

// Sends one of two shapes: the game's page info by itself, or that info wrapped in a comparison
// element with both players' scores.
ServerReply gameInfo(ServerRequest& request) {
    std::optional<int64_t> app = namedApplication(request, request.capture("application_id"));
    if (!app) return ServerReply::error(404, "no such application");
    ServerDatabase& db = request.state->database;
    XmlReplyWriter xml;
    xml.open("resources");
    // Having the parameter at all selects the comparison, so a value that names no player is a 404
    // and does not fall back to the plain info.
    if (!request.params.has("compared_user_id")) {
        writeGameProfilePageInfo(xml, db, request.state->pictures, request.userId, *app);
        return ServerReply::xml(xml.finish());
    }
    std::optional<int64_t> compared = namedUser(request, request.params.value("compared_user_id"));
    if (!compared) return ServerReply::error(404, "no such user to compare with");
    // Run once for each player. The column order fixes the indexes used below: 0 achievements, 1
    // challenges, 2 leaderboards.
    auto scores = [&](int64_t user) {
        return db.queryRow("SELECT achievements_score, challenges_score, leaderboards_score FROM application_players "
                           "WHERE user_id = ? AND application_id = ?",
                           {user, *app});
    };
    auto mine = scores(request.userId), theirs = scores(*compared);
    // A player without a row for this game counts as 0 in each score. If the requester has 300 for
    // achievements and the other player has no row, the reply says 300 against 0, not an error.
    auto at = [](const std::optional<ServerDatabase::Row>& row, size_t i) { return row ? ServerDatabase::integerAt(*row, i) : 0; };
    // The element stays open while the game's info is written, so the info nests inside it and the
    // scores follow as its siblings. The field names are what the client reads, "local_user_" for
    // achievements but "local_users_" for the other two, so evening them out would change the
    // reply.
    xml.open("game_profile_page_comparison_info").field("id", *app);
    writeGameProfilePageInfo(xml, db, request.state->pictures, request.userId, *app);
    xml.field("local_user_achievements_score", at(mine, 0))
        .field("compared_users_achievements_score", at(theirs, 0))
        .field("local_users_challenges_score", at(mine, 1))
        .field("compared_users_challenges_score", at(theirs, 1))
        .field("local_users_leaderboards_score", at(mine, 2))
        .field("compared_users_leaderboards_score", at(theirs, 2))
        .close();
    return ServerReply::xml(xml.finish());
}

// Shared by playerReview and setReview so that both reply in the same form. Without a stored row,
// the favorite is false and the review empty; the test of row comes first in each expression so
// that a missing row is never read. "id" is the player's id, not one of the review.
void writeReview(XmlReplyWriter& xml, ServerDatabase& db, int64_t viewer, int64_t user, int64_t app) {
    auto row = db.queryRow("SELECT favorite, review FROM application_players WHERE user_id = ? AND application_id = ?", {user, app});
    xml.open("client_application_user")
        .field("id", user)
        .field("favorite", row && ServerDatabase::integerAt(*row, 0) != 0)
        .field("review", row ? ServerDatabase::textAt(*row, 1) : std::string());
    // Written before the close, so the player is nested inside the "client_application_user"
    // element.
    writeSocialUser(xml, db, viewer, user);
    xml.close();
}

// Any signed-in player may read another's review. An unknown game or player is a 404, but a known
// player who has no row for the game still gets a reply, with the defaults of writeReview.
ServerReply playerReview(ServerRequest& request) {
    std::optional<int64_t> app = namedApplication(request, request.capture("application_id"));
    if (!app) return ServerReply::error(404, "no such application");
    std::optional<int64_t> user = namedUser(request, request.capture("user_id"));
    if (!user) return ServerReply::error(404, "no such user");
    XmlReplyWriter xml;
    xml.open("resources");
    writeReview(xml, request.state->database, request.userId, *user, *app);
    return ServerReply::xml(xml.finish());
}

// The longest review a player may leave.
constexpr size_t kMaxReviewBytes = 1000;

// Makes each check before the first write, so a refused request leaves the stored favorite and
// review as they were.
ServerReply setReview(ServerRequest& request) {
    std::optional<int64_t> app = namedApplication(request, request.capture("application_id"));
    if (!app) return ServerReply::error(404, "no such application");
    const std::string favorite = request.params.value("client_application_user[favorite]");
    // Exactly these four spellings pass; "yes" or "True" is a 422. The favorite is therefore
    // needed even when the player only wants to change the review.
    if (favorite != "1" && favorite != "0" && favorite != "true" && favorite != "false")
        return ServerReply::error(422, "favorite is not a yes or no");
    // size() counts bytes, not letters. In UTF-8 an accented letter such as é takes two, so 500 of
    // them just fit and 501 are refused.
    if (request.params.value("client_application_user[review]").size() > kMaxReviewBytes)
        return ServerReply::error(422, "review is too long (1000 characters at most)");
    ServerDatabase& db = request.state->database;
    const int64_t flag = favorite == "1" || favorite == "true" ? 1 : 0;
    // Creates the row for a player who has none, with the present time as last_played_at, which
    // puts the game at the top of that player's list. On an existing row only the favorite
    // changes: the time, the review and the scores stay, so marking a favorite does not reorder
    // the games.
    db.execute("INSERT INTO application_players (user_id, application_id, favorite, last_played_at) VALUES (?, ?, ?, ?) "
               "ON CONFLICT (user_id, application_id) DO UPDATE SET favorite = excluded.favorite",
               {request.userId, *app, flag, request.state->now()});
    // A separate step, so that a request without the review parameter keeps the stored text, while
    // one that sends it empty clears it. It has to follow the insert, because an UPDATE on a row
    // that does not exist yet would change nothing.
    if (request.params.has("client_application_user[review]"))
        db.execute("UPDATE application_players SET review = ? WHERE user_id = ? AND application_id = ?",
                   {request.params.value("client_application_user[review]"), request.userId, *app});
    XmlReplyWriter xml;
    xml.open("resources");
    // Reads the row back instead of echoing the request, so the reply shows what is stored,
    // including an older review this request did not touch. The requester is both viewer and
    // subject here.
    writeReview(xml, db, request.userId, request.userId, *app);
    return ServerReply::xml(xml.finish());
}

// Sends the stored texts of one game. The icon goes through pictures.resolve, as the discovery
// icons do, while the other columns go out as stored; the price is text too, not a number.
ServerReply description(ServerRequest& request) {
    std::optional<int64_t> app = namedApplication(request, request.capture("application_id"));
    if (!app) return ServerReply::error(404, "no such application");
    auto row = request.state->database.queryRow(
        "SELECT name, icon_url, price, itunes_id, current_version, description_brief, description_extended FROM applications "
        "WHERE id = ?",
        {*app});
    // The numeric indexes below follow the column order of the SELECT above, so a column added in
    // its middle shifts the fields after it.
    XmlReplyWriter xml;
    xml.open("resources")
        .open("application_description")
        .field("id", *app)
        .field("name", ServerDatabase::textAt(*row, 0))
        .field("icon_url", request.state->pictures.resolve(ServerDatabase::textAt(*row, 1)))
        .field("price", ServerDatabase::textAt(*row, 2))
        .field("itunes_id", ServerDatabase::textAt(*row, 3))
        .field("current_version", ServerDatabase::textAt(*row, 4))
        .field("description_brief", ServerDatabase::textAt(*row, 5))
        .field("description_extended", ServerDatabase::textAt(*row, 6))
        .field("client_application_id", *app)
        .close();
    return ServerReply::xml(xml.finish());
}

// GET images/banners/<name>.png, images/icons/<name>.png, images/discovery/<name>.png: a banner of the
// discovery pages, a game's icon, a picture of a discovery row; unsigned as an image host serves them.
ServerReply bannerPicture(ServerRequest& request) { return ServerReply::picture(BannerPictures::png(request.capture("name"))); }
ServerReply gameIcon(ServerRequest& request) { return ServerReply::picture(GameIcons::png(request.capture("name"))); }
ServerReply discoveryPicture(ServerRequest& request) {
    return ServerReply::picture(DiscoveryPictures::png(request.capture("name")));
}

// A discovery page: its items in order, a page of 25.
ServerReply discoveryPage(ServerRequest& request, const std::string& page) {
    // The orientation is checked but takes no part in the query: the three accepted values give
    // the same items, and anything else is a 422.
    const std::string orientation = request.params.value("orientation");
    if (orientation != "ipad" && orientation != "landscape" && orientation != "portrait")
        return ServerReply::error(422, "unknown orientation");
    ServerDatabase& db = request.state->database;
    // The branches below read columns by position, from 0 for id to 12 for application_id, so a
    // new column belongs at the end. Ordering by position and then id keeps items that share a
    // position in a steady order across pages.
    auto rows = db.query("SELECT id, kind, title, subtext, secondary_text, icon_url, image_url, seconds_to_display, "
                         "target_action, target_title, target_ipurchase_id, placement, application_id FROM discovery_items "
                         "WHERE page = ? ORDER BY position, id",
                         {page});
    // The index always exists, even with nothing on it.
    if (rows.empty() && page != "index" && !db.queryRow("SELECT 1 FROM discovery_items WHERE target_action = ?", {page}))
        return ServerReply::error(404, "no such discovery page");
    // Rows may still be empty here, for the index or for a page that some item's target_action
    // names. If an item points to "new" and "new" has no items yet, the client following that link
    // gets an empty page instead of a 404.
    PageInfo info = applicationRoutesPageOf(request, static_cast<int64_t>(rows.size()));
    XmlReplyWriter xml;
    xml.open("resources");
    writePaginationHeader(xml, info);
    for (int64_t i = info.currentOffset; i < static_cast<int64_t>(rows.size()) && i < info.currentOffset + info.perPage; ++i) {
        const auto& row = rows[i];
        // The kind chooses the element, and with it which of the shared columns are sent; a column
        // that a kind does not use is left out of the reply.
        const std::string kind = ServerDatabase::textAt(row, 1);
        auto text = [&](size_t index) { return ServerDatabase::textAt(row, index); };
        if (kind == "category") {
            // target_action goes out as "target_discovery_action_name". It is the same value the
            // existence check above compares with a page name, which is how a category leads to
            // its own page.
            xml.open("game_discovery_category")
                .field("id", ServerDatabase::integerAt(row, 0))
                .field("icon_url", request.state->pictures.resolve(text(5)))
                .field("name", text(2))
                .field("subtext", text(3))
                .field("secondary_text", text(4))
                .field("target_discovery_action_name", text(8))
                .field("target_discovery_page_title", text(9))
                .close();
        } else if (kind == "image_hyperlink") {
            // A banner can carry both a game's purchase id and a discovery page as its target;
            // both are sent as stored, and this code does not choose between them.
            xml.open("game_discovery_image_hyperlink")
                .field("id", ServerDatabase::integerAt(row, 0))
                .field("seconds_to_display", text(7))
                .field("image_url", request.state->pictures.resolve(text(6)))
                .field("target_application_ipurchase_id", text(10))
                .field("target_discovery_page_title", text(9))
                .field("target_discovery_action_name", text(8))
                .field("app_banner_placement", text(11))
                .close();
        } else if (kind == "news_item") {
            // The subtext column, sent as "subtext" for a category, is called "subtitle" here.
            xml.open("game_discovery_news_item")
                .field("id", ServerDatabase::integerAt(row, 0))
                .field("icon_url", request.state->pictures.resolve(text(5)))
                .field("title", text(2))
                .field("subtitle", text(3))
                .close();
        } else {
            // Any kind not matched above lands here and is written as the game in application_id,
            // with the requester's statistics. A new kind of item needs its own branch before this
            // one.
            writePlayedGame(xml, db, request.state->pictures, request.userId, ServerDatabase::integerAt(row, 12), {request.userId});
        }
    }
    return ServerReply::xml(xml.finish());
}

// The index is an ordinary page stored under the name "index"; only discoveryPage's existence
// check treats it differently.
ServerReply discoveryIndex(ServerRequest& request) { return discoveryPage(request, "index"); }
ServerReply namedDiscoveryPage(ServerRequest& request) { return discoveryPage(request, request.capture("name")); }

}  // namespace

// The handlers have internal linkage, so this registration is the way to reach them. The names
// after the colons must match what the handlers pass to request.capture: "user_id",
// "application_id" and "name".
void installApplicationRoutes(RouteRegistry& routes) {
    routes.get("apps.xml", RouteAuth::AccessToken, friendsGames);
    routes.get("apps/:application_id.xml", RouteAuth::AccessToken, gameInfo);
    routes.get("client_applications/:application_id/users/:user_id.xml", RouteAuth::AccessToken, playerReview);
    routes.post("client_applications/:application_id/users/review.xml", RouteAuth::AccessToken, setReview);
    routes.get("client_application_users/fan_club", RouteAuth::AccessToken, emptyReply);
    routes.get("client_applications/:application_id/application_descriptions.xml", RouteAuth::AccessToken, description);
    routes.get("profiles/:user_id/", RouteAuth::AccessToken, profile);
    routes.get("profiles/:user_id/gamerscore", RouteAuth::AccessToken, gamerscore);
    routes.get("profiles/:user_id/list_games", RouteAuth::AccessToken, listGames);
    routes.get("profiles/viewed_own", RouteAuth::AccessToken, emptyReply);
    routes.get("game_discovery_categories", RouteAuth::AccessToken, discoveryIndex);
    // The picture routes take no access token, so their handlers use only the captured name and
    // never request.userId. A handler that depends on the player needs AccessToken, as the other
    // routes here have.
    routes.get("images/banners/:name.png", RouteAuth::None, bannerPicture);
    routes.get("images/icons/:name.png", RouteAuth::None, gameIcon);
    routes.get("images/discovery/:name.png", RouteAuth::None, discoveryPicture);
    routes.get("game_discovery_categories/:name.xml", RouteAuth::AccessToken, namedDiscoveryPage);
}

}  // namespace gw::server
