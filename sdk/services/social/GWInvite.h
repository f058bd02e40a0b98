#pragma once
// One invitation to a game: sent with a definition (GWInviteDefinition) from a sender to receivers,
// with the player's message and its state ("invite"). An invite made from a definition
// (initWithInviteDefinition) can be sent to players of the network and to address-book contacts
// (GWDeviceContact) by text message or e-mail.
//
// Public API: sendInviteToUsers, getInviteIcon, displayAndSendInviteScreen; results reach the
// class-wide delegate (GWInviteDelegate). Handles are registered under the module "GWInvite";
// setting the delegate to null drops them. Main thread only.

#include <string>
#include <vector>

#include "sdk/core/GWResource.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWInviteDefinition.h"
#include "sdk/services/social/GWInviteTexts.h"
#include "sdk/services/social/GWPictureDownload.h"

namespace gw {

class GWInvite;
class GWRequestHandle;
class Picture;

class GWInviteDelegate {
public:
    virtual ~GWInviteDelegate() = default;
    virtual void didSendInvite(GWInvite* /*invite*/) {}
    virtual void didFailSendInvite(GWInvite* /*invite*/) {}
    virtual void didGetInviteIcon(const Ref<Picture>& /*icon*/, GWInvite* /*invite*/) {}
    virtual void didFailGetInviteIconGWInvite(GWInvite* /*invite*/) {}
};

class GWInvite : public GWResource, public GWInviteTexts, public GWCallbackable {
public:
    static constexpr const char* kResourceName = "invite";
    static constexpr const char* kModule = "GWInvite";

    GWInvite() = default;
    // An invite to send with `definition`; the message starts as the definition's suggestion.
    static Ref<GWInvite> initWithInviteDefinition(const Ref<GWInviteDefinition>& definition);

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWInviteService"; }
    std::string className() const override { return "GWInvite"; }
    bool canReceiveCallbacksNow() const override { return true; }

    static void setDelegate(GWInviteDelegate* delegate);
    static GWInviteDelegate* delegate();
    // Sends the invite to `receivers` (GWUser and GWDeviceContact objects; others are left out). Null
    // without a definition (nothing is sent, nobody hears anything) or when the request could not be
    // sent.
    Ref<GWRequestHandle> sendInviteToUsers(const std::vector<Ref<Object>>& receivers);
    // Opens the dashboard's page for sending invites of the definition; nothing without one.
    void displayAndSendInviteScreen();
    // The icon: from the image cache at once (null answer), else downloaded.
    Ref<GWRequestHandle> getInviteIcon();

    const Ref<GWUser>& senderUser() const { return mSenderUser; }
    void setSenderUser(Ref<GWUser> v) { mSenderUser = std::move(v); }
    const Ref<GWUser>& receiverUser() const { return mReceiverUser; }
    void setReceiverUser(Ref<GWUser> v) { mReceiverUser = std::move(v); }
    const std::string& userMessage() const { return mUserMessage; }
    void setUserMessage(const std::string& v) { mUserMessage = v; }
    const std::string& state() const { return mState; }
    void setState(const std::string& v) { mState = v; }
    const Ref<GWInviteDefinition>& inviteDefinition() const { return mInviteDefinition; }

    void _sendInviteSuccess(Object* series);
    void _sendInviteFailure();
    void _getInviteIconSuccess(Object* data);
    void _getInviteIconFailure();

private:
    Ref<GWUser> mSenderUser;
    Ref<GWUser> mReceiverUser;
    std::string mUserMessage;
    std::string mState;
    Ref<GWInviteDefinition> mInviteDefinition;
    GWPictureDownload mIconDownload;
};

}  // namespace gw
