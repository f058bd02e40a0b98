#pragma once
// This area's pages over the open dashboard against the loopback server: the discovery fixture
// (server, world, logged-in player, helpers) with this area's classes registered.

#include "platform/ui/ActionSheet.h"
#include "platform/ui/PopupPresenter.h"
#include "sdk/accounts/pages/GWAccountPageClasses.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "tests/sdk/dashboard/discovery/DiscoveryFixture.h"

namespace gw::testing {

class AccountPagesFixture : public DiscoveryFixture {
protected:
    void SetUp() override {
        DiscoveryFixture::SetUp();
        registerDashboardAccountClasses();
    }
    int64_t me() const { return std::stoll(GameweaveUserOptions::lastLoggedInUserId()); }
    // Loads the page named `name` as the controller loader does and pushes it.
    template <typename Page>
    Ref<Page> show(const std::string& name, const std::string& setup = "") {
        Ref<ViewController> loaded = GWControllerLoader::load(name, nullptr);
        Ref<Page> page(dynamic_cast<Page*>(loaded.get()));
        EXPECT_TRUE(page);
        if (page && !setup.empty()) page->performSetter(setup, Value());
        if (page) push(page);
        return page;
    }
    // The action sheet on screen, or null.
    ActionSheet* sheetOnScreen() const {
        for (View* popup : PopupPresenter::popups())
            if (auto* sheet = dynamic_cast<ActionSheet*>(popup); sheet && sheet->isVisible()) return sheet;
        return nullptr;
    }
};

}  // namespace gw::testing
