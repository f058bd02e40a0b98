/*
 * Maps a discussion's fields to a GWForumThread and back. The date, the flags and the post count
 * pass through pairs of text methods that convert them with GWResourceFieldCodec, while the title
 * goes straight through and the last author is a nested resource. addThreadFields() ties these
 * accessors to the element names, and getDataMap() builds the one map it returns on each call.
 */
#include "sdk/services/community/GWForumThread.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceFieldCodec.h"
#include "sdk/services/GWUser.h"

namespace gw {

// Null when there is no author or the stored resource is not a GWUser.
GWUser* GWForumThread::lastPostAuthor() const { return dynamic_cast<GWUser*>(mLastPostAuthor.get()); }

void GWForumThread::setDateFromString(const std::string& text) { mDate = GWResourceFieldCodec<Date>::fromText(text); }
// An absent date gives an empty text without calling the codec, as there is no value to pass.
std::string GWForumThread::dateAsString() const { return mDate ? GWResourceFieldCodec<Date>::toText(*mDate) : std::string(); }
void GWForumThread::setLockedFromString(const std::string& text) { mLocked = GWResourceFieldCodec<bool>::fromText(text); }
std::string GWForumThread::lockedAsString() const { return GWResourceFieldCodec<bool>::toText(mLocked); }
void GWForumThread::setPostCountFromString(const std::string& text) { mPostCount = GWResourceFieldCodec<int32_t>::fromText(text); }
std::string GWForumThread::postCountAsString() const { return GWResourceFieldCodec<int32_t>::toText(mPostCount); }
void GWForumThread::setStickyFromString(const std::string& text) { mSticky = GWResourceFieldCodec<bool>::fromText(text); }
std::string GWForumThread::stickyAsString() const { return GWResourceFieldCodec<bool>::toText(mSticky); }
void GWForumThread::setSubscribedFromString(const std::string& text) { mSubscribed = GWResourceFieldCodec<bool>::fromText(text); }
std::string GWForumThread::subscribedAsString() const { return GWResourceFieldCodec<bool>::toText(mSubscribed); }

// Fills a map given by the caller instead of making one, so the fields can go into another class's
// map too. The lambdas cast without a check, so that class has to derive from GWForumThread.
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
    m.addField("updated_at", &GWForumThread::setDateFromString, &GWForumThread::dateAsString);
    m.addField("locked", &GWForumThread::setLockedFromString, &GWForumThread::lockedAsString);
    m.addField("posts_count", &GWForumThread::setPostCountFromString, &GWForumThread::postCountAsString);
    m.addField("sticky", &GWForumThread::setStickyFromString, &GWForumThread::stickyAsString);
    m.addField("subscribed", &GWForumThread::setSubscribedFromString, &GWForumThread::subscribedAsString);
}

GWPointer<GWResourceDataMap> GWForumThread::getDataMap() const {
    // Runs once, on the first call; later calls return the same map.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        addThreadFields(*m);
        return m;
    }();
    return map;
}

}  // namespace gw
