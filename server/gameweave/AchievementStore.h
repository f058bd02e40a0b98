#pragma once
// The game's achievement definitions and each player's progress on them. Progress only rises: a
// report below what is stored keeps the stored percent. An achievement reached (100 percent) adds
// its gamerscore to the player's, once. Thread-safe through the database.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/gameweave/PictureRoot.h"
#include "server/gameweave/ServerDatabase.h"
#include "server/gameweave/ServerSettings.h"

namespace gw::server {

class XmlReplyWriter;

struct AchievementRecord {
    int64_t id = 0;
    std::string title;
    std::string description;
    int64_t gamerscore = 0;
    int64_t position = 0;
    std::string startVersion = "0000.00.00";
    std::string endVersion = "9999.99.99";
    // An address, or a path below the server root ("images/achievements/1.png").
    std::string iconUrl = "";
};

class AchievementStore {
public:
    // `database`, `pictures` (where a picture's path is found) and `settings` (which name the game the
    // achievements belong to) must outlive the store; `now` gives the time in seconds since 1970.
    AchievementStore(ServerDatabase& database, const PictureRoot& pictures, const ServerSettings& settings,
                     std::function<int64_t()> now);

    void define(const AchievementRecord& achievement);
    std::optional<AchievementRecord> find(int64_t id) const;
    std::vector<AchievementRecord> all() const;

    // Records `percent` (clamped to 0..100) of `userId` on the achievement; answers the percent now
    // stored, or nothing for an unknown achievement. The report that reaches 100 adds the achievement's
    // gamerscore to the player's and to his score in the game, unless `credit` is No (the seeded
    // world, whose players' scores are made up whole).
    enum class Credit { Yes, No };
    std::optional<double> report(int64_t userId, int64_t achievementId, double percent, Credit credit = Credit::Yes);
    // The stored percent; 0 when the player never reported any.
    double percent(int64_t userId, int64_t achievementId) const;
    // How many reports raised a stored percent (for tests that count deliveries).
    int64_t reportsOf(int64_t userId, int64_t achievementId) const;

    // An element `elementName` ("achievement", or "achievement_definition" inside an unlock) holding
    // the achievement with the player's percent.
    // `extra` fields follow the stored ones.
    void writeAchievement(XmlReplyWriter& xml, const AchievementRecord& achievement, int64_t userId,
                          const char* elementName = "achievement",
                          const std::vector<std::pair<std::string, std::string>>& extra = {}) const;

private:
    ServerDatabase& mDatabase;
    const PictureRoot& mPictures;
    const ServerSettings& mSettings;
    std::function<int64_t()> mNow;
};

}  // namespace gw::server
