/*
 * Asks the broker over HTTP for its open connections and turns the JSON answer into pairs of name
 * and user. list() returns nothing on failure, so an empty list is a real answer: no connections
 * are open. Each call makes its own client and only reads the members, so calls share no changing
 * state.
 */
#include "server/gameweave/BrokerConnections.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace gw::server {

BrokerConnections::BrokerConnections(std::string host, int port, std::string login, std::string passcode)
    : mHost(std::move(host)), mPort(port), mLogin(std::move(login)), mPasscode(std::move(passcode)) {}

std::optional<std::vector<BrokerConnection>> BrokerConnections::list(std::string* why) const {
    httplib::Client client(mHost, mPort);
    client.set_connection_timeout(2);
    client.set_read_timeout(5);
    client.set_basic_auth(mLogin, mPasscode);
    auto result = client.Get("/api/connections?columns=name,user");
    if (!result) {
        if (why) *why = "the broker's management API did not answer (" + httplib::to_string(result.error()) + ")";
        return std::nullopt;
    }
    if (result->status != 200) {
        if (why) *why = "the broker's management API answered " + std::to_string(result->status);
        return std::nullopt;
    }
    auto open = parse(result->body);
    if (!open && why) *why = "the broker's management API answered no list of connections";
    return open;
}

std::optional<std::vector<BrokerConnection>> BrokerConnections::parse(const std::string& json) {
    // The last argument turns exceptions off: malformed JSON comes back as a discarded value.
    nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_array()) return std::nullopt;
    std::vector<BrokerConnection> open;
    for (const auto& entry : document) {
        // An entry that is no object rejects the whole answer, while an object without a usable
        // name is only skipped.
        if (!entry.is_object()) return std::nullopt;
        auto name = entry.find("name");
        auto user = entry.find("user");
        if (name == entry.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) continue;
        // A missing or non-text user becomes "" and the connection is still listed.
        open.push_back({name->get<std::string>(), user != entry.end() && user->is_string() ? user->get<std::string>() : ""});
    }
    return open;
}

}  // namespace gw::server
