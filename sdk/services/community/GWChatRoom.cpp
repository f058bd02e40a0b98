/*
 * Tells the reply parser which field of each chat element goes to which member. Each class builds
 * its map once, on the first getDataMap call, and later calls on any object return that same map;
 * so the entries hold no object and get the one to fill as an argument.
 */
#include "sdk/services/community/GWChatRoom.h"

#include "sdk/core/GWResourceDataMap.h"

namespace gw {

GWPointer<GWResourceDataMap> GWChatRoomDefinition::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("room_name", &GWChatRoomDefinition::setRoomName);
        m->addField("room_type", &GWChatRoomDefinition::setRoomType);
        return m;
    }();
    return map;
}

GWPointer<GWResourceDataMap> GWChatRoomInstance::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("room_name", &GWChatRoomInstance::setRoomName);
        m->addField("num_users_in_room", &GWChatRoomInstance::setNumUsersInRoom);
        m->addField("max_num_users_in_room", &GWChatRoomInstance::setMaxNumUsersInRoom);
        m->addField("room_type", &GWChatRoomInstance::setRoomType);
        return m;
    }();
    return map;
}

GWPointer<GWResourceDataMap> GWChatMessage::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        // Lambdas written inside the member function may set private members, which date, icon URL
        // and ownership need as they have no setter. The cast is unchecked, so this map must be
        // used with GWChatMessage objects only.
        m->addField("message", [](GWResource& r, const auto& v) { static_cast<GWChatMessage&>(r).mMessage = v.text; });
        m->addField("date", [](GWResource& r, const auto& v) { static_cast<GWChatMessage&>(r).mDate = v.text; });
        m->addField("player_current_game_icon_url",
                    [](GWResource& r, const auto& v) { static_cast<GWChatMessage&>(r).mPlayerCurrentGameIconUrl = v.text; });
        m->addField("local_user_owns_application", [](GWResource& r, const auto& v) {
            static_cast<GWChatMessage&>(r).mDoesLocalPlayerOwnGame = GWResourceFieldCodec<bool>::fromText(v.text);
        });
        // The type is not checked here; user() gives a plain GWResource that the caller has to
        // cast.
        m->addNestedResourceField("user", [](GWResource& r, const auto& v) { static_cast<GWChatMessage&>(r).mUser = v.resource; },
                                  "GWUser");
        return m;
    }();
    return map;
}

}  // namespace gw
