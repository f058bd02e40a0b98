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

void NotificationCenter::eraseIf(const std::function<bool(const Observer&)>& match) {
    auto it = std::remove_if(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& o) {
        if (!match(*o)) return false;
        o->removed = true;
        return true;
    });
    observers_.erase(it, observers_.end());
}

Observation NotificationCenter::observe(std::string name, const void* sender, Callback callback) {
    return Observation(this, addObserver(std::move(name), sender, std::move(callback)));
}

void Observation::reset() {
    if (token_ != 0 && center_) center_->remove(token_);
    center_ = nullptr;
    token_ = 0;
}

void NotificationCenter::remove(Token token) {
    std::lock_guard lock(mutex_);
    eraseIf([token](const Observer& o) { return o.token == token; });
}

void NotificationCenter::removeOwner(const void* owner) {
    if (!owner) return;
    std::lock_guard lock(mutex_);
    eraseIf([owner](const Observer& o) { return o.owner == owner; });
}

void NotificationCenter::removeOwner(const void* owner, std::string_view name, const void* sender) {
    if (!owner) return;
    std::lock_guard lock(mutex_);
    eraseIf([&](const Observer& o) {
        return o.owner == owner && (name.empty() || o.name == name) && (!sender || o.sender == sender);
    });
}

void NotificationCenter::removeAll() {
    std::lock_guard lock(mutex_);
    eraseIf([](const Observer&) { return true; });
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
