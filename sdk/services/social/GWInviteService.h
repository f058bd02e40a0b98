#pragma once
// Invitations: the player's received invites (one page at a time, marked viewed), ignoring one, the
// application's primary invite definition or one by identifier, sending an invite with a definition
// to players of the network, phone numbers and e-mail addresses, and the dashboard's page for
// sending one.
//
// Class operations on the shared instance; those that answer a handle answer null when the request
// could not be sent (without a shared instance no delegate runs; a refused action has run the
// failure delegate). Main thread only.

#include <string>
#include <vector>

#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {

class GWInviteDefinition;

class GWInviteService : public GWSharedService<GWInviteService> {
public:
    // "user" → GWUser, "invite" → GWInvite, "invite_definition" → GWInviteDefinition.
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWInviteService"; }

    // GET "invites.xml" with "page" and "mark_viewed" "true" (the user is not sent: the server answers
    // for the signed-in player).
    static void getInvitesForUser(const std::string& userId, int32_t pageIndex, const GWDelegate& onSuccess,
                                  const GWDelegate& onFailure);
    // PUT "invites/<id>/ignore".
    static void ignoreInvite(const std::string& inviteId, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // GET "invite_definitions/primary".
    static Ref<GWRequestHandle> getDefaultInviteDefinitionForApplication(const GWDelegate& onSuccess,
                                                                         const GWDelegate& onFailure);
    // GET "invite_definitions/<identifier>.xml".
    static Ref<GWRequestHandle> getInviteDefinition(const std::string& inviteIdentifier, const GWDelegate& onSuccess,
                                                    const GWDelegate& onFailure);
    // POST "invites.xml" with "key" (the definition's id), "invite[sender_message]" and one
    // "invite[receivers][]" per player, "invite[sms_receivers][]" per contact with a number, else
    // "invite[email_receivers][]" per contact with an address; other receivers are left out.
    static Ref<GWRequestHandle> sendInvite(const GWInviteDefinition& definition, const std::string& message,
                                           const std::vector<Ref<Object>>& receivers, const GWDelegate& onSuccess,
                                           const GWDelegate& onFailure);
    // Opens the dashboard's page for sending invites of `inviteIdentifier` as a modal page.
    static void displaySendInviteModal(const std::string& inviteIdentifier);
};

}  // namespace gw
