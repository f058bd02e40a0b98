#include "sdk/ui/forms/GWViewDataMap.h"

#include <typeinfo>

#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {

void GWViewDataGetter::serialize(GWISerializer* serializer) {
    if (!mMap) return;
    for (const auto& field : *mMap) serializeView(GWViewHelper::findViewByTag(mView.get(), field.tag), field.name, serializer);
}

void GWViewDataGetter::serializeView(View* view, const std::string& name, GWISerializer* serializer) {
    if (!view || !serializer) return;
    // Matched by exact class, as the getters' table is.
    const std::type_info& type = typeid(*view);
    if (type == typeid(Label)) {
        std::string text = static_cast<Label*>(view)->text();
        serializer->io(name.c_str(), text);
    } else if (type == typeid(TextField)) {
        std::string text = static_cast<TextField*>(view)->text();
        serializer->io(name.c_str(), text);
    } else if (type == typeid(TextView)) {
        std::string text = static_cast<TextView*>(view)->text();
        serializer->io(name.c_str(), text);
    } else if (type == typeid(Switch)) {
        bool on = static_cast<Switch*>(view)->isOn();
        serializer->io(name.c_str(), on);
    }
}

bool GWViewDataSetter::setValue(View* view, const std::string& value) {
    if (!view || typeid(*view) != typeid(Label)) return false;
    static_cast<Label*>(view)->setText(value);
    return true;
}

}  // namespace gw
