#include "sdk/services/community/GWSubscription.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWConversation.h"
#include "sdk/services/community/GWForumThread.h"

namespace gw {
namespace {

// A nested field kept in `member` of the subscription, written back from it.
template <Ref<GWResource> GWSubscription::*Member>
struct Nested {
    static void set(GWResource& r, const GWResourceDataMap::FieldValue& v) { static_cast<GWSubscription&>(r).*Member = v.resource; }
    static GWResourceDataMap::FieldValue get(const GWResource& r) {
        GWResourceDataMap::FieldValue v;
        v.resource = static_cast<const GWSubscription&>(r).*Member;
        return v;
    }
};

}  // namespace

void GWSubscription::setTypeFromString(const std::string& text) {
    if (text == "Forum") mType = kForumThread;
    if (text == "Conversation") mType = kConversation;
}

GWUser* GWSubscription::otherUser() const { return dynamic_cast<GWUser*>(mOtherUser.get()); }
GWConversation* GWSubscription::conversation() const { return dynamic_cast<GWConversation*>(mConversation.get()); }
GWForumThread* GWSubscription::discussion() const { return dynamic_cast<GWForumThread*>(mDiscussion.get()); }

GWPointer<GWResourceDataMap> GWSubscription::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("discussion_id", &GWSubscription::setDiscussionId, &GWSubscription::discussionId);
        m->addField("summary", &GWSubscription::setSummary, &GWSubscription::summary);
        m->addField("title", &GWSubscription::setTitle, &GWSubscription::title);
        m->addField("updated_at", &GWSubscription::setLastActivity, &GWSubscription::lastActivity);
        m->addField("last_viewed_at", &GWSubscription::setLastViewed, &GWSubscription::lastViewed);
        m->addField("unread_count", &GWSubscription::setUnreadCount, &GWSubscription::unreadCount);
        m->addField("locked", &GWSubscription::setLocked, &GWSubscription::locked);
        m->addField("topic_id", &GWSubscription::setTopicId, &GWSubscription::topicId);
        m->addField(
            "discussion_type", [](GWResource& r, const auto& v) { static_cast<GWSubscription&>(r).setTypeFromString(v.text); },
            [](const GWResource& r) {
                GWResourceDataMap::FieldValue v;
                v.text = static_cast<const GWSubscription&>(r).typeFromString();
                return v;
            });
        m->addNestedResourceField("user", &Nested<&GWSubscription::mOtherUser>::set, &Nested<&GWSubscription::mOtherUser>::get,
                                  "GWUser");
        m->addNestedResourceField("discussion", &Nested<&GWSubscription::mDiscussion>::set,
                                  &Nested<&GWSubscription::mDiscussion>::get, "GWForumThread");
        m->addNestedResourceField("conversation", &Nested<&GWSubscription::mConversation>::set,
                                  &Nested<&GWSubscription::mConversation>::get, "GWConversation");
        return m;
    }();
    return map;
}

}  // namespace gw
