#pragma once
// The base of every kernel class (serializers, keys, sinks, query parameters, HTTP services and
// observers, resource maps): a virtual type record and an intrusive reference count.
//
// An object starts with count 0 and is owned by nobody until a GWPointer takes it; when the last
// holder lets go the object deletes itself. An object that never enters a holder is never deleted by
// the count (it may live on the stack or inside another object). The count is a plain integer: an
// object and its holders are used on one thread at a time.

#include <cstdint>

#include "sdk/kernel/GWRTTI.h"

namespace gw {

class GWSmartObject {
public:
    static const GWRTTI s_RTTI;

    GWSmartObject() noexcept = default;
    // A copy is a new object: it does not share the original's holders.
    GWSmartObject(const GWSmartObject&) noexcept {}
    GWSmartObject& operator=(const GWSmartObject&) noexcept { return *this; }

    // The record of the object's class; classes without a record of their own answer their parent's.
    virtual const GWRTTI* GetRTTI() const { return &s_RTTI; }
    virtual ~GWSmartObject();

    // Adds one hold on the object (what a GWPointer does when it takes it).
    void AddRef() noexcept { ++mRefCount; }
    // Drops one hold; the last one deletes the object. Releasing an object nobody holds does nothing.
    void Release() noexcept;
    uint32_t GetRefCount() const noexcept { return mRefCount; }

private:
    uint32_t mRefCount = 0;
};

// True when `object` (may be null: false) is of class T or of a class derived from it, by type records.
template <typename T>
bool GWIsKindOf(const GWSmartObject* object) noexcept {
    return object && object->GetRTTI()->isKindOf(&T::s_RTTI);
}

// `object` as a T when it is of kind T (see GWIsKindOf), else null.
template <typename T>
T* GWKindCast(GWSmartObject* object) noexcept {
    return GWIsKindOf<T>(object) ? static_cast<T*>(object) : nullptr;
}

}  // namespace gw
