/*
 * Converts a conversation's fields between the server's texts and typed members, in both
 * directions. The data map pairs a setter with a getter for each field and is built once for all
 * conversations. Both user fields lead to setUser and the one mOtherUser.
 */
#include "sdk/services/community/GWConversation.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceFieldCodec.h"
#include "sdk/services/GWUser.h"

namespace gw {

GWUser* GWConversation::otherUser() const { return dynamic_cast<GWUser*>(mOtherUser.get()); }

void GWConversation::setUser(const Ref<GWResource>& user) {
    auto* player = dynamic_cast<GWUser*>(user.get());
    // The local player, null or an object that is no GWUser leaves the stored player as it was. So
    // "user" and "other_user" may come in either order: the local player's field cannot erase the
    // other's.
    if (player && !player->isLocalUser()) mOtherUser = user;
}

void GWConversation::setLastMessageAtFromString(const std::string& text) {
    mLastMessageAt = GWResourceFieldCodec<Date>::fromText(text);
}

std::string GWConversation::lastMessageAtAsString() const {
    return mLastMessageAt ? GWResourceFieldCodec<Date>::toText(*mLastMessageAt) : std::string();
}

void GWConversation::setMessageCountFromString(const std::string& text) {
    mMessageCount = GWResourceFieldCodec<int32_t>::fromText(text);
}

std::string GWConversation::messageCountAsString() const { return GWResourceFieldCodec<int32_t>::toText(mMessageCount); }

GWPointer<GWResourceDataMap> GWConversation::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        auto setter = [](GWResource& r, const auto& v) { static_cast<GWConversation&>(r).setUser(v.resource); };
        // Serves both user fields, so reading either one back gives the same player.
        auto getter = [](const GWResource& r) {
            GWResourceDataMap::FieldValue v;
            v.resource = static_cast<const GWConversation&>(r).mOtherUser;
            return v;
        };
        m->addField("subject", &GWConversation::setSubject, &GWConversation::subject);
        m->addField("updated_at", &GWConversation::setLastMessageAtFromString, &GWConversation::lastMessageAtAsString);
        m->addField("posts_count", &GWConversation::setMessageCountFromString, &GWConversation::messageCountAsString);
        m->addNestedResourceField("user", setter, getter, "GWUser");
        m->addNestedResourceField("other_user", setter, getter, "GWUser");
        return m;
    }();
    return map;
}

}  // namespace gw
