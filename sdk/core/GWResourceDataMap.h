#pragma once
// One resource class's XML fields: for each child element name, how its value reaches the resource.
// A field is plain (the element's text), a nested resource of a fixed class, or a nested list whose
// members are resolved through the reader's name map. Built once per class; held through GWPointer.

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/core/GWResource.h"
#include "sdk/kernel/GWSmartObject.h"

namespace gw {

class GWResourceDataMap : public GWSmartObject {
    GW_DECLARE_RTTI
public:
    // What a field hands its setter: the element's text for a plain field; the resource (may be null)
    // for a nested one; the list (possibly empty) for a nested list.
    struct FieldValue {
        std::string text;
        Ref<GWResource> resource;
        std::vector<Ref<Object>> list;
    };
    using Setter = std::function<void(GWResource& resource, const FieldValue& value)>;

    struct FieldDescription {
        std::string dataName;           // the child element's name
        Setter setter;                  // never empty in a description the map holds
        GWResourceClass resourceClass;  // nested resource: its class; else empty
        bool isResourceArray = false;   // nested list
    };

    // Appends a plain field whose setter receives the element's text ("" for an empty element).
    template <typename R>
    void addField(std::string name, void (R::*setter)(const std::string&)) {
        add({std::move(name), bindText(setter), {}, false});
    }
    void addField(std::string name, Setter setter) { add({std::move(name), std::move(setter), {}, false}); }
    // Appends a nested resource field of class `resourceClass`, whatever the child element's name.
    void addNestedResourceField(std::string name, Setter setter, GWResourceClass resourceClass) {
        add({std::move(name), std::move(setter), std::move(resourceClass), false});
    }
    // Appends a nested list field.
    void addNestedResourceArrayField(std::string name, Setter setter) {
        add({std::move(name), std::move(setter), {}, true});
    }

    // The first description named exactly `name`; null when none. Valid until the map changes.
    const FieldDescription* getFieldDescription(const std::string& name) const;
    const std::vector<FieldDescription>& fields() const { return mFields; }

private:
    void add(FieldDescription field);
    template <typename R>
    static Setter bindText(void (R::*setter)(const std::string&)) {
        return [setter](GWResource& resource, const FieldValue& value) {
            if (auto* r = dynamic_cast<R*>(&resource)) (r->*setter)(value.text);
        };
    }

    std::vector<FieldDescription> mFields;  // insertion order
};

}  // namespace gw
