#pragma once
// The running game's turn-based game definitions, from the Gameweave server. Nothing in the SDK starts
// the service: a game that lists its definitions starts it (initializeService) once the SDK runs and
// stops it (shutdownService) before the SDK stops. Main thread only.

#include "sdk/core/requests/GWService.h"

namespace gw {

class GWMPGameDefinitionService : public GWSharedService<GWMPGameDefinitionService> {
public:
    // GET "client_applications/<running game>/multiplayer_game_definitions.xml"; the success delegate
    // receives the page of GWMPGameDefinition resources, a failure the failure delegate. Null (no
    // delegate runs) without a shared instance.
    static Ref<GWRequestHandle> listGameDefinitionsOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure);

    // "multiplayer_game_definition" as GWMPGameDefinition.
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWMPGameDefinitionService"; }
};

}  // namespace gw
