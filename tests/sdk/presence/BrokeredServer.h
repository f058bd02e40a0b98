#pragma once
// A loopback Gameweave server of a suite's own with a presence broker of the suite's own (SuiteBroker)
// that asks the server about every login under its service key. The broker stops before the server.
//
//   sSuite = std::make_unique<test::BrokeredServer>(GW_PRESENCE_BROKER_SCRIPT, options);
//   if (!sSuite->broker->started()) ...

#include <functional>
#include <memory>
#include <string>

#include "server/gameweave/GameweaveServer.h"
#include "tests/sdk/presence/PresenceTestResources.h"

namespace gw::test {

struct BrokeredServer {
    // `prepare` sets the server up before it starts listening.
    BrokeredServer(const std::string& script, const server::GameweaveServer::Options& options,
                   const std::function<void(server::GameweaveServer&)>& prepare = {})
        : server(std::make_unique<server::GameweaveServer>(options)) {
        if (prepare) prepare(*server);
        server->start();
        // The broker learns the server's address, now that its port is known.
        broker = std::make_unique<SuiteBroker>(script, server->baseUrl() + "service/presence_broker/" + options.serviceKey);
    }

    std::unique_ptr<server::GameweaveServer> server;
    std::unique_ptr<SuiteBroker> broker;
};

}  // namespace gw::test
