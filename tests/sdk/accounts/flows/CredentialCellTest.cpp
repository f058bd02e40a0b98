// The credential cell and the table of known credential types.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/accounts/flows/GWAccountScreens.h"
#include "sdk/accounts/flows/GWUsersCredentialCell.h"
#include "sdk/services/social/GWUsersCredential.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "tests/sdk/accounts/flows/AccountFlowFixture.h"

namespace gw::testing {
namespace {

using CredentialCellTest = AccountFlowTest;

// One cell serves all the cases in turn, so onResourceChanged must also undo what the type before
// left behind: http_basic has to drop the picture that plazaconnect set and bring the hidden label
// back.
TEST_F(CredentialCellTest, EachKnownTypeShowsItsPictureOrTextAndOpensAPageThatExists) {
    struct Case {
        const char* type;
        bool picture;
        const char* text;  // null: the label is hidden
        // Null when the type has no page; the lookup must then give an empty optional, not an
        // empty name.
        const char* pageClass;
    };
    const Case cases[] = {
        {"twitter", true, nullptr, "GWTwitterAccountLoginController"},
        {"plazaconnect", true, nullptr, "GWPlazaAccountLoginController"},
        {"http_basic", false, "Create New Password", "GWHttpCredentialsCreateController"},
        {"myspace", false, nullptr, nullptr},
    };
    // The Ref owns the cell while the pointer below borrows it, so it has to live through the
    // loop.
    Ref<TableViewCell> made = GWControllerLoader::loadCell("UsersCredential", nullptr);
    auto* cell = dynamic_cast<GWUsersCredentialCell*>(made.get());
    ASSERT_NE(cell, nullptr) << "the loader finds the cell by its short name";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto credential = make<GWUsersCredential>();
        credential->setCredentialType(c.type);
        cell->onResourceChanged(credential.get());
        auto* image = dynamic_cast<ImageView*>(cell->viewWithTag(GWUsersCredentialCell::kImageTag));
        auto* label = dynamic_cast<Label*>(cell->viewWithTag(GWUsersCredentialCell::kTextTag));
        ASSERT_TRUE(image && label);
        EXPECT_EQ(image->image() != nullptr, c.picture) << "the button picture is in the bundle";
        EXPECT_EQ(label->isHidden(), c.text == nullptr);
        // A hidden label must be emptied too: myspace comes right after http_basic and may not
        // keep "Create New Password".
        EXPECT_EQ(label->text(), c.text ? c.text : "");

        std::optional<std::string> page = GWUsersCredentialCell::getCredentialControllerName(c.type);
        ASSERT_EQ(page.has_value(), c.pageClass != nullptr);
        if (!page) continue;
        // Loading by the returned name shows that the loader can really make the page, and
        // className() that it is the expected one.
        Ref<ViewController> loaded = GWControllerLoader::load(*page, nullptr);
        ASSERT_NE(loaded, nullptr) << *page;
        EXPECT_EQ(loaded->className(), c.pageClass);
    }
}

}  // namespace
}  // namespace gw::testing
