/*
 * Builds and fills the two kinds of row in the chat room list. Each constructor makes its subviews
 * once through addRowViews(), and onResourceChanged() finds them again by tag and writes the new
 * values. The tags passed at construction must therefore match those looked up later. Both rows
 * take their icon from the same function.
 */
#include "sdk/dashboard/social/chat/GWChatRoomCells.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/services/community/GWChatRoom.h"

namespace gw {
namespace {

void addRowViews(GWTableCellHelper* cell, int iconTag, bool withCount) {
    cell->setFrame(Rect(0, 0, 320, 44));
    auto icon = make<ImageView>(Rect(8, 7, 30, 30));
    icon->setTag(iconTag);
    cell->contentView()->addSubview(icon);
    // The name ends at 46 + 190 = 236 when there is a count, just short of the count label at 240;
    // without one it may run on to 296.
    auto name = make<Label>(Rect(46, 0, withCount ? 190 : 250, 44));
    name->setTag(1);
    name->setFont(Font::boldSystem(15));
    name->setBackgroundColor(Color::clear());
    cell->contentView()->addSubview(name);
    if (!withCount) return;
    auto count = make<Label>(Rect(240, 0, 60, 44));
    count->setTag(2);
    count->setFont(Font::boldSystem(13));
    count->setTextAlignment(TextAlignment::Right);
    count->setBackgroundColor(Color::clear());
    cell->contentView()->addSubview(count);
}

}  // namespace

GWChatRoomDefinitionCell::GWChatRoomDefinitionCell() { addRowViews(this, 5, false); }

Ref<Picture> GWChatRoomDefinitionCell::getChatIconForChatType(const std::string&, bool full) {
    return GWImageLoader::loadImage(std::string("GWIconChat") + (full ? "Full" : "") + ".png");
}

void GWChatRoomDefinitionCell::onResourceChanged(Object* resource) {
    auto* definition = dynamic_cast<GWChatRoomDefinition*>(resource);
    // A resource of another type, or null, leaves the row as it was.
    if (!definition) return;
    if (auto* name = dynamic_cast<Label*>(viewWithTag(1))) name->setText(definition->roomName());
    if (auto* icon = dynamic_cast<ImageView*>(viewWithTag(5))) icon->setImage(getChatIconForChatType(definition->roomType(), false));
}

GWChatRoomInstanceCell::GWChatRoomInstanceCell() { addRowViews(this, 4, true); }

void GWChatRoomInstanceCell::onResourceChanged(Object* resource) {
    auto* room = dynamic_cast<GWChatRoomInstance*>(resource);
    if (!room) return;
    // A room with 8 of 8 users reads "8/8" in red with the full icon; with 7 of 8 it reads "7/8"
    // in grey.
    const bool full = room->numUsersInRoom() == room->maxNumUsersInRoom();
    if (auto* name = dynamic_cast<Label*>(viewWithTag(1))) name->setText(room->roomName());
    if (auto* count = dynamic_cast<Label*>(viewWithTag(2))) {
        count->setText(std::to_string(room->numUsersInRoom()) + "/" + std::to_string(room->maxNumUsersInRoom()));
        // The colour is set in both cases, so a row that last showed a full room does not stay red
        // for the next one.
        count->setTextColor(full ? Color::rgb(1, 0, 0) : Color::rgb(0.278, 0.278, 0.278));
    }
    if (auto* icon = dynamic_cast<ImageView*>(viewWithTag(4)))
        icon->setImage(GWChatRoomDefinitionCell::getChatIconForChatType(room->roomType(), full));
}

}  // namespace gw
