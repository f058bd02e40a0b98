// The account pages as the player sees them: drawn by the compositor over a coloured GL frame of the
// headless surface, in landscape, and compared with reviewed pictures under golden/.

#include <gtest/gtest.h>

#include "sdk/accounts/pages/GWAccountPageClasses.h"
#include "sdk/accounts/pages/GWRemoveCredentialController.h"
#include "sdk/accounts/pages/GWSelectProfilePictureController.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/services/social/GWUsersCredential.h"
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
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/pages/golden/remove_credential.png", 2));
}

TEST_F(AccountGoldenTest, ProfilePictureSelection) {
    Ref<ViewController> loaded = GWControllerLoader::load("SelectProfilePicture", nullptr);
    auto* page = dynamic_cast<GWSelectProfilePictureController*>(loaded.get());
    ASSERT_TRUE(page);
    showPage(loaded);
    auto credential = [](const std::string& type, bool linked) {
        auto c = make<GWUsersCredential>();
        c->setCredentialType(type);
        c->setIsLinked(linked);
        return Ref<Object>(c);
    };
    // The own picture and a linked Twitter account without a picture yet; the default row comes last.
    page->onDataLoadedWrapper(
        GWPaginatedSeries::paginatedSeriesFromArray({credential("http_basic", true), credential("twitter", true)}).get(), false);
    loop().advance(1.0);
    ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/pages/golden/profile_picture_selection.png", 2));
}

}  // namespace
}  // namespace gw
