#pragma once
// A retaining holder of one platform object (gw::Object or a class derived from it): it retains what
// it takes and releases it when it lets go. Empty when null.

#include <cstddef>
#include <utility>

#include "platform/foundation/Object.h"

namespace gw {

template <typename T>
class GWRetainedPtr {
public:
    GWRetainedPtr() noexcept = default;
    GWRetainedPtr(std::nullptr_t) noexcept {}
    // Retains `object` (may be null); the caller keeps its own reference.
    GWRetainedPtr(T* object) noexcept : m_pObject(object) {
        if (m_pObject) m_pObject->retain();
    }
    GWRetainedPtr(const Ref<T>& object) noexcept : GWRetainedPtr(object.get()) {}
    GWRetainedPtr(const GWRetainedPtr& other) noexcept : GWRetainedPtr(other.m_pObject) {}
    GWRetainedPtr(GWRetainedPtr&& other) noexcept : m_pObject(std::exchange(other.m_pObject, nullptr)) {}
    ~GWRetainedPtr() {
        if (m_pObject) m_pObject->release();
    }

    GWRetainedPtr& operator=(const GWRetainedPtr& other) noexcept {
        reset(other.m_pObject);
        return *this;
    }
    GWRetainedPtr& operator=(GWRetainedPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(m_pObject, std::exchange(other.m_pObject, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    GWRetainedPtr& operator=(T* object) noexcept {
        reset(object);
        return *this;
    }

    // Holds `object` instead: nothing happens when it is the one held; otherwise the new object is
    // retained before the old one is released.
    void reset(T* object = nullptr) noexcept {
        if (object == m_pObject) return;
        if (object) object->retain();
        T* old = std::exchange(m_pObject, object);
        if (old) old->release();
    }

    T* get() const noexcept { return m_pObject; }
    T* operator->() const noexcept { return m_pObject; }
    T& operator*() const noexcept { return *m_pObject; }
    explicit operator bool() const noexcept { return m_pObject != nullptr; }
    Ref<T> ref() const { return Ref<T>(m_pObject); }

private:
    T* m_pObject = nullptr;
};

}  // namespace gw
