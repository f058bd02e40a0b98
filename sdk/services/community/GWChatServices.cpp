/*
 * Requests room lists, joins and loads rooms, and leaves messages to the poller. The static
 * requests look up the shared instance and, without one, return with neither delegate run. A join
 * goes from attemptToJoinRoom to _onJoined, a load from loadLastRoomJoined to _onShown; both end
 * in setLastRoom, whose time stamp lets later loads be answered from memory.
 * registerPolledResources has to come first for a join to trigger a poll.
 */
#include "sdk/services/community/GWChatServices.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/kernel/GWDelegateChained.h"
#include "sdk/services/community/GWChatRoom.h"

namespace gw {
namespace {

// These names are the strings used with the poller and in the populateKnownResources methods; they
// must match exactly.
const ClassRegistrar<GWChatMessage> kMessage("GWChatMessage");
const ClassRegistrar<GWChatRoomDefinition> kChatServicesDefinition("GWChatRoomDefinition");
const ClassRegistrar<GWChatRoomInstance> kInstance("GWChatRoomInstance");

Ref<GWNotificationData> chatServicesNotice(const char* text) { return GWNotificationData::foreGroundDataWithText(text); }

}  // namespace

// Messages ------------------------------------------------------------------------------------------------

void GWChatMessageService::registerPolledResources(GWPoller* poller) {
    if (!poller) return;
    mPoller = Ref<GWPoller>(poller);
    poller->registerResourceClass("GWChatMessage");
}

void GWChatMessageService::clearCacheAndPollNow() {
    GWChatMessageService* self = sharedInstance();
    if (!self || !self->mPoller) return;
    // Cleared before the poll, so that the poll starts with no messages marked as seen.
    self->mPoller->clearCacheForResourceClass("GWChatMessage");
    self->mPoller->pollNow();
}

Ref<GWRequestHandle> GWChatMessageService::getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate&) {
    onSuccess.invoke(nullptr);
    return nullptr;
}

void GWChatMessageService::populateKnownResources(GWResourceNameMap* map) { map->addResource("chat_message", "GWChatMessage"); }

// Definitions ---------------------------------------------------------------------------------------------

void GWChatRoomDefinitionService::getPage(int32_t, bool includeGlobalRooms, bool includeDeveloperRooms,
                                          bool includeApplicationRooms, bool includeLastVisitedRoom, const GWDelegate& onSuccess,
                                          const GWDelegate& onFailure) {
    GWChatRoomDefinitionService* self = sharedInstance();
    if (!self) return;
    Parameters params = GWService::newParameters();
    params->io("include_global_rooms", includeGlobalRooms);
    params->io("include_application_rooms", includeApplicationRooms);
    params->io("include_developer_rooms", includeDeveloperRooms);
    params->io("include_last_visited_room", includeLastVisitedRoom);
    self->getAction("chat_room_definitions.xml", params, onSuccess, onFailure, 2, chatServicesNotice("Downloaded Chat Rooms").get());
}

Ref<GWRequestHandle> GWChatRoomDefinitionService::getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    // The null handle does not mean that nothing was sent: getPage returns no handle to pass on.
    getPage(1, true, true, true, true, onSuccess, onFailure);
    return nullptr;
}

void GWChatRoomDefinitionService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource("chat_room_definition", "GWChatRoomDefinition");
    map->addResource("chat_room_instance", "GWChatRoomInstance");
}

// Instances -----------------------------------------------------------------------------------------------

void GWChatRoomInstanceService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource("chat_room_instance", "GWChatRoomInstance");
}

void GWChatRoomInstanceService::getPage(int32_t page, const GWChatRoomDefinition* definition, const GWDelegate& onSuccess,
                                        const GWDelegate& onFailure) {
    GWChatRoomInstanceService* self = sharedInstance();
    if (!self || !definition) return;
    Parameters params = GWService::newParameters();
    params->addAsciiParameter("chat_room_definition_id", definition->resourceId().value_or(""));
    params->io("page", page);
    self->getAction("chat_room_instances.xml", params, onSuccess, onFailure, 2, chatServicesNotice("Downloaded Room Instances").get());
}

void GWChatRoomInstanceService::attemptToJoinRoom(GWChatRoomInstance* room, bool rejoining, const GWDelegate& onSuccess,
                                                  const GWDelegate& onFailure) {
    GWChatRoomInstanceService* self = sharedInstance();
    if (!self || !room) return;
    // Kept on the service because _onJoined receives only the reply and the caller's delegate.
    // There is one slot, so it serves one join at a time.
    self->mRoomJoining = Ref<GWChatRoomInstance>(room);
    self->mRejoiningRoom = rejoining;
    Parameters params = GWService::newParameters();
    params->addAsciiParameter("chat_room_instance_id", room->resourceId().value_or(""));
    auto chained = GWDelegateChained::delegateWith(onSuccess);
    self->getAction("chat_room_instances/join", params, GWDelegate(self, &GWChatRoomInstanceService::_onJoined, chained.get()),
                    onFailure, 2, chatServicesNotice("Joined Chat Room").get());
}

void GWChatRoomInstanceService::_onJoined(Object* series, Object* callersSuccess) {
    // Has to be read before the flag is reset below; a rejoin keeps the messages already seen.
    if (!mRejoiningRoom) GWChatMessageService::clearCacheAndPollNow();
    // The reply's room when it is the one joined: it counts the player among the room's members,
    // while the room tapped was counted before the join, so keeping that one would show the room a
    // member short.
    Ref<GWChatRoomInstance> joined = mRoomJoining;
    // Example: the tapped room has id "7" and 4 users, the reply one room with id "7" and 5 users;
    // the reply's is kept. With two objects in the reply, or another id, the tapped one stays.
    auto* reply = dynamic_cast<GWPaginatedSeries*>(series);
    auto* room = reply && reply->count() == 1 ? dynamic_cast<GWChatRoomInstance*>(reply->objectAtIndex(0).get()) : nullptr;
    if (room && joined && room->resourceId() == joined->resourceId()) joined = Ref<GWChatRoomInstance>(room);
    setLastRoom(joined);
    // Reset before the caller's delegate runs: if that starts another join, resetting afterwards
    // would wipe the new join's state.
    mRoomJoining.reset();
    mRejoiningRoom = false;
    // The caller gets the reply's series, not the room; the last room is already set by then.
    if (auto* chained = dynamic_cast<GWDelegateChained*>(callersSuccess)) chained->invokeWith(series);
}

void GWChatRoomInstanceService::loadLastRoomJoined(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWChatRoomInstanceService* self = sharedInstance();
    if (!self) return;
    // With a room set at 100.0, a load at 109.5 is answered from memory and one at 110.0 goes to
    // the server. A null last room, once set, is answered from memory too.
    if (self->mLastRoomUpdated && self->getTimeSinceLastRoomUpdated() < kLastRoomCacheSeconds) {
        onSuccess.invoke(self->mLastRoom);
        return;
    }
    auto chained = GWDelegateChained::delegateWith(onSuccess);
    self->getAction("chat_room_instances/show", nullptr, GWDelegate(self, &GWChatRoomInstanceService::_onShown, chained.get()),
                    onFailure, 0, nullptr);
}

void GWChatRoomInstanceService::_onShown(Object* result, Object* callersSuccess) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    Ref<GWChatRoomInstance> room;
    // No object, several, or one of another class all leave `room` null, and that null replaces
    // the last room.
    if (series && series->count() == 1) room = Ref<GWChatRoomInstance>(dynamic_cast<GWChatRoomInstance*>(series->objectAtIndex(0).get()));
    setLastRoom(room);
    // Passes the room, not the series, so callers get the same kind of result as from memory.
    if (auto* chained = dynamic_cast<GWDelegateChained*>(callersSuccess)) chained->invokeWith(mLastRoom.get());
}

// Ignores the age of the room. The pointer is borrowed from the service, so take a Ref to keep the
// room beyond the next setLastRoom.
GWChatRoomInstance* GWChatRoomInstanceService::getCachedLastRoomJoined() {
    GWChatRoomInstanceService* self = sharedInstance();
    return self ? self->mLastRoom.get() : nullptr;
}

// Before the first setLastRoom this is just the run loop's time, so test mLastRoomUpdated first.
double GWChatRoomInstanceService::getTimeSinceLastRoomUpdated() const { return RunLoop::main().now() - mLastUpdateOfLastRoom; }

void GWChatRoomInstanceService::setLastRoom(Ref<GWChatRoomInstance> room) {
    mLastRoom = std::move(room);
    mLastUpdateOfLastRoom = RunLoop::main().now();
    mLastRoomUpdated = true;
}

}  // namespace gw
