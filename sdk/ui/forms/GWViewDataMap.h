#pragma once
// The fields of a form: an ordered list of (name, view tag). GWViewDataGetter writes the tagged views'
// values into a serializer under their names; GWViewDataSetter is the reverse for labels.

#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/View.h"
#include "sdk/kernel/GWISerializer.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/kernel/GWSmartObject.h"

namespace gw {

class GWViewDataMap : public GWSmartObject {
public:
    struct FieldReference {
        std::string name;
        int tag;
    };
    // Appends a field (the same tag or name may appear twice).
    void addFieldReference(std::string name, int tag) { mFields.push_back({std::move(name), tag}); }
    std::vector<FieldReference>::const_iterator begin() const { return mFields.begin(); }
    std::vector<FieldReference>::const_iterator end() const { return mFields.end(); }

private:
    std::vector<FieldReference> mFields;
};

class GWViewDataGetter {
public:
    // `view` is retained; `map` is held.
    GWViewDataGetter(View* view, GWViewDataMap* map) : mView(view), mMap(map) {}
    // Writes every field whose view is found by its tag, by the row of sAvailableGetters for the view's
    // exact class: a label's, text field's or text view's text, a switch's state. Views of other
    // classes (subclasses included) write nothing.
    void serialize(GWISerializer* serializer);
    static void serializeView(View* view, const std::string& name, GWISerializer* serializer);

    static void writeValueUILabel(View* view, const std::string& name, GWISerializer* serializer);
    static void writeValueUITextField(View* view, const std::string& name, GWISerializer* serializer);
    static void writeValueUITextView(View* view, const std::string& name, GWISerializer* serializer);
    static void writeValueUISwitch(View* view, const std::string& name, GWISerializer* serializer);

    struct Getter {
        const std::type_info* viewClass;
        void (*write)(View* view, const std::string& name, GWISerializer* serializer);
    };
    static const std::vector<Getter> sAvailableGetters;

private:
    Ref<View> mView;
    GWPointer<GWViewDataMap> mMap;
};

class GWViewDataSetter {
public:
    // Gives `value` to the view by the row of sAvailableSetters for its exact class (a label takes it
    // as its text); other classes are left alone. Answers whether it was set.
    static bool setValue(View* view, const std::string& value);

    static void setValueUILabel(View* view, const std::string& value);

    struct Setter {
        const std::type_info* viewClass;
        void (*set)(View* view, const std::string& value);
    };
    static const std::vector<Setter> sAvailableSetters;
};

}  // namespace gw
