/*
 * Turns invitation operations into HTTP actions on the shared service instance. Each request
 * method first looks up that instance and gives up quietly without one, then builds a path and
 * parameters and hands both delegates to the get, put or post action. Replies are turned into
 * objects by the resource names registered in populateKnownResources. The modal page is the
 * exception: it goes straight to the services host and needs no shared instance.
 */
#include "sdk/services/social/GWInviteService.h"

#include "sdk/core/GWResourceNameMap.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWDeviceContact.h"
#include "sdk/services/social/GWInviteDefinition.h"
#include "sdk/services/social/GWSocialClasses.h"

namespace gw {

// The classes are given as text, so a misspelt name still compiles. The names must equal the
// kResourceName of GWInvite and GWInviteDefinition.
void GWInviteService::populateKnownResources(GWResourceNameMap* map) {
    GWSocialClasses::link();
    map->addResource("user", "GWUser");
    map->addResource("invite", "GWInvite");
    map->addResource("invite_definition", "GWInviteDefinition");
}

// No handle is returned, so a caller cannot cancel this request through the result.
void GWInviteService::getInvitesForUser(const std::string&, int32_t pageIndex, const GWDelegate& onSuccess,
                                        const GWDelegate& onFailure) {
    GWInviteService* self = sharedInstance();
    if (!self) return;
    Parameters params = GWService::newParameters();
    GWAddNumber(params, "page", pageIndex);
    GWAddText(params, "mark_viewed", "true");
    self->getAction("invites.xml", params, onSuccess, onFailure, 0, nullptr);
}

void GWInviteService::ignoreInvite(const std::string& inviteId, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWInviteService* self = sharedInstance();
    if (!self) return;
    // The id goes into the path as given: "42" becomes "invites/42/ignore". It must not be empty,
    // or the path would name no invite.
    self->putAction("invites/" + inviteId + "/ignore", {}, onSuccess, onFailure, 0, nullptr);
}

Ref<GWRequestHandle> GWInviteService::getDefaultInviteDefinitionForApplication(const GWDelegate& onSuccess,
                                                                               const GWDelegate& onFailure) {
    GWInviteService* self = sharedInstance();
    if (!self) return {};
    return self->getAction("invite_definitions/primary", {}, onSuccess, onFailure, 0, nullptr);
}

Ref<GWRequestHandle> GWInviteService::getInviteDefinition(const std::string& inviteIdentifier, const GWDelegate& onSuccess,
                                                          const GWDelegate& onFailure) {
    GWInviteService* self = sharedInstance();
    if (!self) return {};
    // An identifier "spring" asks for "invite_definitions/spring.xml".
    return self->getAction("invite_definitions/" + inviteIdentifier + ".xml", GWService::newParameters(), onSuccess, onFailure, 0,
                           nullptr);
}

Ref<GWRequestHandle> GWInviteService::sendInvite(const GWInviteDefinition& definition, const std::string& message,
                                                 const std::vector<Ref<Object>>& receivers, const GWDelegate& onSuccess,
                                                 const GWDelegate& onFailure) {
    GWInviteService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    // The key is the definition's resource id, not its inviteIdentifier; a definition without an
    // id sends an empty key.
    GWAddText(params, "key", definition.resourceId().value_or(""));
    GWAddText(params, "invite[sender_message]", message);
    // Each receiver adds at most one entry. For a player with id "7", a contact with both number
    // and address, and a contact with an address only, the request carries one entry in each of
    // the three lists.
    for (const Ref<Object>& receiver : receivers) {
        if (auto* user = dynamic_cast<GWUser*>(receiver.get())) {
            GWAddText(params, "invite[receivers][]", user->resourceId().value_or(""));
        } else if (auto* contact = dynamic_cast<GWDeviceContact*>(receiver.get())) {
            // The number wins over the address, so a contact with both is not invited twice. A
            // contact with neither adds nothing, and the request is still posted even if no
            // receiver is left.
            if (!contact->number().empty()) {
                GWAddText(params, "invite[sms_receivers][]", contact->number());
            } else if (!contact->email().empty()) {
                GWAddText(params, "invite[email_receivers][]", contact->email());
            }
        }
    }
    return self->postAction("invites.xml", params, onSuccess, onFailure, 0, nullptr);
}

void GWInviteService::displaySendInviteModal(const std::string& inviteIdentifier) {
    GWServicesHost::current().displaySendInviteModal(inviteIdentifier);
}

}  // namespace gw
