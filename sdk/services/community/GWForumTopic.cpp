/*
 * Maps the elements of a topic reply to members, builds the two fixed topics for announcements and
 * suggestions, and keeps depths right in the tree of topics. Nested topics arrive through the
 * "children" field, whose setter passes the list on to setChildren, and that numbers the new
 * subtree from this topic's own level.
 */
#include "sdk/services/community/GWForumTopic.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceFieldCodec.h"
#include "sdk/services/GWServicesHost.h"

namespace gw {

GWPointer<GWResourceDataMap> GWForumTopic::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("name", &GWForumTopic::setTitle, &GWForumTopic::title);
        m->addField("parent_id", &GWForumTopic::setParentId, &GWForumTopic::parentId);
        m->addField("discussions_count", &GWForumTopic::setThreadCountFromString, &GWForumTopic::threadCountAsString);
        m->addNestedResourceArrayField(
            "children", [](GWResource& r, const auto& v) { static_cast<GWForumTopic&>(r).setChildren(v.list); },
            [](const GWResource& r) {
                GWResourceDataMap::FieldValue v;
                v.list = static_cast<const GWForumTopic&>(r).children();
                return v;
            });
        return m;
    }();
    return map;
}

Ref<GWForumTopic> GWForumTopic::announcementsTopic() {
    auto topic = make<GWForumTopic>();
    topic->setResourceId("announcements");
    topic->setTitle("Announcements");
    return topic;
}

Ref<GWForumTopic> GWForumTopic::suggestionsTopic(const std::optional<std::string>& forumId) {
    auto topic = make<GWForumTopic>();
    // Only an absent forumId falls back to the services' host; one that is present but empty is
    // used as it stands.
    topic->setResourceId(forumId ? *forumId : GWServicesHost::current().suggestionsForumId());
    topic->setTitle("Suggestions");
    return topic;
}

void GWForumTopic::setThreadCountFromString(const std::string& text) {
    mThreadCount = GWResourceFieldCodec<int32_t>::fromText(text);
}

std::string GWForumTopic::threadCountAsString() const { return GWResourceFieldCodec<int32_t>::toText(mThreadCount); }

void GWForumTopic::setChildren(std::vector<Ref<Object>> children) {
    mChildren = std::move(children);
    // Setting the unchanged level again is what numbers the new children: on a topic at level 1
    // they get 2, and their own children 3.
    setIndentLevel(mIndentLevel);
}

void GWForumTopic::setIndentLevel(int32_t level) {
    mIndentLevel = level;
    // Entries that are not topics, null ones included, are skipped.
    for (const Ref<Object>& child : mChildren)
        if (auto* topic = dynamic_cast<GWForumTopic*>(child.get())) topic->setIndentLevel(level + 1);
}

}  // namespace gw
