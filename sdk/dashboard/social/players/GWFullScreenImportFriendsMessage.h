#pragma once
// The page "FullscreenImportFriendsMessage": a message inviting the player to import friends from the
// networks not linked yet, with a button that opens the import page on its owner's navigation. Its
// variant "HeaderedFullscreenImportFriendsMessage" (a layout of this class) shows the same under a
// header, for the lists whose rows stand under section headers.

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sdk/services/social/GWUsersCredential.h"
#include "sdk/ui/navigation/GWViewController.h"

namespace gw {

class GWFullScreenImportFriendsMessage : public GWViewController {
public:
    // The networks' names joined for a sentence: "a", "a or b", "a, b, or c"; "your social
    // networkNames" for none.
    static std::string joinedNetworkNames(const std::vector<GWUsersCredential*>& missing);
    // Shows the invitation for `missing`, after `notice` and a blank when a notice is given.
    void setMissingCredentials(const std::vector<GWUsersCredential*>& missing, const std::string& notice);
    ViewController* owner() const { return mOwner; }
    // The page whose navigation controller the import page is pushed on; not retained.
    void setOwner(ViewController* owner) { mOwner = owner; }
    Label* messageLabel() const { return mMessageLabel.get(); }
    void onImportFriendsPressed();

    // Layout outlets: "messageLabel"; action "onImportFriendsPressed".
    bool connectOutlet(const std::string& name, Object* object) override;
    Control::Action actionNamed(const std::string& name) override;
    void loadView() override;
    std::string className() const override { return "GWFullScreenImportFriendsMessage"; }

private:
    ViewController* mOwner = nullptr;  // not retained
    Ref<Label> mMessageLabel;
    Ref<Button> mImportButton;
};

}  // namespace gw
