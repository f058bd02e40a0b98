/*
 * Carries a subscription between the reply's texts and typed members, and holds the user,
 * conversation and forum thread nested in it. The data map names a setter and a getter for each
 * element: plain texts go straight in, while dates, the count and the flag pass through
 * GWResourceFieldCodec. The nested resources are stored as plain GWResource references and are
 * cast back to their class each time they are read.
 */
#include "sdk/services/community/GWSubscription.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceFieldCodec.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWConversation.h"
#include "sdk/services/community/GWForumThread.h"

namespace gw {
namespace {

// A nested field read through `set` (the class it names, null for another) and written back from `get`.
template <typename N, void (GWSubscription::*Set)(N*), N* (GWSubscription::*Get)() const>
struct SubscriptionNested {
    // The cast comes before the setter, so a nested resource of another class arrives as null and
    // clears what the member held before.
    static void set(GWResource& r, const GWResourceDataMap::FieldValue& v) {
        (static_cast<GWSubscription&>(r).*Set)(dynamic_cast<N*>(v.resource.get()));
    }
    static GWResourceDataMap::FieldValue get(const GWResource& r) {
        GWResourceDataMap::FieldValue v;
        // The getter returns a bare pointer, which is wrapped in a new reference for the field
        // value; a missing resource gives an empty reference.
        v.resource = Ref<GWResource>((static_cast<const GWSubscription&>(r).*Get)());
        return v;
    }
};

std::string subscriptionDateText(const std::optional<Date>& date) {
    // The codec writes a Date, not an optional one, so the missing date has to be turned into ""
    // here.
    return date ? GWResourceFieldCodec<Date>::toText(*date) : std::string();
}

}  // namespace

// The header only forward-declares the three nested classes. Their conversion to GWResource needs
// the full types included here, which is why these setters and the matching getters are not
// inline. Null empties the member.
void GWSubscription::setOtherUser(GWUser* user) { mOtherUser = Ref<GWResource>(user); }
void GWSubscription::setConversation(GWConversation* conversation) { mConversation = Ref<GWResource>(conversation); }
void GWSubscription::setDiscussion(GWForumThread* discussion) { mDiscussion = Ref<GWResource>(discussion); }
// The result replaces the earlier date whatever the text was, unlike setTypeFromString, which can
// leave its member alone.
void GWSubscription::setLastActivityFromString(const std::string& text) { mLastActivity = GWResourceFieldCodec<Date>::fromText(text); }
std::string GWSubscription::lastActivityAsString() const { return subscriptionDateText(mLastActivity); }
void GWSubscription::setLastViewedFromString(const std::string& text) { mLastViewed = GWResourceFieldCodec<Date>::fromText(text); }
std::string GWSubscription::lastViewedAsString() const { return subscriptionDateText(mLastViewed); }
void GWSubscription::setUnreadCountFromString(const std::string& text) { mUnreadCount = GWResourceFieldCodec<int32_t>::fromText(text); }
std::string GWSubscription::unreadCountAsString() const { return GWResourceFieldCodec<int32_t>::toText(mUnreadCount); }
void GWSubscription::setLockedFromString(const std::string& text) { mLocked = GWResourceFieldCodec<bool>::fromText(text); }
std::string GWSubscription::lockedAsString() const { return GWResourceFieldCodec<bool>::toText(mLocked); }

void GWSubscription::setTypeFromString(const std::string& text) {
    // The match is exact, including case. With other text a new object stays a forum thread, its
    // default, and one already set to conversation stays that.
    if (text == "Forum") mType = kForumThread;
    if (text == "Conversation") mType = kConversation;
}

// A dynamic_cast of null is null, so an unset member needs no check of its own in these three
// getters.
GWUser* GWSubscription::otherUser() const { return dynamic_cast<GWUser*>(mOtherUser.get()); }
GWConversation* GWSubscription::conversation() const { return dynamic_cast<GWConversation*>(mConversation.get()); }
GWForumThread* GWSubscription::discussion() const { return dynamic_cast<GWForumThread*>(mDiscussion.get()); }

GWPointer<GWResourceDataMap> GWSubscription::getDataMap() const {
    // Built once, on the first call, and then shared by every subscription; the accessors
    // therefore take the object to work on as an argument and the map holds no data of a single
    // one.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("discussion_id", &GWSubscription::setDiscussionId, &GWSubscription::discussionId);
        m->addField("summary", &GWSubscription::setSummary, &GWSubscription::summary);
        m->addField("title", &GWSubscription::setTitle, &GWSubscription::title);
        // The element names differ from the members here: "updated_at" fills the last activity and
        // "last_viewed_at" the last view.
        m->addField("updated_at", &GWSubscription::setLastActivityFromString, &GWSubscription::lastActivityAsString);
        m->addField("last_viewed_at", &GWSubscription::setLastViewedFromString, &GWSubscription::lastViewedAsString);
        m->addField("unread_count", &GWSubscription::setUnreadCountFromString, &GWSubscription::unreadCountAsString);
        m->addField("locked", &GWSubscription::setLockedFromString, &GWSubscription::lockedAsString);
        m->addField("topic_id", &GWSubscription::setTopicId, &GWSubscription::topicId);
        // The type is stored as a number but travels as text: "Conversation" is read as 1 and
        // written back as "Conversation", while a value other than 1 is written as "Forum".
        m->addField(
            "discussion_type", [](GWResource& r, const auto& v) { static_cast<GWSubscription&>(r).setTypeFromString(v.text); },
            [](const GWResource& r) {
                GWResourceDataMap::FieldValue v;
                v.text = static_cast<const GWSubscription&>(r).typeFromString();
                return v;
            });
        using User = SubscriptionNested<GWUser, &GWSubscription::setOtherUser, &GWSubscription::otherUser>;
        using Discussion = SubscriptionNested<GWForumThread, &GWSubscription::setDiscussion, &GWSubscription::discussion>;
        using Conversation =
            SubscriptionNested<GWConversation, &GWSubscription::setConversation, &GWSubscription::conversation>;
        m->addNestedResourceField("user", &User::set, &User::get, "GWUser");
        m->addNestedResourceField("discussion", &Discussion::set, &Discussion::get, "GWForumThread");
        m->addNestedResourceField("conversation", &Conversation::set, &Conversation::get, "GWConversation");
        return m;
    }();
    return map;
}

}  // namespace gw
