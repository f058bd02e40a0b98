/*
 * Two outgoing queues for players, both holding field XML that is built before it is stored, so
 * that reading only has to wrap it. Feed entries stay in their table and the reader keeps its own
 * place: since() filters by the last id the caller saw. Notices are consumed instead:
 * takeNotices() flags what it hands out, so a later call does not return it again.
 */
#include "server/gameweave/ActivityFeed.h"

namespace gw::server {

ActivityFeed::ActivityFeed(ServerDatabase& database, std::function<int64_t()> now) : mDatabase(database), mNow(std::move(now)) {}

int64_t ActivityFeed::add(int64_t userId, const std::string& element, const std::string& fieldsXml) {
    return mDatabase.execute("INSERT INTO activities (user_id, element, fields_xml, created_at) VALUES (?, ?, ?, ?)",
                             {userId, element, fieldsXml, mNow()});
}

std::vector<Activity> ActivityFeed::since(int64_t userId, const std::string& element, int64_t afterId, int64_t limit) const {
    std::vector<Activity> out;
    // With afterId 7 and limit 2, entries 8, 9 and 12 give 8 and 9; the caller passes 9 next time
    // and gets 12.
    auto rows = mDatabase.query(
        "SELECT id, user_id, element, fields_xml FROM activities WHERE user_id IN (?, 0) AND element = ? AND id > ? "
        "ORDER BY id LIMIT ?",
        {userId, element, afterId, limit});
    for (const auto& row : rows)
        out.push_back(Activity{ServerDatabase::integerAt(row, 0), ServerDatabase::integerAt(row, 1), ServerDatabase::textAt(row, 2),
                               ServerDatabase::textAt(row, 3)});
    return out;
}

void ActivityFeed::write(XmlReplyWriter& xml, const Activity& activity) {
    xml.open(activity.element).field("id", activity.id).raw(activity.fieldsXml).close();
}

int64_t ActivityFeed::queueNotice(int64_t userId, const ServerNotice& notice) {
    return mDatabase.execute("INSERT INTO server_notices (user_id, fields_xml) VALUES (?, ?)",
                             {userId, serverNoticeFieldsXml(notice)});
}

std::string ActivityFeed::takeNotices(int64_t userId) {
    std::string out;
    // Most replies find nothing waiting: a plain look first spares them a write transaction.
    if (!mDatabase.queryRow("SELECT 1 FROM server_notices WHERE user_id = ? AND delivered = 0 LIMIT 1", {userId})) return out;
    // The rows are read afresh inside the transaction, since another call may have taken them
    // after the look above. Reading and flagging as one step keeps a notice from going out twice.
    mDatabase.transaction([&] {
        auto rows = mDatabase.query("SELECT id, fields_xml FROM server_notices WHERE user_id = ? AND delivered = 0 ORDER BY id",
                                    {userId});
        for (const auto& row : rows) {
            out += "<server_notification>" + ServerDatabase::textAt(row, 1) + "</server_notification>";
            mDatabase.execute("UPDATE server_notices SET delivered = 1 WHERE id = ?", {ServerDatabase::integerAt(row, 0)});
        }
    });
    return out;
}

}  // namespace gw::server
