// The network's ticker (GET tickers.xml, a page of short dated messages) and the registration of a
// device's push-notification token (POST push_notification_device_tokens.xml with "apns_environment",
// "udid" and "device_token": hexadecimal groups separated by blanks, as the client describes the
// token's bytes, escaped once more by the client).

#include <cctype>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

constexpr int64_t kTickersPerPage = 25;
// The longest token the server keeps, in hexadecimal digits.
constexpr size_t kMaxTokenDigits = 512;

ServerReply tickers(ServerRequest& request) {
    int64_t page = request.params.integer("page").value_or(1);
    ServerDatabase& db = request.state->database;
    int64_t total = ServerDatabase::integerAt(*db.queryRow("SELECT COUNT(*) FROM tickers"), 0);
    PageInfo info = PageInfo::of(total, page, kTickersPerPage);
    XmlReplyWriter xml;
    xml.open("resources");
    writePaginationHeader(xml, info);
    for (const auto& row : db.query("SELECT id, message, date FROM tickers ORDER BY id DESC LIMIT ? OFFSET ?",
                                    {kTickersPerPage, info.currentOffset}))
        xml.open("ticker")
            .field("id", ServerDatabase::integerAt(row, 0))
            .field("message", ServerDatabase::textAt(row, 1))
            .field("date", ServerDatabase::textAt(row, 2))
            .close();
    return ServerReply::xml(xml.finish());
}

// The token's hexadecimal digits; nothing when the text is not groups of digits and blanks.
std::optional<std::string> tokenDigits(const std::string& sent) {
    std::string text = percentDecode(sent, false), digits;
    for (char c : text) {
        if (c == ' ') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (digits.empty() || digits.size() % 2 != 0 || digits.size() > kMaxTokenDigits) return std::nullopt;
    return digits;
}

ServerReply registerToken(ServerRequest& request) {
    std::string udid = request.params.value("udid");
    if (udid.empty()) return ServerReply::error(422, "no udid");
    std::optional<std::string> token = tokenDigits(request.params.value("device_token"));
    if (!token) return ServerReply::error(422, "the device token is not hexadecimal");
    request.state->database.execute(
        "INSERT INTO push_tokens (user_id, udid, token, environment) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (user_id, udid) DO UPDATE SET token = excluded.token, environment = excluded.environment",
        {request.userId, udid, *token, request.params.value("apns_environment")});
    return ServerReply::xml("<resources></resources>");
}

}  // namespace

void installTickerRoutes(RouteRegistry& routes) {
    routes.get("tickers.xml", RouteAuth::AccessToken, tickers);
    routes.post("push_notification_device_tokens.xml", RouteAuth::AccessToken, registerToken);
}

}  // namespace gw::server
