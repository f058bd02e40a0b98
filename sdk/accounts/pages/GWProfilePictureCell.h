#pragma once
// A row of the profile picture page ("ProfilePicture"), showing one credential (GWUsersCredential)
// as a source of the player's picture: its picture, the network's badge or a text, and a check mark
// on the source in use. The row of an empty credential (no type) stands for the default icon.
//
// The check mark follows the local player's picture source: "TwitterCredential" marks the Twitter
// row, "PlazaconnectCredential" the Plaza row, "Upload" the e-mail and password row while the player
// has a picture URL and the default row while he has none. A network not linked yet and the e-mail
// and password row lead further (disclosure accessory). Main thread only.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWUsersCredential;

class GWProfilePictureCell : public GWTableCellHelper {
public:
    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    bool hasConstantHeight() const override { return true; }
    void onResourceChanged(Object* resource) override;

    // Whether the local player's picture comes from `credential` (the empty credential: the default icon).
    static bool isCurrentSource(const GWUsersCredential& credential);

    GWImageView* profilePictureView() const { return mProfilePictureView.get(); }
    ImageView* credentialImageView() const { return mCredentialImageView.get(); }
    Label* credentialTextLabel() const { return mCredentialTextLabel.get(); }
    ImageView* checkmark() const { return mCheckmark.get(); }
    std::string className() const override { return "GWProfilePictureCell"; }

private:
    Ref<GWImageView> mProfilePictureView;
    Ref<ImageView> mCredentialImageView;
    Ref<Label> mCredentialTextLabel;
    Ref<ImageView> mCheckmark;
};

}  // namespace gw
