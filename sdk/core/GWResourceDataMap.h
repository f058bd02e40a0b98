#pragma once
// One resource class's XML fields: for each child element name, how its value reaches the resource.
// A field is plain (the element's text), a nested resource of a fixed class, or a nested list whose
// members are resolved through the reader's name map. A field with a getter is also written back by
// GWXmlResourceWriter, in the order the fields were added. Built once per class; held through
// GWPointer.

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceFieldCodec.h"
#include "sdk/kernel/GWSmartObject.h"

namespace gw {

class GWResourceDataMap : public GWSmartObject {
public:
    // What a field hands its setter: the element's text for a plain field; the resource (may be null)
    // for a nested one; the list (possibly empty) for a nested list.
    struct FieldValue {
        std::string text;
        Ref<GWResource> resource;
        std::vector<Ref<Object>> list;
    };
    using Setter = std::function<void(GWResource& resource, const FieldValue& value)>;
    // What the writer stores for a field, in the same slot of FieldValue that the setter reads.
    using Getter = std::function<FieldValue(const GWResource& resource)>;

    struct FieldDescription {
        std::string dataName;           // the child element's name
        Setter setter;                  // never empty in a description the map holds
        GWResourceClass resourceClass;  // nested resource: its class; else empty
        bool isResourceArray = false;   // nested list
        Getter getter;                  // empty: read but never written
    };

    // Appends a plain field of a member setter taking one of the field types of
    // GWResourceFieldCodec (text, integers, double, bool, Date), and optionally the member getter the
    // writer stores. The setter receives the text's value as the codec reads it; a date field whose
    // text is not a date receives no date (Date{}), logged with the field's name unless the text is
    // empty.
    template <typename R, typename S>
    void addField(std::string name, void (R::*setter)(S)) {
        Setter bound = bindTyped<R, std::remove_cvref_t<S>>(name, setter);
        add({std::move(name), std::move(bound), {}, false, {}});
    }
    template <typename R, typename S, typename G>
    void addField(std::string name, void (R::*setter)(S), G (R::*getter)() const) {
        static_assert(std::is_same_v<std::remove_cvref_t<S>, std::remove_cvref_t<G>>,
                      "a field's getter answers the type its setter takes");
        Setter bound = bindTyped<R, std::remove_cvref_t<S>>(name, setter);
        add({std::move(name), std::move(bound), {}, false, bindTypedGetter<R, std::remove_cvref_t<G>>(getter)});
    }
    // Appends a plain field read like the typed form above but written by `getter` (for a class that
    // writes a value in a form of its own, such as a flag as "1"/"0").
    template <typename R, typename S>
    void addFieldWrittenAs(std::string name, void (R::*setter)(S), Getter getter) {
        Setter bound = bindTyped<R, std::remove_cvref_t<S>>(name, setter);
        add({std::move(name), std::move(bound), {}, false, std::move(getter)});
    }
    // Appends a plain field whose setter receives the element's text ("" for an empty element) and
    // whose getter, if any, answers FieldValue::text.
    void addField(std::string name, Setter setter, Getter getter = {}) {
        add({std::move(name), std::move(setter), {}, false, std::move(getter)});
    }
    // Appends a nested resource field of class `resourceClass`, whatever the child element's name. Its
    // getter answers FieldValue::resource; a null resource is not written.
    void addNestedResourceField(std::string name, Setter setter, GWResourceClass resourceClass) {
        add({std::move(name), std::move(setter), std::move(resourceClass), false, {}});
    }
    void addNestedResourceField(std::string name, Setter setter, Getter getter, GWResourceClass resourceClass) {
        add({std::move(name), std::move(setter), std::move(resourceClass), false, std::move(getter)});
    }
    // Appends a nested list field. Its getter answers FieldValue::list; members that are not
    // resources are not written.
    void addNestedResourceArrayField(std::string name, Setter setter, Getter getter = {}) {
        add({std::move(name), std::move(setter), {}, true, std::move(getter)});
    }

    // The first description named exactly `name`; null when none. Valid until the map changes.
    const FieldDescription* getFieldDescription(const std::string& name) const;
    const std::vector<FieldDescription>& fields() const { return mFields; }

private:
    void add(FieldDescription field);
    template <typename R, typename T, typename S>
    static Setter bindTyped(const std::string& name, void (R::*setter)(S)) {
        return [setter, name](GWResource& resource, const FieldValue& value) {
            auto* r = dynamic_cast<R*>(&resource);
            if (!r) return;
            if constexpr (std::is_same_v<T, Date>) {
                std::optional<Date> date = GWResourceFieldCodec<Date>::fromText(value.text);
                if (!date && !value.text.empty()) reportUnreadableDate(resource, name, value.text);
                (r->*setter)(date.value_or(Date{}));
            } else {
                (r->*setter)(GWResourceFieldCodec<T>::fromText(value.text));
            }
        };
    }
    template <typename R, typename T, typename G>
    static Getter bindTypedGetter(G (R::*getter)() const) {
        return [getter](const GWResource& resource) {
            FieldValue value;
            if (auto* r = dynamic_cast<const R*>(&resource)) value.text = GWResourceFieldCodec<T>::toText((r->*getter)());
            return value;
        };
    }
    static void reportUnreadableDate(const GWResource& resource, const std::string& field, const std::string& text);

    std::vector<FieldDescription> mFields;  // insertion order
};

}  // namespace gw
