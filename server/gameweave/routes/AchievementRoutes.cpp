// Achievements: POST users/@me/unlocked_achievements.xml reports progress, one entry per
// "...[achievement_definition_id]" parameter followed by its "...[percent_complete]". The reply holds
// one "unlocked_achievement" per entry: the achievement with the player's stored percent, or the
// result "invalid" for an achievement the game does not have. A percent that is no number refuses the
// whole report (400) and stores nothing.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "server/gameweave/AchievementPictures.h"
#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::optional<double> parsePercent(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

ServerReply reportUnlocks(ServerRequest& request) {
    struct Entry {
        std::optional<long long> id;
        double percent = 0.0;
    };
    std::vector<Entry> entries;
    for (const auto& [name, value] : request.params.pairs()) {
        if (endsWith(name, "[achievement_definition_id]")) {
            entries.push_back({parseInteger(value), 0.0});
        } else if (endsWith(name, "[percent_complete]") && !entries.empty()) {
            auto percent = parsePercent(value);
            if (!percent) return ServerReply::error(400, "percent_complete is not a number");
            entries.back().percent = *percent;
        }
    }
    if (entries.empty()) return ServerReply::error(400, "no achievements");
    ServerState& state = *request.state;
    XmlReplyWriter xml;
    xml.open("resources");
    for (const Entry& entry : entries) {
        std::optional<double> stored;
        if (entry.id) stored = state.achievements.report(request.userId, *entry.id, entry.percent);
        xml.open("unlocked_achievement");
        if (stored) {
            state.achievements.writeAchievement(xml, *state.achievements.find(*entry.id), request.userId,
                                                "achievement_definition");
            char percent[64];
            std::snprintf(percent, sizeof percent, "%.6f", *stored);
            xml.field("percent_complete", std::string(percent));
        }
        xml.field("result", stored ? "ok" : "invalid");
        xml.close();
    }
    return ServerReply::xml(xml.finish());
}

// GET client_applications/@me/achievement_definitions.xml: a page ("page", "per_page", 25 by default)
// of the game's achievements with the player's percent, and with whether "compared_to_user_id"
// unlocked each. Every achievement of the server belongs to its one game, whatever "by_app" names.
ServerReply listAchievements(ServerRequest& request) {
    ServerState& state = *request.state;
    const int64_t perPage = std::clamp<int64_t>(request.params.integer("per_page").value_or(25), 1, 100);
    const int64_t page = std::max<int64_t>(1, request.params.integer("page").value_or(1));
    std::optional<long long> compared;
    if (auto text = request.params.get("compared_to_user_id")) {
        compared = parseInteger(*text);
        if (!compared) return ServerReply::error(400, "compared_to_user_id is not a number");
    }
    std::vector<AchievementRecord> all = state.achievements.all();
    const auto info = PageInfo::of(static_cast<int64_t>(all.size()), page, perPage);
    XmlReplyWriter xml;
    xml.open("resources");
    writePaginationHeader(xml, info);
    for (int64_t i = info.currentOffset; i < std::min<int64_t>(info.currentOffset + perPage, static_cast<int64_t>(all.size())); ++i) {
        const AchievementRecord& a = all[static_cast<size_t>(i)];
        if (!compared) {
            state.achievements.writeAchievement(xml, a, request.userId);
            continue;
        }
        state.achievements.writeAchievement(xml, a, request.userId, "achievement",
                                            {{"is_unlocked_by_compared_to_user", state.achievements.percent(*compared, a.id) >= 100.0 ? "true" : "false"},
                                             {"compared_to_user_id", std::to_string(*compared)}});
    }
    return ServerReply::xml(xml.finish());
}

// GET images/achievements/<id>.png: an achievement's picture, unsigned as an image host serves it.
ServerReply achievementPicture(ServerRequest& request) {
    const std::string file = request.capture("file");
    std::optional<std::string> png;
    if (endsWith(file, ".png"))
        if (auto id = parseInteger(file.substr(0, file.size() - 4))) png = AchievementPictures::png(*id);
    return ServerReply::picture(std::move(png));
}

}  // namespace

void installAchievementRoutes(RouteRegistry& routes) {
    routes.get("client_applications/@me/achievement_definitions.xml", RouteAuth::AccessToken, listAchievements);
    routes.post("users/@me/unlocked_achievements.xml", RouteAuth::AccessToken, reportUnlocks);
    routes.get("images/achievements/:file", RouteAuth::None, achievementPicture);
}

}  // namespace gw::server
