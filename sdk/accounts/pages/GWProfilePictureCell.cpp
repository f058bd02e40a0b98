/*
 * Creates a row's views once and refills them whenever a credential is handed to
 * onResourceChanged. A row can be filled again with a different credential, so each refill sets
 * the visibility of badge and text both ways and first resets the overlay and the accessory. The
 * check mark is worked out from the local user during the refill and stays as it is until the next
 * one.
 */
#include "sdk/accounts/pages/GWProfilePictureCell.h"

#include "platform/ui/Font.h"
#include "sdk/accounts/flows/GWUsersCredentialCell.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWUsersCredential.h"

namespace gw {

void GWProfilePictureCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    setFrame(Rect(0, 0, 320, 64));
    View* c = contentView();
    // Each view is centred in the 64-point height: 8 + 48 + 8 for the picture, 17 + 30 + 17 for
    // the badge, 20 + 24 + 20 for the text and the check mark.
    mProfilePictureView = make<GWImageView>(Rect(10, 8, 48, 48));
    c->addSubview(mProfilePictureView);
    mCredentialImageView = make<ImageView>(Rect(70, 17, 160, 30));
    mCredentialImageView->setContentMode(ContentMode::ScaleAspectFit);
    c->addSubview(mCredentialImageView);
    mCredentialTextLabel = make<Label>(Rect(70, 20, 170, 24));
    mCredentialTextLabel->setFont(Font::boldSystem(15));
    mCredentialTextLabel->setTextColor(Color::rgb(0.17, 0.17, 0.2));
    mCredentialTextLabel->setBackgroundColor(Color::clear());
    mCredentialTextLabel->setAutoresizingMask(FlexibleWidth);
    c->addSubview(mCredentialTextLabel);
    mCheckmark = make<ImageView>(GWImageLoader::loadImage("GWProfilePictureCheckmark.png"));
    mCheckmark->setFrame(Rect(250, 20, 24, 24));
    // The check mark keeps its distance from the right edge while the text label widens. If the
    // content view grows from 320 to 480, the mark moves from x 250 to 410 and the label goes from
    // 170 to 330 wide, so the gap of 10 between them stays.
    mCheckmark->setAutoresizingMask(FlexibleLeftMargin);
    c->addSubview(mCheckmark);
}

bool GWProfilePictureCell::isCurrentSource(const GWUsersCredential& credential) {
    Ref<GWUser> user = GameweaveUserOptions::localUser();
    if (!user) return false;
    const std::string& source = user->profilePictureSource();
    if (source == "TwitterCredential") return credential.isTwitter();
    if (source == "PlazaconnectCredential") return credential.isPlaza();
    // With any other source, an empty one included, no row gets the check mark.
    if (source != "Upload") return false;
    return user->profilePictureUrl().empty() ? credential.credentialType().empty() : credential.isHttpBasic();
}

void GWProfilePictureCell::onResourceChanged(Object* resource) {
    // Null or an object of another class leaves the row as it was.
    auto* credential = dynamic_cast<GWUsersCredential*>(resource);
    if (!credential) return;
    mCheckmark->setHidden(!isCurrentSource(*credential));

    // Only the branch with a picture URL sets the overlay, so it is cleared here for the other
    // two.
    mProfilePictureView->setUsePlazaOverlay(false);
    if (!credential->credentialProfilePictureUrl().empty()) {
        mProfilePictureView->setUsePlazaOverlay(credential->isPlaza());
        mProfilePictureView->useLocalPlayerProfilePictureDefault();
        mProfilePictureView->setImageUrl(credential->credentialProfilePictureUrl());
    } else if (!credential->credentialType().empty()) {
        // A credential with a type but no picture gets the unknown picture; one without a type
        // falls through to the player's default.
        mProfilePictureView->setImage(GWImageLoader::loadImage("GWUnknownProfilePicture.png"));
    } else {
        mProfilePictureView->useLocalPlayerProfilePictureDefault();
    }

    // Cleared first because a linked network and the default row set no accessory and would
    // otherwise keep the one from the previous fill.
    setAccessoryType(Accessory::None);
    // No value and an empty name are treated alike: both lead on to the text branches.
    if (std::optional<std::string> image = GWUsersCredentialCell::getCredentialImage(credential->credentialType());
        image && !image->empty()) {
        mCredentialImageView->setImage(GWImageLoader::loadImage(*image));
        mCredentialImageView->setHidden(false);
        mCredentialTextLabel->setHidden(true);
        if (!credential->isLinked()) setAccessoryType(Accessory::DisclosureIndicator);
    } else if (credential->isHttpBasic()) {
        mCredentialTextLabel->setText("Choose your own!");
        mCredentialTextLabel->setHidden(false);
        mCredentialImageView->setHidden(true);
        setAccessoryType(Accessory::DisclosureIndicator);
    } else {
        mCredentialTextLabel->setText("Default Weave Icon");
        mCredentialTextLabel->setHidden(false);
        mCredentialImageView->setHidden(true);
    }
}

}  // namespace gw
