#include "PresenceTestResources.h"

#include "platform/foundation/ClassRegistry.h"

namespace gw::test {
namespace {

ClassRegistrar<PresenceTestPlayer> playerRegistrar("PresenceTestPlayer");
ClassRegistrar<PresenceTestPost> postRegistrar("PresenceTestPost");

}  // namespace

GWPointer<GWResourceDataMap> PresenceTestPlayer::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("name", &PresenceTestPlayer::setName);
        m->addField("online", &PresenceTestPlayer::setOnline);
        return m;
    }();
    return map;
}

GWPointer<GWResourceDataMap> PresenceTestPost::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("author", &PresenceTestPost::setAuthor);
        return m;
    }();
    return map;
}

}  // namespace gw::test
