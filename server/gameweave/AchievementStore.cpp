/*
 * Stores achievement definitions and the progress of players, and writes both together as XML.
 * Definitions go in through define() and come back through find() and all(), which share one
 * column list and one row reader. report() is the only place here that changes progress: it looks
 * up the definition, then compares, stores and credits inside one transaction. percent() serves
 * both report() and writeAchievement(), so a reply shows the same stored figure that new reports
 * are measured against.
 */
#include "server/gameweave/AchievementStore.h"

#include <algorithm>
#include <cstdio>

#include "server/gameweave/XmlReplyWriter.h"

namespace gw::server {

namespace {
// One order for three places: the values in define(), the SELECTs and the indexes in recordFrom().
// A new column has to be added to all of them at the same position.
constexpr const char* kAchievementStoreColumns = "id, title, description, gamerscore, position, start_version, end_version, icon_url";

AchievementRecord recordFrom(const ServerDatabase::Row& row) {
    AchievementRecord a;
    a.id = ServerDatabase::integerAt(row, 0);
    a.title = ServerDatabase::textAt(row, 1);
    a.description = ServerDatabase::textAt(row, 2);
    a.gamerscore = ServerDatabase::integerAt(row, 3);
    a.position = ServerDatabase::integerAt(row, 4);
    a.startVersion = ServerDatabase::textAt(row, 5);
    a.endVersion = ServerDatabase::textAt(row, 6);
    a.iconUrl = ServerDatabase::textAt(row, 7);
    return a;
}
}  // namespace

AchievementStore::AchievementStore(ServerDatabase& database, const PictureRoot& pictures, const ServerSettings& settings,
                                   std::function<int64_t()> now)
    : mDatabase(database), mPictures(pictures), mSettings(settings), mNow(std::move(now)) {}

// A definition with a known id replaces the whole row. Progress lives in its own table, which this
// statement does not name.
void AchievementStore::define(const AchievementRecord& a) {
    mDatabase.execute(std::string("INSERT OR REPLACE INTO achievements (") + kAchievementStoreColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      {a.id, a.title, a.description, a.gamerscore, a.position, a.startVersion, a.endVersion, a.iconUrl});
}

std::optional<AchievementRecord> AchievementStore::find(int64_t id) const {
    auto row = mDatabase.queryRow(std::string("SELECT ") + kAchievementStoreColumns + " FROM achievements WHERE id = ?", {id});
    if (!row) return std::nullopt;
    return recordFrom(*row);
}

std::vector<AchievementRecord> AchievementStore::all() const {
    std::vector<AchievementRecord> found;
    // The id settles the order of achievements that share a position, so the list comes out the
    // same each time.
    for (const auto& row : mDatabase.query(std::string("SELECT ") + kAchievementStoreColumns + " FROM achievements ORDER BY position, id"))
        found.push_back(recordFrom(row));
    return found;
}

double AchievementStore::percent(int64_t userId, int64_t achievementId) const {
    auto row = mDatabase.queryRow("SELECT percent FROM achievement_progress WHERE user_id = ? AND achievement_id = ?",
                                  {userId, achievementId});
    // Without a row, or with a null in it, the player counts as not started.
    if (!row || !(*row)[0]) return 0.0;
    return std::strtod(row->at(0)->c_str(), nullptr);
}

int64_t AchievementStore::reportsOf(int64_t userId, int64_t achievementId) const {
    auto row = mDatabase.queryRow("SELECT raises FROM achievement_progress WHERE user_id = ? AND achievement_id = ?",
                                  {userId, achievementId});
    return row ? ServerDatabase::integerAt(*row, 0) : 0;
}

// An unknown achievement is turned away before any write, so no progress row is made for it. The
// definition is also needed later for its gamerscore.
std::optional<double> AchievementStore::report(int64_t userId, int64_t achievementId, double value, Credit credit) {
    const std::optional<AchievementRecord> achievement = find(achievementId);
    if (!achievement) return std::nullopt;
    value = std::clamp(value, 0.0, 100.0);
    std::optional<double> stored;
    // Reading the old percent and writing the new one belong to one transaction: otherwise two
    // reports of 100 could both see the lower value and add the gamerscore twice.
    mDatabase.transaction([&] {
        const double before = percent(userId, achievementId);
        // An equal report changes nothing either: neither the raise count nor the time moves. With
        // 60 stored, a report of 40 or 60 answers 60.
        if (value <= before) {
            stored = before;
            return;
        }
        char text[64];
        std::snprintf(text, sizeof text, "%.6f", value);
        // The first report makes the row with one raise; later ones hit the conflict branch and
        // count up from there.
        mDatabase.execute("INSERT INTO achievement_progress (user_id, achievement_id, percent, raises, updated_at) "
                          "VALUES (?, ?, ?, 1, ?) ON CONFLICT (user_id, achievement_id) DO UPDATE SET "
                          "percent = excluded.percent, raises = raises + 1, updated_at = excluded.updated_at",
                          {userId, achievementId, std::string(text), mNow()});
        stored = value;
        // Credit belongs to the step onto 100. Going from 60 to 100 pays, 60 to 80 does not, and a
        // second 100 has already returned above. With Credit::No the 100 is stored all the same,
        // so a later report cannot earn the score afterwards.
        if (before >= 100.0 || value < 100.0 || credit == Credit::No || achievement->gamerscore <= 0) return;
        mDatabase.execute("UPDATE users SET gamer_score = gamer_score + ? WHERE id = ?", {achievement->gamerscore, userId});
        // The player's total and his score in this game rise in the same transaction, so one
        // cannot change without the other. A player new to the game gets a row that starts with
        // this gamerscore; for a known one both scores grow and last_played_at stays as it was.
        mDatabase.execute("INSERT INTO application_players (user_id, application_id, gamerscore, achievements_score, "
                          "last_played_at) VALUES (?, ?, ?, ?, ?) ON CONFLICT (user_id, application_id) DO UPDATE SET "
                          "gamerscore = gamerscore + excluded.gamerscore, "
                          "achievements_score = achievements_score + excluded.achievements_score",
                          {userId, mSettings.integer(ServerSettings::kClientApplicationId), achievement->gamerscore,
                           achievement->gamerscore, mNow()});
    });
    return stored;
}

// Looks up the player's percent with a query on each call, so writing a list costs one query per
// achievement.
void AchievementStore::writeAchievement(XmlReplyWriter& xml, const AchievementRecord& a, int64_t userId,
                                        const char* elementName,
                                        const std::vector<std::pair<std::string, std::string>>& extra) const {
    char percentText[64];
    std::snprintf(percentText, sizeof percentText, "%.6f", percent(userId, a.id));
    xml.open(elementName)
        .field("id", a.id)
        .field("title", a.title)
        .field("description", a.description)
        .field("gamerscore", a.gamerscore)
        .field("position", a.position)
        .field("start_version", a.startVersion)
        .field("end_version", a.endVersion)
        .field("percent_complete", std::string(percentText));
    // The element is left out when there is no icon, rather than written empty.
    if (!a.iconUrl.empty()) xml.field("icon_url", mPictures.resolve(a.iconUrl));
    for (const auto& [name, value] : extra) xml.field(name, value);
    xml.close();
}

}  // namespace gw::server
