#pragma once
// The base of every platform-style object: views, controllers, services, resources and delegates.
// An object is born holding one reference, owned by whoever made it; `make<T>()` hands that
// reference to a `Ref<T>`. A plain `T*` is a reference that is not retained: whoever keeps one must
// clear it before the object can go away.

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>

namespace gw {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Adds a reference. Safe from any thread.
    void retain() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
    // Drops a reference; the last one ends the object. Safe from any thread.
    void release() const noexcept {
        if (endsOnMainThread_) {
            releaseEndingOnMainThread();
            return;
        }
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    int retainCount() const noexcept { return refs_.load(std::memory_order_relaxed); }
    // Adds a reference unless the last one is already gone (the object is being deleted); answers
    // whether it did. For registries that find objects through pointers they do not own.
    bool retainIfAlive() const noexcept {
        int n = refs_.load(std::memory_order_relaxed);
        while (n > 0) {
            if (refs_.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
        }
        return false;
    }

    // The class's own name without namespaces, as logs and registries show it ("GWHighScoreService").
    virtual std::string className() const;

protected:
    // Makes the object end on the main thread whatever thread lets it go (views, controllers, layers:
    // what lives with the window and its engines). A release on another thread that would drop the last
    // reference hands that reference to the main loop instead, which releases it there; so the count of
    // such an object never reaches 0 off the main thread, and a reference taken from a plain pointer
    // meanwhile is an ordinary one. Should a closing main loop (a test replacing it, the process's end)
    // drop the hand-over on the other thread, the object is parked, alive and reachable, and released by
    // the main thread when it next ends such an object. Call it in the constructor, before the object
    // is shared.
    void endOnMainThread() noexcept { endsOnMainThread_ = true; }

private:
    void releaseEndingOnMainThread() const noexcept;

    mutable std::atomic<int> refs_{1};
    bool endsOnMainThread_ = false;
};

// An owning ("retained") reference. Copying retains, destruction releases.
template <typename T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    // Retains `p`: the caller keeps its own reference.
    explicit Ref(T* p) noexcept : p_(p) {
        if (p_) p_->retain();
    }
    Ref(const Ref& o) noexcept : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.get())) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& o) noexcept : p_(o.leak()) {}
    ~Ref() {
        if (p_) p_->release();
    }
    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    // Takes over a reference the caller already holds (a new object's birth reference).
    static Ref adopt(T* p) noexcept {
        Ref r;
        r.p_ = p;
        return r;
    }
    // Gives up the reference without releasing it.
    T* leak() noexcept { return std::exchange(p_, nullptr); }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void reset() noexcept { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.p_ == b.p_; }
    friend bool operator==(const Ref& a, const T* b) noexcept { return a.p_ == b; }

private:
    T* p_ = nullptr;
};

template <typename T, typename... Args>
Ref<T> make(Args&&... args) {
    return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

// Downcast that answers null when the object is of another class.
template <typename T, typename U>
Ref<T> dynamicRefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace gw
