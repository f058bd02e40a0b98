#include "sdk/kernel/GWSmartObject.h"

namespace gw {

const GWRTTI GWSmartObject::s_RTTI("GWSmartObject", nullptr, nullptr);

GWSmartObject::~GWSmartObject() { mRefCount = 0; }

void GWSmartObject::Release() noexcept {
    if (mRefCount == 0) return;  // not held by the count: its owner deletes it
    if (--mRefCount == 0) delete this;
}

}  // namespace gw
