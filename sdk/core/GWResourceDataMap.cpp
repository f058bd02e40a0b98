#include "sdk/core/GWResourceDataMap.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWResourceDataMap, GWSmartObject);

void GWResourceDataMap::add(FieldDescription field) {
    if (!field.setter) return;
    mFields.push_back(std::move(field));
}

const GWResourceDataMap::FieldDescription* GWResourceDataMap::getFieldDescription(const std::string& name) const {
    for (const FieldDescription& f : mFields)
        if (f.dataName == name) return &f;
    return nullptr;
}

}  // namespace gw
