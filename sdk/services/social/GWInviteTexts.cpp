/*
 * Binds the reply fields that invitations and their definitions have in common to the
 * GWInviteTexts accessors. GWInvite and GWInviteDefinition call it while building their own maps,
 * so a field changed here changes for both.
 */
#include "sdk/services/social/GWInviteTexts.h"

namespace gw {

// The accessors belong to GWInviteTexts, so the map must describe a class derived from it.
void GWInviteTexts::addFields(GWResourceDataMap& map) {
    using T = GWInviteTexts;
    map.addField("client_application_name", &T::setClientApplicationName, &T::clientApplicationName);
    map.addField("client_application_id", &T::setClientApplicationID, &T::clientApplicationID);
    map.addField("invite_identifier", &T::setInviteIdentifier, &T::inviteIdentifier);
    map.addField("sender_parameter", &T::setSenderParameter, &T::senderParameter);
    map.addField("receiver_parameter", &T::setReceiverParameter, &T::receiverParameter);
    map.addField("invite_icon_url", &T::setInviteIconURL, &T::inviteIconURL);
    map.addField("developer_message", &T::setDeveloperMessage, &T::developerMessage);
    map.addField("receiver_notification", &T::setReceiverNotification, &T::receiverNotification);
    map.addField("sender_notification", &T::setSenderNotification, &T::senderNotification);
}

}  // namespace gw
