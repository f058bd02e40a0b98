#pragma once
// "InviteFriends" (titled "Compose Invite"): everyone chosen for an invitation (players as "User"
// rows, address-book contacts as "Contact" rows) under "Selected Friends", and the message in its
// header ("InviteFriendsHeader"). "Send" sends the invitation with the definition and the message;
// without anyone chosen or without a connection to the game server it says so instead. While it is
// sent "Send" is disabled; a failure says "An error occurred" and "Send" works again; success opens the
// completion page ("InviteComplete"), whose "OK" runs the close call that ends the flow. Main thread
// only.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "sdk/services/social/GWInviteDefinition.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWInviteFriendsController;

// The compose page's header: "Invite Friends to play <game>" and the message, a text view that starts
// with the definition's suggested message. Editing the suggested message starts from an empty text;
// a message left empty or unchanged becomes the suggested one again.
class GWInviteFriendsHeaderController : public ViewController, public GWTableControllerHeader, public TextViewDelegate {
public:
    Label* titleLabel() const { return mTitleLabel.get(); }
    TextView* inviteText() const { return mInviteText.get(); }
    bool inviteTextHasDefaultText() const { return mInviteTextHasDefaultText; }
    // The compose page; not retained.
    void setInviteFriendsController(GWInviteFriendsController* page) { mInviteFriendsController = page; }

    void loadView() override;
    // The table's width; ends 10 points under the message.
    void resizeView(View* contentView) override;
    void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void textViewDidBeginEditing(TextView& view) override;
    void textViewDidEndEditing(TextView& view) override;
    std::string className() const override { return "GWInviteFriendsHeaderController"; }

private:
    std::string suggestedMessage() const;

    Ref<Label> mTitleLabel;
    Ref<TextView> mInviteText;
    GWInviteFriendsController* mInviteFriendsController = nullptr;  // not retained
    bool mInviteTextHasDefaultText = true;
};

class GWInviteFriendsController : public GWTableSequenceControllerHelper {
public:
    const std::vector<Ref<Object>>& selectedUsers() const { return mSelectedUsers; }
    void setSelectedUsers(std::vector<Ref<Object>> users) { mSelectedUsers = std::move(users); }
    GWInviteDefinition* definition() const { return mDefinition.get(); }
    void setDefinition(Ref<GWInviteDefinition> definition) { mDefinition = std::move(definition); }
    void setCloseInvocation(std::function<void()> close) { mCloseInvocation = std::move(close); }
    GWInviteFriendsHeaderController* header() const { return mHeader.get(); }

    // Ends the flow (the close call).
    void cancel();
    // The text of `textView`, or the suggested message when it is empty.
    std::string getUserMessage(TextView* textView) const;

    // "Send".
    void inviteFriends();
    void inviteSuccess(Object* result);
    void inviteFailure(Object* failure);

    bool usePlainTableSectionHeaders() override { return true; }
    std::optional<std::string> getTableHeaderControllerName() override { return "InviteFriendsHeader"; }
    bool canReceiveCallbacksNow() const override { return true; }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath) override { return std::nullopt; }
    Object* getService() override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void onSectionsCreated(const std::optional<Sections>& sections) override;
    std::string getNoDataFoundMessage() override;
    Ref<ViewController> getNoDataFoundViewController() override;
    void onTableHeaderCreated(Object* header) override;
    void viewDidLoad() override;
    std::string className() const override { return "GWInviteFriendsController"; }

private:
    void alert(const std::string& title, const std::string& message);

    std::vector<Ref<Object>> mSelectedUsers;
    Ref<GWInviteDefinition> mDefinition;
    std::function<void()> mCloseInvocation;
    Ref<GWInviteFriendsHeaderController> mHeader;
    Ref<AlertView> mAlert;
    bool mSending = false;
};

}  // namespace gw
