/*
 * Turns a list of resources into XML text in two steps: the constructor builds a complete tree of
 * nodes, and createXmlAsString prints it. Two functions call each other to build the tree:
 * buildNodesAtDepth filters a list and names each element after its resource, and buildNodeAtDepth
 * reads one resource's fields through its data map and recurses for nested ones. The depth passed
 * along grows by one per nesting level, which bounds the recursion.
 */
#include "sdk/core/GWXmlResourceWriter.h"

#include "platform/foundation/Log.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceDataMap.h"

namespace gw {

std::string GWXmlResourceWriter::xmlStringFromResources(const ResourceList& resources) {
    return xmlWriterWithResources(resources)->createXmlAsString();
}

Ref<GWXmlResourceWriter> GWXmlResourceWriter::xmlWriterWithResources(const ResourceList& resources) {
    return make<GWXmlResourceWriter>(resources);
}

GWXmlResourceWriter::GWXmlResourceWriter(const ResourceList& resources)
    : mRootNode(GWXmlResourceNode::nodeWithKey("resources", buildNodesFromResources(resources))) {}

// Changes made to the resources after construction do not show, since the tree already holds their
// text.
std::string GWXmlResourceWriter::createXmlAsString() const { return mRootNode->toXmlString(); }

GWXmlResourceNode::NodeList GWXmlResourceWriter::buildNodesFromResources(const ResourceList& resources) {
    return buildNodesAtDepth(resources, 0);
}

Ref<GWXmlResourceNode> GWXmlResourceWriter::buildNodeFromResource(const GWResource& resource, const std::string& key) {
    return buildNodeAtDepth(resource, key, 0);
}

GWXmlResourceNode::NodeList GWXmlResourceWriter::buildNodesAtDepth(const ResourceList& resources, int depth) {
    GWXmlResourceNode::NodeList nodes;
    nodes.reserve(resources.size());
    for (const Ref<Object>& object : resources) {
        auto* resource = dynamic_cast<GWResource*>(object.get());
        if (!resource) {
            logf("GWXmlResourceWriter: skipping %s, which is not a resource",
                 object ? object->className().c_str() : "a null entry");
            continue;
        }
        const std::string name = resource->getResourceName();
        if (name.empty()) {
            // "<>" would make the whole text unreadable, not just this resource.
            logf("GWXmlResourceWriter: skipping a %s, whose class has no element name",
                 resource->className().c_str());
            continue;
        }
        if (Ref<GWXmlResourceNode> node = buildNodeAtDepth(*resource, name, depth)) nodes.push_back(std::move(node));
    }
    return nodes;
}

Ref<GWXmlResourceNode> GWXmlResourceWriter::buildNodeAtDepth(const GWResource& resource, const std::string& key,
                                                             int depth) {
    // The top level is depth 0, so depth kMaxNesting is still written and the next one is not.
    // Without this check, a resource that reaches itself through its fields would recurse without
    // end.
    if (depth > GWResource::kMaxNesting) {
        logf("GWXmlResourceWriter: leaving out \"%s\", nested deeper than %d levels", key.c_str(),
             GWResource::kMaxNesting);
        return nullptr;
    }
    GWPointer<GWResourceDataMap> dataMap = resource.getDataMap();
    GWXmlResourceNode::NodeList children;
    // Written first for each resource, even one without a data map.
    children.push_back(GWXmlResourceNode::nodeWithKey("id", resource.resourceId()));
    if (dataMap) {
        for (const GWResourceDataMap::FieldDescription& field : dataMap->fields()) {
            if (!field.getter) continue;
            GWResourceDataMap::FieldValue value = field.getter(resource);
            // Tested before the resource class, so a field with both is written as a list. The
            // list's own element is written even when it ends up with no entries.
            if (field.isResourceArray) {
                children.push_back(
                    GWXmlResourceNode::nodeWithKey(field.dataName, buildNodesAtDepth(value.list, depth + 1)));
            } else if (!field.resourceClass.empty()) {
                // Unlike an empty list, a missing resource leaves no element at all; one nested
                // too deep is dropped the same way below.
                if (!value.resource) continue;
                if (Ref<GWXmlResourceNode> node = buildNodeAtDepth(*value.resource, field.dataName, depth + 1))
                    children.push_back(std::move(node));
            } else {
                children.push_back(GWXmlResourceNode::nodeWithKey(field.dataName, std::move(value.text)));
            }
        }
    }
    return GWXmlResourceNode::nodeWithKey(key, std::move(children));
}

}  // namespace gw
