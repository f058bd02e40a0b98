#pragma once
// A chat message ("ChatRoomChatMessage"): the sender's picture and name, the game he last played (a
// link to that game when the player owns it or the message carries its icon) and the message, at
// least kMinimumHeight high. Views are made in code. Main thread only.

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "sdk/services/community/GWChatRoom.h"

namespace gw {

class GWChatRoomChatMessageCell : public GWTableCellHelper {
public:
    static constexpr double kMinimumHeight = 59;
    GWChatRoomChatMessageCell();

    void onResourceChanged(Object* resource) override;
    // The sender's name: his profile, when he has an id.
    void onClickedWeaveName();
    // Whether the game name leads anywhere (see the header).
    bool shouldGameNameLink(GWChatMessage* message) const;
    // The game name: the game's description page, when the name links.
    void onClickedGameName();

    GWImageView* profilePictureView() const { return mProfilePictureView.get(); }
    GWImageView* gamePictureView() const { return mGamePictureView.get(); }
    Label* playerNameLabel() const { return mPlayerNameLabel.get(); }
    Label* gameNameLabel() const { return mGameNameLabel.get(); }
    Label* chatMessageLabel() const { return mChatMessageLabel.get(); }
    std::string className() const override { return "GWChatRoomChatMessageCell"; }

private:
    GWChatMessage* message() const;

    Ref<GWImageView> mProfilePictureView, mGamePictureView;
    Ref<Label> mPlayerNameLabel, mGameNameLabel, mChatMessageLabel;
    Ref<Button> mNameButton, mGameButton;  // invisible buttons over the two names
};

}  // namespace gw
