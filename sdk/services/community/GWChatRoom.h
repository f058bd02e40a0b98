/*
 * Holds the data that chat replies are read into; the services make the requests. A definition's
 * id selects the instances to list, an instance's id is what a join sends, and messages then
 * arrive for the joined room. The classes keep no pointers to one another: an instance has its own
 * copy of name and type. Each one names its element, its service and its data map, through which
 * its members are filled.
 */
#pragma once
// Chat room definitions ("chat_room_definition") and their instances ("chat_room_instance"), the
// rooms a player joins. A room is global, a developer's or an application's by its type text,
// compared exactly.

#include <cstdint>
#include <string>

#include "sdk/core/GWResource.h"

namespace gw {

// Used by reference only, so a declaration is enough.
class GWDelegate;

class GWChatRoomDefinition : public GWResource {
public:
    // GWChatRoomInstance tests its type against these same three texts, so a change here changes
    // both classes.
    static std::string getGlobalRoomTypeId() { return "global_room"; }
    static std::string getDeveloperRoomTypeId() { return "developer_room"; }
    static std::string getApplicationRoomTypeId() { return "application_room"; }

    // Has to match the element name that GWChatRoomDefinitionService registers for this class.
    std::string getResourceName() const override { return "chat_room_definition"; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_chat_room_definition_discovered"; }
    GWServiceClass getService() const override { return "GWChatRoomDefinitionService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWChatRoomDefinition"; }

    const std::string& roomName() const { return mRoomName; }
    void setRoomName(const std::string& v) { mRoomName = v; }
    const std::string& roomType() const { return mRoomType; }
    void setRoomType(const std::string& v) { mRoomType = v; }
    // A type text that equals none of the three, an empty one included, makes all three tests
    // false; "Global_Room" does so too, since case counts.
    bool isGlobalRoom() const { return mRoomType == getGlobalRoomTypeId(); }
    bool isDeveloperRoom() const { return mRoomType == getDeveloperRoomTypeId(); }
    bool isApplicationRoom() const { return mRoomType == getApplicationRoomTypeId(); }

    // A definition lists nothing of its own: neither delegate runs.
    void doIndexActionOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) const {
        (void)onSuccess, (void)onFailure;
    }

private:
    std::string mRoomName;
    std::string mRoomType;
};

// One actual room that a player can join. The user counts are those of the reply that filled the
// object and do not follow later joins, which is why GWChatRoomInstanceService prefers the room in
// the join reply.
class GWChatRoomInstance : public GWResource {
public:
    std::string getResourceName() const override { return "chat_room_instance"; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_chat_room_instance_discovered"; }
    GWServiceClass getService() const override { return "GWChatRoomInstanceService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWChatRoomInstance"; }

    const std::string& roomName() const { return mRoomName; }
    void setRoomName(const std::string& v) { mRoomName = v; }
    int32_t numUsersInRoom() const { return mNumUsersInRoom; }
    void setNumUsersInRoom(int32_t v) { mNumUsersInRoom = v; }
    int32_t maxNumUsersInRoom() const { return mMaxNumUsersInRoom; }
    void setMaxNumUsersInRoom(int32_t v) { mMaxNumUsersInRoom = v; }
    const std::string& roomType() const { return mRoomType; }
    void setRoomType(const std::string& v) { mRoomType = v; }
    bool isGlobalRoom() const { return mRoomType == GWChatRoomDefinition::getGlobalRoomTypeId(); }
    bool isDeveloperRoom() const { return mRoomType == GWChatRoomDefinition::getDeveloperRoomTypeId(); }
    bool isApplicationRoom() const { return mRoomType == GWChatRoomDefinition::getApplicationRoomTypeId(); }

private:
    std::string mRoomName;
    // Both counts are 0 until set, so 0 may also mean that the reply left the field out.
    int32_t mNumUsersInRoom = 0;
    int32_t mMaxNumUsersInRoom = 0;
    std::string mRoomType;
};

// One message said in the joined room ("chat_message"), delivered by the poller.
class GWChatMessage : public GWResource {
public:
    std::string getResourceName() const override { return "chat_message"; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_chat_message_discovered"; }
    GWServiceClass getService() const override { return "GWChatMessageService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWChatMessage"; }

    const std::string& message() const { return mMessage; }
    void setMessage(const std::string& v) { mMessage = v; }
    // The time as the server sent it.
    const std::string& date() const { return mDate; }
    const std::string& playerCurrentGameIconUrl() const { return mPlayerCurrentGameIconUrl; }
    // False also when the reply had no such field.
    bool doesLocalPlayerOwnGame() const { return mDoesLocalPlayerOwnGame; }
    // Who said it (a GWUser; null when the reply named nobody).
    GWResource* user() const { return mUser.get(); }
    void setUser(Ref<GWResource> user) { mUser = std::move(user); }

private:
    std::string mMessage, mDate, mPlayerCurrentGameIconUrl;
    bool mDoesLocalPlayerOwnGame = false;
    // Typed as the base class so that this header needs no GWUser.
    Ref<GWResource> mUser;  // retained; a GWUser
};

}  // namespace gw
