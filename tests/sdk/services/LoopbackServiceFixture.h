#pragma once
// A loopback Gameweave server in the test process, and the SDK's provider signed in to it as a new
// player through the recording host of the request-road tests. Services under test are initialised by
// the tests themselves.

#include <memory>
#include <string>

#include "sdk/services/GWServicesHost.h"
#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/ServerState.h"
#include "tests/sdk/core/RequestRoadSupport.h"
#include "tests/support/LoadedMachine.h"

namespace gw::testing {

// Stands in for the facade's answers to the services: the signed-in player, application 1, and a
// record of the announcement facts the services report.
struct RecordingServicesHost : GWServicesHost {
    std::string lastLoggedInUserId() override { return userId; }
    bool isOnline() override { return true; }
    std::string clientApplicationId() override { return "1"; }
    std::string suggestionsForumId() override { return "77"; }
    Date lastAnnouncementDateForLocalUser() override { return lastAnnouncementDate; }
    void setLastAnnouncementDateForLocalUser(Date date) override { lastAnnouncementDate = date; }
    void postUnreadAnnouncementCountChangedTo(uint32_t count) override { postedCounts.push_back(count); }

    std::string userId = "0";
    Date lastAnnouncementDate;
    std::vector<uint32_t> postedCounts;
};

class LoopbackServiceFixture : public RequestRoadFixture {
protected:
    std::string serverUrl() override { return gameweave->baseUrl(); }
    void SetUp() override {
        server::GameweaveServer::Options options;
        options.guard = test::loopbackGuard();
        options.consumers = {{consumerKey(), consumerSecret()}};
        gameweave = std::make_unique<server::GameweaveServer>(options);
        gameweave->start();
        RequestRoadFixture::SetUp();
        userId = gameweave->state().users.create("Tester").id;
        signInAs(userId);
        GWServicesHost::install(&servicesHost);
    }
    void TearDown() override {
        GWServicesHost::install(nullptr);
        RequestRoadFixture::TearDown();
        gameweave.reset();
    }
    // Signs the provider in as `user` with a fresh access token.
    void signInAs(int64_t user) {
        auto token = gameweave->state().tokens.issueAccessToken(consumerKey(), user, 0);
        provider->setAccessToken(token.token, token.secret);
        servicesHost.userId = std::to_string(user);
    }
    // Runs the loop until `done` holds; fails the test when it never does.
    template <typename Done>
    void waitFor(Done done) {
        ASSERT_TRUE(loop().runUntil(done));
    }

    std::unique_ptr<server::GameweaveServer> gameweave;
    int64_t userId = 0;
    RecordingServicesHost servicesHost;
};

}  // namespace gw::testing
