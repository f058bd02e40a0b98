#pragma once
// A kind of turn-based game the game defines on the server ("multiplayer_game_definition"): the name
// the create and find requests name it by, its picture and the longest a turn may last.

#include <string>

#include "sdk/core/GWResource.h"

namespace gw {

class GWMPGameDefinition : public GWResource {
public:
    std::string getResourceName() const override { return "multiplayer_game_definition"; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_multiplayer_game_definition_discovered"; }
    GWServiceClass getService() const override { return "GWMPGameDefinitionService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWMPGameDefinition"; }

    const std::string& name() const { return mName; }
    void setName(const std::string& v) { mName = v; }
    const std::string& imageUrl() const { return mImageUrl; }
    void setImageUrl(const std::string& v) { mImageUrl = v; }
    // 0 when the server gave none.
    double maxTurnLengthInSeconds() const { return mMaxTurnLengthInSeconds; }
    void setMaxTurnLengthInSeconds(double v) { mMaxTurnLengthInSeconds = v; }

private:
    std::string mName, mImageUrl;
    double mMaxTurnLengthInSeconds = 0;
};

}  // namespace gw
