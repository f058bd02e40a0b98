#pragma once
// One kind of invitation that a game's developer set up on the server: its texts, notifications,
// parameters and icon ("invite_definition").
//
// Public API: getPrimaryInviteDefinition and getInviteDefinition read one and tell the class-wide
// delegate (GWInviteDefinitionDelegate); getInviteIcon fetches the icon. Handles are registered
// under the module "GWInviteDefinition". Setting the delegate to null drops them too, so no answer
// reaches a delegate that is gone. Main thread only.

#include <string>

#include "sdk/core/GWResource.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/services/social/GWPictureDownload.h"

namespace gw {

class GWInviteDefinition;
class GWRequestHandle;
class Picture;

class GWInviteDefinitionDelegate {
public:
    virtual ~GWInviteDefinitionDelegate() = default;
    virtual void didGetPrimaryInviteDefinition(GWInviteDefinition* /*definition*/) {}
    virtual void didFailGetPrimaryInviteDefinition() {}
    virtual void didGetInviteDefinition(GWInviteDefinition* /*definition*/) {}
    virtual void didFailGetInviteDefinition() {}
    virtual void didGetInviteIcon(const Ref<Picture>& /*icon*/, GWInviteDefinition* /*definition*/) {}
    virtual void didFailGetInviteIconGWInviteDefinition(GWInviteDefinition* /*definition*/) {}
};

class GWInviteDefinition : public GWResource, public GWCallbackable {
public:
    static constexpr const char* kResourceName = "invite_definition";
    static constexpr const char* kModule = "GWInviteDefinition";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWInviteService"; }
    std::string className() const override { return "GWInviteDefinition"; }
    bool canReceiveCallbacksNow() const override { return true; }

    static void setDelegate(GWInviteDefinitionDelegate* delegate);
    static GWInviteDefinitionDelegate* delegate();
    // The application's primary definition; a reply without one is a failure.
    static Ref<GWRequestHandle> getPrimaryInviteDefinition();
    // The definition `inviteIdentifier`; a reply without one is a failure.
    static Ref<GWRequestHandle> getInviteDefinition(const std::string& inviteIdentifier);
    // The icon: from the image cache at once (null answer), else downloaded.
    Ref<GWRequestHandle> getInviteIcon();

    const std::string& clientApplicationName() const { return mClientApplicationName; }
    void setClientApplicationName(const std::string& v) { mClientApplicationName = v; }
    const std::string& clientApplicationID() const { return mClientApplicationID; }
    void setClientApplicationID(const std::string& v) { mClientApplicationID = v; }
    const std::string& inviteIdentifier() const { return mInviteIdentifier; }
    void setInviteIdentifier(const std::string& v) { mInviteIdentifier = v; }
    const std::string& senderParameter() const { return mSenderParameter; }
    void setSenderParameter(const std::string& v) { mSenderParameter = v; }
    const std::string& receiverParameter() const { return mReceiverParameter; }
    void setReceiverParameter(const std::string& v) { mReceiverParameter = v; }
    const std::string& inviteIconURL() const { return mInviteIconURL; }
    void setInviteIconURL(const std::string& v) { mInviteIconURL = v; }
    const std::string& developerMessage() const { return mDeveloperMessage; }
    void setDeveloperMessage(const std::string& v) { mDeveloperMessage = v; }
    const std::string& receiverNotification() const { return mReceiverNotification; }
    void setReceiverNotification(const std::string& v) { mReceiverNotification = v; }
    const std::string& senderNotification() const { return mSenderNotification; }
    void setSenderNotification(const std::string& v) { mSenderNotification = v; }
    const std::string& senderIncentiveText() const { return mSenderIncentiveText; }
    void setSenderIncentiveText(const std::string& v) { mSenderIncentiveText = v; }
    // "" when the developer suggests none.
    const std::string& suggestedSenderMessage() const { return mSuggestedSenderMessage; }
    void setSuggestedSenderMessage(const std::string& v) { mSuggestedSenderMessage = v; }

    void _getInviteIconSuccess(Object* data);
    void _getInviteIconFailure();

private:
    std::string mClientApplicationName;
    std::string mClientApplicationID;
    std::string mInviteIdentifier;
    std::string mSenderParameter;
    std::string mReceiverParameter;
    std::string mInviteIconURL;
    std::string mDeveloperMessage;
    std::string mReceiverNotification;
    std::string mSenderNotification;
    std::string mSenderIncentiveText;
    std::string mSuggestedSenderMessage;
    GWPictureDownload mIconDownload;
};

}  // namespace gw
