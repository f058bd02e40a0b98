#pragma once
// The base of every object the server sends (a user, a high score, a chat message): its server id,
// the XML element name its class is sent under and the table of its fields. The class operations
// below read a whole reply into a GWPaginatedSeries.
//
// Resource classes are known by name: a class registers a factory with the ClassRegistry under its
// name ("GWUser"), and maps refer to it by that name (GWResourceClass).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/kernel/GWPointer.h"

namespace gw {

class GWPaginatedSeries;
class GWResourceDataMap;
class GWResourceNameMap;
class GWTableSectionDescription;
class GWXmlDocument;
class GWXmlElement;

// A resource class, named as the class registry knows it ("GWUser"); compared exactly. Empty: none.
using GWResourceClass = std::string;
// A service class, named as the class registry knows it ("GWUserService"). Empty: none.
using GWServiceClass = std::string;

class GWResource : public Object {
public:
    GWResource() = default;
    // A resource with the server id `resourceId`.
    explicit GWResource(std::string resourceId) : mResourceId(std::move(resourceId)) {}

    // The server's id; nullopt until set.
    const std::optional<std::string>& resourceId() const { return mResourceId; }
    void setResourceId(std::optional<std::string> resourceId) { mResourceId = std::move(resourceId); }

    // The id read as the platform reads a 64-bit integer, like a typed field (GWResourceFieldCodec):
    // the number the text begins with, so " 12", "+12" and "12abc" are 12; 0 when absent or no number.
    // Answered as unsigned, the way ids are compared.
    uint64_t numericResourceId() const;

    // Overridables: every concrete class answers these. The base reports
    // "Controller '%s' forgot to override '%s'" and answers "" (or an empty map); it never stops the
    // program.
    // The element name the class is sent under ("user").
    virtual std::string getResourceName() const;
    // The class's field table, built once and shared by every instance; never null.
    virtual GWPointer<GWResourceDataMap> getDataMap() const;
    // The notification the poller posts for new resources of the class.
    virtual std::string getResourceDiscoveredNotification() const;
    // The service that serves resources of the class (the dashboard's lists reach its index and show
    // requests through it); the base answers "" (none).
    virtual GWServiceClass getService() const;

    // Writing ---------------------------------------------------------------------------------------
    // This resource as the XML text of a reply holding just it (GWXmlResourceWriter).
    std::string toResourceArrayXml() const;
    // `resources` as the XML text of a reply holding them, in order (GWXmlResourceWriter).
    static std::string resourcesToXml(const std::vector<Ref<Object>>& resources);

    // Reading replies -------------------------------------------------------------------------------
    // Reads a freshly parsed reply (`document` not null; its cursor untouched) into a series: the
    // resources under "resources" that `map` (may be null: none) knows, in reply order, with the
    // reply's "pagination_header" and "table_meta_data"; or, for a "resource_sections" reply, one
    // GWTableSectionDescription per "resource_section". Unknown elements are skipped with their
    // subtree; "server_notification" elements go to the server-notice handler and never into the
    // series. A reply that is empty, malformed or cut short gives what could be read; nothing fails.
    // Consumes the document's cursor: a document is read once.
    static Ref<GWPaginatedSeries> resourcesFromXml(GWXmlDocument* document, const GWResourceNameMap* map);

    // Who shows the notices that replies carry: the class they are read as and the call that shows one
    // (the banner layer installs it). Without a handler the notices are logged and dropped.
    static void setServerNotificationHandler(GWResourceClass noticeClass,
                                             std::function<void(const Ref<GWResource>&)> show);
    static constexpr const char* kServerNotificationElement = "server_notification";

    // The steps of the reader, for the poller and the services' own readers.
    static Ref<GWPaginatedSeries> pagintedSeriesFromXmlDocument(GWXmlDocument* document, const GWResourceNameMap* map);
    static Ref<GWTableSectionDescription> parseSection(GWXmlDocument* document, const GWResourceNameMap* map);
    static std::vector<Ref<Object>> parseNestedResourceArrayFromDocument(GWXmlDocument* document,
                                                                         const GWResourceNameMap* map);
    static std::vector<Ref<Object>> parseNestedResourceArrayFromElement(GWXmlElement* element,
                                                                        const GWResourceNameMap* map);
    // The resource `element` stands for under `map`; null when the map does not know its name.
    static Ref<GWResource> parseResource(GWXmlElement* element, const GWResourceNameMap* map);
    // A new resource of `resourceClass` filled from `element`; null when the class is not a registered
    // resource class.
    static Ref<GWResource> buildIdentifiedResource(GWXmlElement* element, const GWResourceClass& resourceClass,
                                                   const GWResourceNameMap* map);
    // Takes the id from the first unread "id" child, then every other unread child that the class's
    // data map knows, in document order.
    void populateFromXml(GWXmlElement* element, const GWResourceNameMap* map);

    // Nested resources deeper than this are skipped (logged), so a hostile reply cannot exhaust the
    // stack through a class that nests itself.
    static constexpr int kMaxNesting = 32;

private:
    static Ref<GWResource> buildAtDepth(GWXmlElement* element, const GWResourceClass& resourceClass,
                                        const GWResourceNameMap* map, int depth);
    static Ref<GWResource> parseAtDepth(GWXmlElement* element, const GWResourceNameMap* map, int depth);
    static std::vector<Ref<Object>> listAtDepth(GWXmlElement* element, const GWResourceNameMap* map, int depth);
    void populateAtDepth(GWXmlElement* element, const GWResourceNameMap* map, int depth);

    std::optional<std::string> mResourceId;
};

// Reports a hook that a subclass should have overridden: "Controller '%s' forgot to override '%s'".
void GWReportMissingOverride(const std::string& className, const char* operation);

}  // namespace gw
