#pragma once
// The connections the presence broker has open, as its management API lists them (RabbitMQ's
// GET /api/connections, asked as the broker's administrator): each connection's name (the one its
// events carry) and the user it logged in as. The list trails the broker by its statistics interval
// (a second with scripts/presence-broker.sh): a connection made or ended just before the question may
// be missing from it or still in it.
//
//   BrokerConnections broker("127.0.0.1", managementPort, "admin", passcode);
//   if (auto open = broker.list()) roster.rebuild(generation, *open);
//
// A blocking HTTP call with short time-outs; safe from any thread.

#include <optional>
#include <string>
#include <vector>

namespace gw::server {

struct BrokerConnection {
    std::string name;
    std::string user;
};

class BrokerConnections {
public:
    BrokerConnections(std::string host, int port, std::string login, std::string passcode);

    // The open connections; nothing when the broker did not answer, refused the question or answered
    // something that is no list of connections (`why` says which).
    std::optional<std::vector<BrokerConnection>> list(std::string* why = nullptr) const;

    // Reads the API's answer: a JSON array of objects with "name" and "user" (entries without a name
    // are skipped); nothing when it is no such array.
    static std::optional<std::vector<BrokerConnection>> parse(const std::string& json);

private:
    std::string mHost;
    int mPort;
    std::string mLogin, mPasscode;
};

}  // namespace gw::server
