#include "sdk/core/GWResourceDataMap.h"

#include "platform/foundation/Log.h"

namespace gw {

void GWResourceDataMap::add(FieldDescription field) {
    if (!field.setter) return;
    mFields.push_back(std::move(field));
}

void GWResourceDataMap::reportUnreadableDate(const GWResource& resource, const std::string& field,
                                             const std::string& text) {
    // Server text is logged in part only: it may be long, and the name of the field says enough.
    constexpr size_t kShown = 40;
    const std::string shown = text.size() > kShown ? text.substr(0, kShown) + "..." : text;
    logf("GWResource: \"%s\" for field \"%s\" of %s is no date", shown.c_str(), field.c_str(),
         resource.className().c_str());
}

const GWResourceDataMap::FieldDescription* GWResourceDataMap::getFieldDescription(const std::string& name) const {
    for (const FieldDescription& f : mFields)
        if (f.dataName == name) return &f;
    return nullptr;
}

}  // namespace gw
