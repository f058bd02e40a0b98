/*
 * Maps a post element's fields to a GWForumPost and back through one shared data map, with the
 * date converted by GWResourceFieldCodec.
 */
#include "sdk/services/community/GWForumPost.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceFieldCodec.h"
#include "sdk/services/GWUser.h"

namespace gw {

// Null also when the stored resource is of another class, since the cast is checked.
GWUser* GWForumPost::author() const { return dynamic_cast<GWUser*>(mAuthor.get()); }

void GWForumPost::setDateFromXml(const std::string& text) { mDate = GWResourceFieldCodec<Date>::fromText(text); }
std::string GWForumPost::dateToXml() const { return mDate ? GWResourceFieldCodec<Date>::toText(*mDate) : std::string(); }

GWPointer<GWResourceDataMap> GWForumPost::getDataMap() const {
    // Built on the first call and shared by all posts, so its accessors take the post as an
    // argument and must hold no state of one.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("body", &GWForumPost::setBody, &GWForumPost::body);
        m->addNestedResourceField(
            "user", [](GWResource& r, const auto& v) { static_cast<GWForumPost&>(r).setAuthor(v.resource); },
            [](const GWResource& r) {
                GWResourceDataMap::FieldValue v;
                v.resource = static_cast<const GWForumPost&>(r).mAuthor;
                return v;
            },
            "GWUser");
        m->addField("created_at", &GWForumPost::setDateFromXml, &GWForumPost::dateToXml);
        m->addField("discussion_id", &GWForumPost::setDiscussionId, &GWForumPost::discussionId);
        // No getter is given, so the flag can be set from a reply but has no accessor for writing
        // it out.
        m->addField("is_discussion_conversation", &GWForumPost::setIsDiscussionConversation);
        return m;
    }();
    return map;
}

std::string GWForumPost::presenceAuthorName() const {
    GWUser* user = author();
    return user ? user->name() : std::string();
}

}  // namespace gw
