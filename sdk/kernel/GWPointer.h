#pragma once
// A holder of one kernel object (GWSmartObject or a class derived from it). Holding counts: the
// object lives while at least one holder has it. Empty when null.

#include <cstddef>
#include <utility>

#include "sdk/kernel/GWSmartObject.h"

namespace gw {

template <typename T>
class GWPointer {
public:
    GWPointer() noexcept = default;
    GWPointer(std::nullptr_t) noexcept {}
    // Takes a hold on `object` (may be null). A new object's first holder becomes its owner.
    GWPointer(T* object) noexcept : mObject(object) {
        if (mObject) mObject->AddRef();
    }
    GWPointer(const GWPointer& other) noexcept : GWPointer(other.mObject) {}
    GWPointer(GWPointer&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    GWPointer(const GWPointer<U>& other) noexcept : GWPointer(static_cast<T*>(other.get())) {}
    ~GWPointer() {
        if (mObject) mObject->Release();
    }

    GWPointer& operator=(const GWPointer& other) noexcept {
        reset(other.mObject);
        return *this;
    }
    GWPointer& operator=(GWPointer&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(mObject, std::exchange(other.mObject, nullptr));
            if (old) old->Release();
        }
        return *this;
    }
    GWPointer& operator=(T* object) noexcept {
        reset(object);
        return *this;
    }

    // Holds `object` instead of the current one. Holding the same object again changes nothing; the
    // new object is taken before the old one is let go, so the old one may own the new.
    void reset(T* object = nullptr) noexcept {
        if (object == mObject) return;
        if (object) object->AddRef();
        T* old = std::exchange(mObject, object);
        if (old) old->Release();
    }

    T* get() const noexcept { return mObject; }
    T* operator->() const noexcept { return mObject; }
    T& operator*() const noexcept { return *mObject; }
    explicit operator bool() const noexcept { return mObject != nullptr; }

    friend bool operator==(const GWPointer& a, const GWPointer& b) noexcept { return a.mObject == b.mObject; }
    friend bool operator==(const GWPointer& a, const T* b) noexcept { return a.mObject == b; }

private:
    T* mObject = nullptr;
};

}  // namespace gw
