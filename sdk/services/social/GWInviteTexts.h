#pragma once
// What an invitation and its definition both carry: the game it is for, the definition's identifier,
// the parameters handed to sender and receiver, the icon, the developer's message and the two
// notifications. Kept once for both classes, with the data-map fields that read and write them in
// the replies' order.

#include <string>

#include "sdk/core/GWResourceDataMap.h"

namespace gw {

class GWInviteTexts {
public:
    virtual ~GWInviteTexts() = default;

    // Appends the nine fields, from "client_application_name" to "sender_notification".
    static void addFields(GWResourceDataMap& map);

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
};

}  // namespace gw
