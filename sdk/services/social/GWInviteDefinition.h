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
#include "sdk/services/social/GWInviteTexts.h"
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

class GWInviteDefinition : public GWResource, public GWInviteTexts, public GWCallbackable {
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

    const std::string& senderIncentiveText() const { return mSenderIncentiveText; }
    void setSenderIncentiveText(const std::string& v) { mSenderIncentiveText = v; }
    // "" when the developer suggests none.
    const std::string& suggestedSenderMessage() const { return mSuggestedSenderMessage; }
    void setSuggestedSenderMessage(const std::string& v) { mSuggestedSenderMessage = v; }

    void _getInviteIconSuccess(Object* data);
    void _getInviteIconFailure();

private:
    std::string mSenderIncentiveText;
    std::string mSuggestedSenderMessage;
    GWPictureDownload mIconDownload;
};

}  // namespace gw
