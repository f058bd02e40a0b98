#pragma once
// The three chat services: room definitions, room instances (listing, joining, the last room
// joined) and messages, which are never requested: the SDK's poller fetches the joined room's
// messages and posts "gameweave_chat_message_discovered" for them. Main thread only.

#include <cstdint>
#include <string>

#include "sdk/core/requests/GWPoller.h"
#include "sdk/services/community/GWChatRoom.h"
#include "sdk/core/requests/GWService.h"

namespace gw {


class GWChatMessageService : public GWSharedService<GWChatMessageService> {
public:
    // Registers GWChatMessage with `poller` (retained) and keeps it for clearCacheAndPollNow.
    void registerPolledResources(GWPoller* poller) override;
    // Forgets the messages seen so far and polls at once; nothing before registerPolledResources.
    static void clearCacheAndPollNow();
    // Answers at once with no result; messages come through the poller.
    Ref<GWRequestHandle> getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) override;
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWChatMessageService"; }

private:
    Ref<GWPoller> mPoller;  // retained; null until registered
};

class GWChatRoomDefinitionService : public GWSharedService<GWChatRoomDefinitionService> {
public:
    // The room definitions of the kinds asked for (the page number is not sent: the server's first
    // page is what the caller gets).
    static void getPage(int32_t page, bool includeGlobalRooms, bool includeDeveloperRooms, bool includeApplicationRooms,
                        bool includeLastVisitedRoom, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    Ref<GWRequestHandle> getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) override;
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWChatRoomDefinitionService"; }
};

class GWChatRoomInstanceService : public GWSharedService<GWChatRoomInstanceService> {
public:
    // How long a joined or loaded room is answered from memory, in seconds.
    static constexpr double kLastRoomCacheSeconds = 10.0;

    static void getPage(int32_t page, const GWChatRoomDefinition* definition, const GWDelegate& onSuccess,
                        const GWDelegate& onFailure);
    // Joins `room` (not null); on success the room as the server's reply shows it (with the player in
    // it; `room` when the reply holds no such room) becomes the last room and, unless rejoining, the
    // message cache is cleared and a poll made at once. A failure reaches `onFailure` (after the
    // error pages of any request of its type) and leaves the last room as it was.
    static void attemptToJoinRoom(GWChatRoomInstance* room, bool rejoining, const GWDelegate& onSuccess,
                                  const GWDelegate& onFailure);
    // The room the player last joined (may be null): from memory within kLastRoomCacheSeconds of the
    // last join or load, else asked of the server.
    static void loadLastRoomJoined(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static GWChatRoomInstance* getCachedLastRoomJoined();
    // Seconds since the last room was set (run-loop clock).
    double getTimeSinceLastRoomUpdated() const;

    GWChatRoomInstance* lastRoom() const { return mLastRoom.get(); }
    GWChatRoomInstance* roomJoining() const { return mRoomJoining.get(); }
    bool rejoiningRoom() const { return mRejoiningRoom; }
    void setRejoiningRoom(bool v) { mRejoiningRoom = v; }

    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWChatRoomInstanceService"; }

    void _onJoined(Object* series, Object* callersSuccess);
    void _onShown(Object* series, Object* callersSuccess);

private:
    void setLastRoom(Ref<GWChatRoomInstance> room);

    Ref<GWChatRoomInstance> mLastRoom;     // retained; may be null
    Ref<GWChatRoomInstance> mRoomJoining;  // retained; the join in progress
    bool mRejoiningRoom = false;
    double mLastUpdateOfLastRoom = 0;  // run-loop time; 0 at start
    // Whether the last room was ever set (at mLastUpdateOfLastRoom). The run loop's clock starts at 0
    // with the process, so the time stamp alone would make a load in the first 10 seconds answer "no
    // room" from memory without ever asking the server; only a room actually set is answered so.
    bool mLastRoomUpdated = false;
};

}  // namespace gw
