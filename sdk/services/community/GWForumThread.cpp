#include "sdk/services/community/GWForumThread.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/services/GWUser.h"

namespace gw {

GWUser* GWForumThread::lastPostAuthor() const { return dynamic_cast<GWUser*>(mLastPostAuthor.get()); }

void GWForumThread::addThreadFields(GWResourceDataMap& m) {
    m.addField("subject", &GWForumThread::setTitle, &GWForumThread::title);
    m.addNestedResourceField(
        "user", [](GWResource& r, const auto& v) { static_cast<GWForumThread&>(r).setLastPostAuthor(v.resource); },
        [](const GWResource& r) {
            GWResourceDataMap::FieldValue v;
            v.resource = static_cast<const GWForumThread&>(r).mLastPostAuthor;
            return v;
        },
        "GWUser");
    m.addField("updated_at", &GWForumThread::setDate, &GWForumThread::date);
    m.addField("locked", &GWForumThread::setLocked, &GWForumThread::isLocked);
    m.addField("posts_count", &GWForumThread::setPostCount, &GWForumThread::postCount);
    m.addField("sticky", &GWForumThread::setSticky, &GWForumThread::isSticky);
    m.addField("subscribed", &GWForumThread::setSubscribed, &GWForumThread::isSubscribed);
}

GWPointer<GWResourceDataMap> GWForumThread::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        addThreadFields(*m);
        return m;
    }();
    return map;
}

}  // namespace gw
