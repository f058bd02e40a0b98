#include "sdk/services/social/GWStrictService.h"

#include <cctype>

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWPaginatedSeriesHeader.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/kernel/xml/GWXmlElement.h"

namespace gw {
namespace {

class ReplyCheck {
public:
    ReplyCheck(const GWResourceNameMap& map, const GWRequiredFields& required) : mMap(map), mRequired(required) {}

    // The "resources" list (or a section's): resources the map knows and the reader's own elements.
    std::string resources(const GWXmlElement& list) const {
        for (const auto& child : list.getChildren()) {
            const std::string& name = child->getName();
            if (name == "table_meta_data") {
                if (std::string why = nestedList(*child, 1); !why.empty()) return why;
            } else if (name != GWPaginatedSeriesHeader::getElementName() && name != GWResource::kServerNotificationElement) {
                if (std::string why = listed(*child, 1); !why.empty()) return why;
            }
        }
        return {};
    }

    std::string sections(const GWXmlElement& root) const {
        for (const auto& child : root.getChildren()) {
            const std::string& name = child->getName();
            if (name == "table_meta_data") {
                if (std::string why = nestedList(*child, 1); !why.empty()) return why;
            } else if (name == "resource_section") {
                for (const auto& part : child->getChildren()) {
                    if (part->getName() == "resources") {
                        if (std::string why = resources(*part); !why.empty()) return why;
                    } else if (part->getName() != "name" && part->getName() != "identifier") {
                        return "unknown element \"" + part->getName() + "\" in a section";
                    }
                }
            } else {
                return "unknown element \"" + name + "\" among the sections";
            }
        }
        return {};
    }

private:
    // A member of a list, resolved through the map.
    std::string listed(const GWXmlElement& element, int depth) const {
        GWResourceClass resourceClass = mMap.getTypeNamed(element.getName());
        if (resourceClass.empty()) return "unknown element \"" + element.getName() + "\"";
        return resource(element, resourceClass, depth);
    }

    std::string nestedList(const GWXmlElement& list, int depth) const {
        for (const auto& child : list.getChildren())
            if (std::string why = listed(*child, depth + 1); !why.empty()) return why;
        return {};
    }

    std::string resource(const GWXmlElement& element, const GWResourceClass& resourceClass, int depth) const {
        if (depth > GWResource::kMaxNesting) return "resources nested too deep";
        Ref<Object> made = ClassRegistry::create(resourceClass);
        auto* instance = dynamic_cast<GWResource*>(made.get());
        if (!instance) return "no resource class \"" + resourceClass + "\" for \"" + element.getName() + "\"";
        GWPointer<GWResourceDataMap> fields = instance->getDataMap();
        for (const auto& child : element.getChildren()) {
            const std::string& name = child->getName();
            if (name == "id") continue;
            const GWResourceDataMap::FieldDescription* field = fields ? fields->getFieldDescription(name) : nullptr;
            if (!field) return "unknown element \"" + name + "\" in \"" + element.getName() + "\"";
            std::string why;
            if (field->isResourceArray) {
                why = nestedList(*child, depth);
            } else if (!field->resourceClass.empty()) {
                why = resource(*child, field->resourceClass, depth + 1);
            }
            if (!why.empty()) return why;
        }
        auto required = mRequired.find(element.getName());
        if (required != mRequired.end()) {
            for (const std::string& name : required->second) {
                if (!element.getChildWithName(name, false))
                    return "\"" + element.getName() + "\" lacks its \"" + name + "\"";
            }
        }
        return {};
    }

    const GWResourceNameMap& mMap;
    const GWRequiredFields& mRequired;
};

bool isBlank(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes)
        if (!std::isspace(b)) return false;
    return true;
}

}  // namespace

Ref<GWNotificationData> GWBannerNotice(const char* text) { return GWNotificationData::foreGroundDataWithText(text); }

std::string GWStrictReplyProblem(const std::vector<uint8_t>& body, const GWResourceNameMap& map,
                                 const GWRequiredFields& required, uint64_t refusedValues) {
    if (refusedValues != 0) return "a field's value is not of its type";
    if (isBlank(body)) return {};
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithData(body);
    GWPointer<GWXmlElement> root = document->documentRoot();
    if (!document->isWellFormed() || !root) return "the reply is not one XML document";
    ReplyCheck check(map, required);
    if (root->getName() == "resources") return check.resources(*root);
    if (root->getName() == "resource_sections") return check.sections(*root);
    return "unknown element \"" + root->getName() + "\" in place of a list";
}

}  // namespace gw
