#pragma once
// One observation in a notification center that ends itself: the handle NotificationCenter::observe
// answers. Destroying the handle (or reset()) removes the observation, so an object that keeps its
// observations as members never calls remove() by hand and never outlives one of them. Move-only; a
// default-made or moved-from handle observes nothing. Ending an observation the center already
// dropped (NotificationCenter::removeAll) does nothing.

#include <cstdint>
#include <utility>

namespace gw {

class NotificationCenter;

class Observation {
public:
    Observation() = default;
    Observation(NotificationCenter* center, uint64_t token) : center_(center), token_(token) {}
    Observation(Observation&& other) noexcept
        : center_(std::exchange(other.center_, nullptr)), token_(std::exchange(other.token_, 0)) {}
    Observation& operator=(Observation&& other) noexcept {
        if (this != &other) {
            reset();
            center_ = std::exchange(other.center_, nullptr);
            token_ = std::exchange(other.token_, 0);
        }
        return *this;
    }
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation() { reset(); }

    // Ends the observation now; afterwards the handle observes nothing.
    void reset();
    // Whether the handle holds an observation (it may have been dropped by removeAll since).
    explicit operator bool() const { return token_ != 0; }

private:
    NotificationCenter* center_ = nullptr;
    uint64_t token_ = 0;
};

}  // namespace gw
