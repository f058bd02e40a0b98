#pragma once
// The rows of the chat room selection: a kind of room ("ChatRoomDefinition": name and icon) and a room
// ("ChatRoomInstance": name, players against capacity, red and with the full icon when full). Views are
// made in code and found by tag: 1 the name, 2 the count, 4 and 5 the icons.

#include "sdk/ui/tables/GWTableCellHelper.h"

namespace gw {

class Picture;

class GWChatRoomDefinitionCell : public GWTableCellHelper {
public:
    GWChatRoomDefinitionCell();
    // "GWIconChat.png", or "GWIconChatFull.png" for a full room (the room type changes nothing).
    static Ref<Picture> getChatIconForChatType(const std::string& roomType, bool full);
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }
};

class GWChatRoomInstanceCell : public GWTableCellHelper {
public:
    GWChatRoomInstanceCell();
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }
};

}  // namespace gw
