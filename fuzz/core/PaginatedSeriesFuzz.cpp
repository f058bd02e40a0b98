// A server reply of arbitrary bytes read into a paginated series the way a service reads it, then
// merged into a section the way a paged list grows. Nothing may fault, leak or loop.

#include <cstdint>
#include <string>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/kernel/xml/GWXmlDocument.h"

namespace {

using namespace gw;

// A resource with a text field, a nested single resource and a nested list, so every kind of field
// is reached; it nests itself, so deep replies exercise the nesting limit.
class FuzzItem : public GWResource {
public:
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("name", [](GWResource& r, const auto& v) { static_cast<FuzzItem&>(r).text = v.text; });
            m->addNestedResourceField(
                "owner", [](GWResource& r, const auto& v) { static_cast<FuzzItem&>(r).owner = v.resource; },
                "FuzzItem");
            m->addNestedResourceArrayField(
                "items", [](GWResource& r, const auto& v) { static_cast<FuzzItem&>(r).items = v.list; });
            return m;
        }();
        return map;
    }
    std::string text;
    Ref<GWResource> owner;
    std::vector<Ref<Object>> items;
};

const ClassRegistrar<FuzzItem> kItem("FuzzItem");

size_t merge(const Ref<GWPaginatedSeries>& series) {
    auto mine = GWTableSectionDescription::sectionWithTitle("a", GWPaginatedSeries::paginatedSeries());
    auto theirs = GWTableSectionDescription::sectionWithTitle("b", series);
    size_t added = mine->addContentsOfSectionWhereUnique(theirs.get(), true, false);
    added += mine->addContentsOfSectionWhereUnique(theirs.get(), false, true);
    return added;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        setLogSink([](std::string_view) {});
        GWResource::setServerNotificationHandler("FuzzItem", [](const Ref<GWResource>&) {});
        return true;
    }();
    (void)quiet;
    static GWPointer<GWResourceNameMap> map = [] {
        GWPointer<GWResourceNameMap> m(new GWResourceNameMap);
        m->addResource("item", "FuzzItem");
        m->addResource("user", "FuzzItem");
        return m;
    }();

    Ref<GWXmlDocument> doc = GWXmlDocument::xmlDocumentWithData(data, size);
    Ref<GWPaginatedSeries> series = GWResource::resourcesFromXml(doc.get(), map.get());
    size_t seen = merge(series);
    for (const Ref<Object>& object : *series) {
        if (auto* section = dynamic_cast<GWTableSectionDescription*>(object.get()); section && section->page())
            seen += merge(section->page());
    }
    if (const auto& header = series->header()) seen += header->isLastPageLoaded() ? 1 : 0;
    return seen == SIZE_MAX ? 1 : 0;
}
