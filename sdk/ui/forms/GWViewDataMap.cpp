/*
 * Copies the values of a form's views into a serializer and puts a string back into a view. The
 * getter walks the map in order, looks each view up by tag and hands it to a table that pairs a
 * class with a write function; the setter has a table of the same shape. Both tables compare exact
 * classes, so supporting another widget takes a row and a function with the row's signature.
 */
#include "sdk/ui/forms/GWViewDataMap.h"

#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {

void GWViewDataGetter::serialize(GWISerializer* serializer) {
    if (!mMap) return;
    // serializeView ignores a null view, so a field whose lookup gives null adds no entry and the
    // loop goes on.
    for (const auto& field : *mMap) serializeView(GWViewHelper::findViewByTag(mView.get(), field.tag), field.name, serializer);
}

const std::vector<GWViewDataGetter::Getter> GWViewDataGetter::sAvailableGetters = {
    {&typeid(Label), &GWViewDataGetter::writeValueUILabel},
    {&typeid(TextField), &GWViewDataGetter::writeValueUITextField},
    {&typeid(TextView), &GWViewDataGetter::writeValueUITextView},
    {&typeid(Switch), &GWViewDataGetter::writeValueUISwitch},
};

void GWViewDataGetter::serializeView(View* view, const std::string& name, GWISerializer* serializer) {
    if (!view || !serializer) return;
    // Dereferencing gives the object's own class rather than View; typeid would throw on a null
    // pointer, hence the check above.
    const std::type_info& type = typeid(*view);
    for (const Getter& getter : sAvailableGetters)
        if (*getter.viewClass == type) return getter.write(view, name, serializer);
}

void GWViewDataGetter::writeValueUILabel(View* view, const std::string& name, GWISerializer* serializer) {
    // The unchecked cast holds because the table matched Label exactly before calling.
    std::string text = static_cast<Label*>(view)->text();
    serializer->io(name.c_str(), text);
}

void GWViewDataGetter::writeValueUITextField(View* view, const std::string& name, GWISerializer* serializer) {
    std::string text = static_cast<TextField*>(view)->text();
    serializer->io(name.c_str(), text);
}

void GWViewDataGetter::writeValueUITextView(View* view, const std::string& name, GWISerializer* serializer) {
    std::string text = static_cast<TextView*>(view)->text();
    serializer->io(name.c_str(), text);
}

void GWViewDataGetter::writeValueUISwitch(View* view, const std::string& name, GWISerializer* serializer) {
    bool on = static_cast<Switch*>(view)->isOn();
    serializer->io(name.c_str(), on);
}

const std::vector<GWViewDataSetter::Setter> GWViewDataSetter::sAvailableSetters = {
    {&typeid(Label), &GWViewDataSetter::setValueUILabel},
};

bool GWViewDataSetter::setValue(View* view, const std::string& value) {
    if (!view) return false;
    const std::type_info& type = typeid(*view);
    for (const Setter& setter : sAvailableSetters) {
        if (*setter.viewClass != type) continue;
        setter.set(view, value);
        return true;
    }
    return false;
}

void GWViewDataSetter::setValueUILabel(View* view, const std::string& value) { static_cast<Label*>(view)->setText(value); }

}  // namespace gw
