/*
 * Keeps observers in the order they were added and delivers a notification by copying the matching
 * ones under the lock, then calling them without it. Removal takes an observer off the list and
 * sets its removed flag, which post() checks before a call, so a copy already made still honours
 * the removal. Shared pointers keep an observer alive while such a copy refers to it.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace gw {

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers may still be removed by static objects during process exit.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, const void* sender, Callback callback,
                                                          const void* owner) {
    std::lock_guard lock(mutex_);
    Token token = nextToken_++;
    observers_.push_back(std::make_shared<Observer>(
        Observer{token, std::move(name), sender, owner, std::move(callback), false}));
    return token;
}

std::vector<std::shared_ptr<NotificationCenter::Observer>> NotificationCenter::takeIf(
    const std::function<bool(const Observer&)>& match) {
    // The negated match moves the taken observers to the end, and a stable partition keeps
    // delivery order: tokens 1, 2, 3 with 2 matching become 1, 3, 2, and the tail is cut off.
    auto it = std::stable_partition(observers_.begin(), observers_.end(),
                                    [&](const std::shared_ptr<Observer>& o) { return !match(*o); });
    std::vector<std::shared_ptr<Observer>> taken(std::make_move_iterator(it), std::make_move_iterator(observers_.end()));
    observers_.erase(it, observers_.end());
    // A post() under way may hold these same observers, so leaving the list alone would not stop
    // it from calling them.
    for (auto& o : taken) o->removed = true;
    return taken;
}

Observation NotificationCenter::observe(std::string name, const void* sender, Callback callback) {
    return Observation(this, addObserver(std::move(name), sender, std::move(callback)));
}

void Observation::reset() {
    // Tokens start at 1, so 0 marks a handle with nothing to end, and a second reset() does
    // nothing.
    if (token_ != 0 && center_) center_->remove(token_);
    center_ = nullptr;
    token_ = 0;
}

void NotificationCenter::remove(Token token) {
    // Locals go in reverse order, so this must be declared before the lock to outlive it.
    std::vector<std::shared_ptr<Observer>> removed;  // destroyed after the lock is let go
    std::lock_guard lock(mutex_);
    removed = takeIf([token](const Observer& o) { return o.token == token; });
}

void NotificationCenter::removeOwner(const void* owner) {
    // Null is the tag addObserver() gives by default; matching it would remove every untagged
    // observation.
    if (!owner) return;
    std::vector<std::shared_ptr<Observer>> removed;  // destroyed after the lock is let go
    std::lock_guard lock(mutex_);
    removed = takeIf([owner](const Observer& o) { return o.owner == owner; });
}

void NotificationCenter::removeOwner(const void* owner, std::string_view name, const void* sender) {
    if (!owner) return;
    std::vector<std::shared_ptr<Observer>> removed;  // destroyed after the lock is let go
    std::lock_guard lock(mutex_);
    removed = takeIf([&](const Observer& o) {
        return o.owner == owner && (name.empty() || o.name == name) && (!sender || o.sender == sender);
    });
}

void NotificationCenter::removeAll() {
    std::vector<std::shared_ptr<Observer>> removed;  // destroyed after the lock is let go
    std::lock_guard lock(mutex_);
    removed = takeIf([](const Observer&) { return true; });
}

bool NotificationCenter::isLive(const Observer& o) const {
    std::lock_guard lock(mutex_);
    return !o.removed;
}

void NotificationCenter::post(const Notification& n) {
    std::vector<std::shared_ptr<Observer>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& o : observers_)
            if ((o->name.empty() || o->name == n.name) && (!o->sender || o->sender == n.sender))
                matching.push_back(o);
    }
    for (const auto& o : matching) {
        // Asked afresh before each call, since an earlier callback or another thread may have
        // removed this observer meanwhile. The lock is released again before the callback runs, as
        // mutex_ is not recursive and the callback may add or remove observers.
        if (!isLive(*o)) continue;
        if (o->callback) o->callback(n);
    }
}

void NotificationCenter::post(std::string name, const void* sender, Value userInfo) {
    post(Notification{std::move(name), sender, std::move(userInfo)});
}

size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    return observers_.size();
}

}  // namespace gw
