/*
 * Requests the running game's list of turn-based game definitions through the shared service
 * instance, and names the class that stands for each such resource.
 */
#include "sdk/multiplayer/GWMPGameDefinitionService.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/multiplayer/GWMPGameDefinition.h"
#include "sdk/multiplayer/GWMPNet.h"

namespace gw {
namespace {
// The same string is given as the class name in populateKnownResources, so a rename has to change
// both.
const ClassRegistrar<GWMPGameDefinition> kDefinition("GWMPGameDefinition");
}  // namespace

Ref<GWRequestHandle> GWMPGameDefinitionService::listGameDefinitionsOnSuccess(const GWDelegate& onSuccess,
                                                                             const GWDelegate& onFailure) {
    GWMPGameDefinitionService* self = sharedInstance();
    if (!self) return nullptr;
    return self->getAction("client_applications/" + GWMPNet::clientApplicationId() + "/multiplayer_game_definitions.xml",
                           nullptr, onSuccess, onFailure, 0, nullptr);
}

void GWMPGameDefinitionService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource("multiplayer_game_definition", "GWMPGameDefinition");
}

}  // namespace gw
