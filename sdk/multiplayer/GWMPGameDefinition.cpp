/*
 * Ties the server's field names for a game definition to the setters and getters that write and
 * read them.
 */
#include "sdk/multiplayer/GWMPGameDefinition.h"

#include "sdk/core/GWResourceDataMap.h"

namespace gw {

GWPointer<GWResourceDataMap> GWMPGameDefinition::getDataMap() const {
    // Built on the first call, then shared: the entries name member functions, not an object, so
    // one map serves all definitions.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("name", &GWMPGameDefinition::setName, &GWMPGameDefinition::name);
        m->addField("image_url", &GWMPGameDefinition::setImageUrl, &GWMPGameDefinition::imageUrl);
        m->addField("max_turn_seconds", &GWMPGameDefinition::setMaxTurnLengthInSeconds,
                    &GWMPGameDefinition::maxTurnLengthInSeconds);
        return m;
    }();
    return map;
}

}  // namespace gw
