#pragma once
// The social pages inside the dashboard shell as the product installs them, a running SDK with a
// logged-in player against the loopback server, and a second player, Ann, to talk to.

#include <string>

#include "sdk/dashboard/social/GWSocialClasses.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/services/GWUser.h"
#include "tests/sdk/dashboard/shell/ShellFixture.h"

namespace gw::testing {

class SocialShellFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        registerDashboardSocialClasses();
        GWSocialPages::install();
        ann = server->state().users.create("Ann").id;
        startAndLogIn();
    }
    void TearDown() override {
        loop().advance(1.0);
        GWSocialPages::installFriendPicker({});
        ShellFixture::TearDown();
    }
    // Ann as the SDK knows a player it was given: her id and name.
    Ref<GWUser> annUser() const {
        auto user = make<GWUser>();
        user->setResourceId(std::to_string(ann));
        user->setName("Ann");
        return user;
    }
    // The requests the server has answered for `path` (with `method`, when one is given).
    size_t requestsTo(const std::string& path, const std::string& method = "") const {
        size_t n = 0;
        for (const auto& r : server->requests()) n += r.path == path && (method.empty() || r.method == method);
        return n;
    }

    int64_t ann = 0;
};

}  // namespace gw::testing
