#pragma once
// A mix-in for objects that others call back without keeping them alive (the heartbeat timer's
// target). Whoever holds a GWWeakTarget::Token can ask whether the object still exists; the token
// turns false when the object's destruction reaches this base. Main thread only.

#include <memory>

namespace gw {

class GWWeakTarget {
public:
    // Answers whether the object that handed it out still exists. A default token is never alive.
    class Token {
    public:
        Token() = default;
        bool isAlive() const { return !mLife.expired(); }

    private:
        friend class GWWeakTarget;
        explicit Token(std::weak_ptr<const void> life) : mLife(std::move(life)) {}
        std::weak_ptr<const void> mLife;
    };

    GWWeakTarget() : mLife(std::make_shared<char>(0)) {}
    // A copy is another object with a life of its own.
    GWWeakTarget(const GWWeakTarget&) : GWWeakTarget() {}
    GWWeakTarget& operator=(const GWWeakTarget&) { return *this; }
    virtual ~GWWeakTarget() = default;

    Token weakToken() const { return Token(mLife); }

private:
    std::shared_ptr<const void> mLife;  // owned alone; its expiry is the object's death
};

}  // namespace gw
