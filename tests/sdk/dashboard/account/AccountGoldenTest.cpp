// The account pages as the player sees them: drawn by the compositor over a coloured GL frame of the
// headless surface, in landscape, and compared with reviewed pictures under golden/.

#include <gtest/gtest.h>

#include "sdk/dashboard/account/GWAccountPageClasses.h"
#include "sdk/dashboard/account/GWRemoveCredentialController.h"
#include "tests/sdk/ui/LandscapeGoldenTest.h"
#include "tests/support/GoldenImage.h"

namespace gw {
namespace {

// A landscape phone's dashboard.
struct Landscape : GWDashboardHost {
    bool isInLandscapeMode() const override { return true; }
    Rect dashboardBounds() const override { return Rect(0, 0, 480, 320); }
};

class AccountGoldenTest : public test::LandscapeGoldenTest {
protected:
    void SetUp() override {
        LandscapeGoldenTest::SetUp();
        setUpLandscape(&landscape);
        registerDashboardAccountClasses();
    }
    Landscape landscape;
};

TEST_F(AccountGoldenTest, RemoveCredentialForm) {
    Ref<ViewController> loaded = GWControllerLoader::load("RemoveCredential", nullptr);
    auto* page = dynamic_cast<GWRemoveCredentialController*>(loaded.get());
    ASSERT_TRUE(page);
    page->setupForTwitter();
    showPage(loaded);
    loop().advance(1.0);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/account/golden/remove_credential.png", 2));
}

}  // namespace
}  // namespace gw
