#pragma once
// Turns resources back into XML of the shape the reply reader accepts (GWResource::resourcesFromXml):
// a "resources" element holding one element per resource, named by its class's getResourceName,
// whose first child is "id" and whose further children are the fields of the class's data map that
// have a getter, in the map's order. Used to store a received challenge in a file that is read back
// later. Built for one call and thrown away; main thread only.

#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/core/GWXmlResourceNode.h"

namespace gw {

class GWResource;

class GWXmlResourceWriter : public Object {
public:
    // Resources to write, in order; entries that are null or not GWResource are skipped (logged).
    using ResourceList = std::vector<Ref<Object>>;

    // The XML text of `resources`: the declaration, then "resources" holding them. An empty list
    // gives the declaration and an empty "resources" element.
    static std::string xmlStringFromResources(const ResourceList& resources);
    static Ref<GWXmlResourceWriter> xmlWriterWithResources(const ResourceList& resources);

    explicit GWXmlResourceWriter(const ResourceList& resources);

    // The text of the tree built at construction.
    std::string createXmlAsString() const;

    // One node per resource, in list order, keyed by the resource class's element name. A resource
    // whose class gives no element name is skipped (logged): no reader could take it back.
    static GWXmlResourceNode::NodeList buildNodesFromResources(const ResourceList& resources);
    // The node of `resource` (not null) under `key`: "id" (empty for a resource without id), then each
    // field with a getter. A nested resource is written under the field's name; a null one is left
    // out, so that reading the text back gives none rather than an empty resource. Resources nested
    // deeper than GWResource::kMaxNesting are left out (logged), so a resource that contains itself
    // cannot exhaust the stack.
    static Ref<GWXmlResourceNode> buildNodeFromResource(const GWResource& resource, const std::string& key);

    const Ref<GWXmlResourceNode>& rootNode() const { return mRootNode; }

private:
    static GWXmlResourceNode::NodeList buildNodesAtDepth(const ResourceList& resources, int depth);
    static Ref<GWXmlResourceNode> buildNodeAtDepth(const GWResource& resource, const std::string& key, int depth);

    Ref<GWXmlResourceNode> mRootNode;  // key "resources"; retained
};

}  // namespace gw
