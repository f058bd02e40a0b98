/*
 * Reads server replies into resource objects. resourcesFromXml chooses between the sectioned and
 * the flat form, and pagintedSeriesFromXmlDocument sorts the children of "resources" into
 * metadata, header, notices and resources. For a resource, parseAtDepth finds the class in the
 * name map, buildAtDepth creates it through the ClassRegistry and populateAtDepth fills it from
 * its data map, recursing for nested fields. Reading uses up the document and its elements, so the
 * order of the steps matters. The notice handler is shared by all replies.
 */
#include "sdk/core/GWResource.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWPaginatedSeriesHeader.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceFieldCodec.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/core/GWXmlResourceWriter.h"
#include "sdk/kernel/xml/GWXmlDocument.h"

namespace gw {
namespace {

struct ServerNoticeHandler {
    GWResourceClass noticeClass;
    std::function<void(const Ref<GWResource>&)> show;
};

// The local static is built on the first call, so a handler can be installed even during static
// initialisation.
ServerNoticeHandler& noticeHandler() {
    static ServerNoticeHandler handler;
    return handler;
}

void showServerNotice(GWXmlElement* element) {
    ServerNoticeHandler& handler = noticeHandler();
    // Calling an empty std::function would throw, so both parts are checked before the notice is
    // parsed.
    if (handler.noticeClass.empty() || !handler.show) {
        logLine("GWResource: a server notice arrived with nobody to show it");
        return;
    }
    // A map of its own: the caller's map is not consulted for notices.
    GWResourceNameMap noticeMap;
    // This map also resolves the members of a nested list inside the notice; nested fields with a
    // fixed class do not need it.
    noticeMap.addResource(GWResource::kServerNotificationElement, handler.noticeClass);
    if (Ref<GWResource> notice = GWResource::parseResource(element, &noticeMap)) handler.show(notice);
}

}  // namespace

void GWReportMissingOverride(const std::string& className, const char* operation) {
    logf("Controller '%s' forgot to override '%s'", className.c_str(), operation);
}

uint64_t GWResource::numericResourceId() const {
    if (!mResourceId) return 0;
    // Read as signed, then converted: "-1" becomes 18446744073709551615, and a number above
    // 9223372036854775807 is held at that limit.
    return static_cast<uint64_t>(GWResourceFieldCodec<int64_t>::fromText(*mResourceId));
}

std::string GWResource::getResourceName() const {
    GWReportMissingOverride(className(), "getResourceName");
    return "";
}

GWPointer<GWResourceDataMap> GWResource::getDataMap() const {
    // One shared empty map keeps the answer non-null, so populateAtDepth can still take the id and
    // then skips the other children as unknown.
    static GWPointer<GWResourceDataMap> empty(new GWResourceDataMap);
    GWReportMissingOverride(className(), "getDataMap");
    return empty;
}

std::string GWResource::getResourceDiscoveredNotification() const {
    GWReportMissingOverride(className(), "getResourceDiscoveredNotification");
    return "";
}

GWServiceClass GWResource::getService() const {
    GWReportMissingOverride(className(), "getService");
    return "";
}

std::string GWResource::toResourceArrayXml() const {
    // The writer holds its resources by reference; this one is only borrowed for the call.
    return GWXmlResourceWriter::xmlStringFromResources({Ref<Object>(const_cast<GWResource*>(this))});
}

std::string GWResource::resourcesToXml(const std::vector<Ref<Object>>& resources) {
    return GWXmlResourceWriter::xmlStringFromResources(resources);
}

void GWResource::setServerNotificationHandler(GWResourceClass noticeClass,
                                              std::function<void(const Ref<GWResource>&)> show) {
    // Replaces the class and the call together; if either is empty, showServerNotice logs and
    // drops the notices.
    noticeHandler() = {std::move(noticeClass), std::move(show)};
}

Ref<GWPaginatedSeries> GWResource::resourcesFromXml(GWXmlDocument* document, const GWResourceNameMap* map) {
    if (!document) return GWPaginatedSeries::paginatedSeries();
    if (!document->pushNextUnreadScopeWithNameIfAvailable("resource_sections"))
        return pagintedSeriesFromXmlDocument(document, map);

    auto series = GWPaginatedSeries::paginatedSeries();
    // This metadata belongs to the whole reply. A section's own metadata and header go to its
    // page, through parseSection.
    if (document->pushNextUnreadScopeWithNameIfAvailable("table_meta_data")) {
        series->setTableMetaDataObjects(parseNestedResourceArrayFromDocument(document, map));
        document->popScope();
    }
    // Each successful push needs its popScope, or the next section would be looked for inside the
    // previous one.
    while (document->pushNextUnreadScopeWithNameIfAvailable("resource_section")) {
        series->addObject(parseSection(document, map));
        document->popScope();
    }
    document->popScope();
    return series;
}

Ref<GWPaginatedSeries> GWResource::pagintedSeriesFromXmlDocument(GWXmlDocument* document,
                                                                const GWResourceNameMap* map) {
    auto series = GWPaginatedSeries::paginatedSeries();
    document->pushNextScope("resources");
    while (GWPointer<GWXmlElement> element = document->readNextElement()) {
        const std::string& name = element->getName();
        // The reserved names are tested before the map is asked, so a map entry with one of these
        // names has no effect at this level.
        if (name == "table_meta_data") {
            series->setTableMetaDataObjects(parseNestedResourceArrayFromElement(element.get(), map));
        } else if (name == GWPaginatedSeriesHeader::getElementName()) {
            series->setHeader(GWPaginatedSeriesHeader::paginationHeaderWithXmlElement(element.get()));
        } else if (name == kServerNotificationElement) {
            showServerNotice(element.get());
        } else if (Ref<GWResource> resource = parseResource(element.get(), map)) {
            series->addObject(resource);
        }
    }
    document->popScope();
    return series;
}

// Expects the caller to have pushed the "resource_section" scope and to pop it afterwards, as
// resourcesFromXml does.
Ref<GWTableSectionDescription> GWResource::parseSection(GWXmlDocument* document, const GWResourceNameMap* map) {
    auto section = make<GWTableSectionDescription>();
    std::string value;
    // Both lookups share value, but it is used only after a lookup succeeds, so a missing
    // identifier does not take on the title.
    if (document->nextValueAtCurrentScopeWithKey("name", value)) section->setTitle(value);
    if (document->nextValueAtCurrentScopeWithKey("identifier", value)) section->setIdentifier(value);
    section->setPage(pagintedSeriesFromXmlDocument(document, map));
    return section;
}

// Walks the document's cursor instead of an element's children, so the scope holding the list must
// already be pushed. Each member starts again at depth 0.
std::vector<Ref<Object>> GWResource::parseNestedResourceArrayFromDocument(GWXmlDocument* document,
                                                                          const GWResourceNameMap* map) {
    std::vector<Ref<Object>> list;
    while (GWPointer<GWXmlElement> element = document->readNextElement())
        if (Ref<GWResource> resource = parseResource(element.get(), map)) list.push_back(resource);
    return list;
}

std::vector<Ref<Object>> GWResource::parseNestedResourceArrayFromElement(GWXmlElement* element,
                                                                         const GWResourceNameMap* map) {
    return listAtDepth(element, map, 0);
}

Ref<GWResource> GWResource::parseResource(GWXmlElement* element, const GWResourceNameMap* map) {
    return parseAtDepth(element, map, 0);
}

Ref<GWResource> GWResource::buildIdentifiedResource(GWXmlElement* element, const GWResourceClass& resourceClass,
                                                    const GWResourceNameMap* map) {
    // The class is given, so the name map is not asked about this element; it is passed on for the
    // nested lists inside.
    return buildAtDepth(element, resourceClass, map, 0);
}

void GWResource::populateFromXml(GWXmlElement* element, const GWResourceNameMap* map) {
    populateAtDepth(element, map, 0);
}

std::vector<Ref<Object>> GWResource::listAtDepth(GWXmlElement* element, const GWResourceNameMap* map, int depth) {
    std::vector<Ref<Object>> list;
    if (!element) return list;
    // A starting capacity, not a limit.
    list.reserve(10);
    // Members get the list's own depth, because populateAtDepth has already added one for the list
    // field.
    while (GWPointer<GWXmlElement> child = element->dequeueNextUnreadChild())
        if (Ref<GWResource> resource = parseAtDepth(child.get(), map, depth)) list.push_back(resource);
    return list;
}

Ref<GWResource> GWResource::parseAtDepth(GWXmlElement* element, const GWResourceNameMap* map, int depth) {
    // Without a map no name can be resolved, so nested lists come back empty, while fields with a
    // fixed class are still built through buildAtDepth.
    if (!element || !map) return nullptr;
    GWResourceClass resourceClass = map->getTypeNamed(element->getName());
    if (resourceClass.empty()) return nullptr;
    return buildAtDepth(element, resourceClass, map, depth);
}

Ref<GWResource> GWResource::buildAtDepth(GWXmlElement* element, const GWResourceClass& resourceClass,
                                         const GWResourceNameMap* map, int depth) {
    if (!element) return nullptr;
    // The outermost resource has depth 0, so depth 32 is still built and 33 is refused before an
    // object is created.
    if (depth > kMaxNesting) {
        logf("GWResource: skipping \"%s\" nested deeper than %d levels", element->getName().c_str(), kMaxNesting);
        return nullptr;
    }
    // The registry also knows classes that are not resources, such as services; the cast turns
    // those into null.
    Ref<GWResource> resource = dynamicRefCast<GWResource>(ClassRegistry::create(resourceClass));
    if (!resource) return nullptr;
    resource->populateAtDepth(element, map, depth);
    return resource;
}

void GWResource::populateAtDepth(GWXmlElement* element, const GWResourceNameMap* map, int depth) {
    if (!element) return;
    std::string id;
    // Taken before the loop and marked as read, so this child does not come up again below.
    // Without an "id" child the resource keeps the id it had.
    if (element->getValueWithName("id", id, true)) mResourceId = id;
    // getDataMap is virtual, so the object's own class decides which children count as fields.
    GWPointer<GWResourceDataMap> dataMap = getDataMap();
    while (GWPointer<GWXmlElement> child = element->dequeueNextUnreadChild()) {
        const GWResourceDataMap::FieldDescription* field = dataMap ? dataMap->getFieldDescription(child->getName())
                                                                   : nullptr;
        // The child is already dequeued, so an unknown one is dropped with its whole subtree.
        if (!field) continue;
        GWResourceDataMap::FieldValue value;
        // Only the slot matching the kind of field is filled. The list flag is tested first, so it
        // wins over a resourceClass.
        if (field->isResourceArray) {
            value.list = listAtDepth(child.get(), map, depth + 1);
        } else if (!field->resourceClass.empty()) {
            value.resource = buildAtDepth(child.get(), field->resourceClass, map, depth + 1);
        } else {
            value.text = child->getValue();
        }
        // Runs even when the nested resource is null or the list is empty, so setters must accept
        // both. A repeated child name calls the setter again. The setter itself is not empty,
        // since the data map's add drops fields without one.
        field->setter(*this, value);
    }
}

}  // namespace gw
