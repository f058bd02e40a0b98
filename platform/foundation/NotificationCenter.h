#pragma once
// Named notifications delivered to observers, as the platform's notification center does: the SDK
// announces state changes ("OAuthNotificationAccessTokenReceived", ...) and the application hears the
// platform's own ("UIApplicationDidReceiveMemoryWarningNotification").
//
// post() calls the matching observers synchronously, on the posting thread, in the order they were
// added. Observers may post, add and remove observers from inside a callback: an observer removed
// during a post is not called afterwards (not even by that post), and one added during a post first
// hears the next post. Safe from any thread; a callback may still be running on another thread when
// remove() returns there.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Observation.h"
#include "platform/foundation/Value.h"

namespace gw {

// The application's focus, posted by the window: hidden from the player (minimised), shown again.
inline constexpr const char* kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";

struct Notification {
    Notification() = default;
    Notification(std::string name, const void* sender = nullptr, Value userInfo = {}, Ref<Object> userObject = {})
        : name(std::move(name)), sender(sender), userInfo(std::move(userInfo)), userObject(std::move(userObject)) {}

    std::string name;
    const void* sender = nullptr;  // the posting object; not retained, only compared
    Value userInfo;                // a dictionary, or null
    // Objects that travel with the user information where a Value cannot hold them (the resources a
    // poll found); retained, may be null. The poster documents what it is.
    Ref<Object> userObject;
};

class NotificationCenter {
public:
    using Token = uint64_t;  // never 0
    using Callback = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process's center.
    static NotificationCenter& defaultCenter();

    // Calls `callback` for every notification named `name` (empty: every name) posted by `sender`
    // (null: any sender). `owner` (may be null) tags the observation so that removeOwner() finds it;
    // it is only compared, never called or retained. The callback is kept until removed: whatever
    // it refers to must outlive the observation.
    Token addObserver(std::string name, const void* sender, Callback callback, const void* owner = nullptr);
    // The same, as a handle that ends the observation when it goes: the way for an object that keeps
    // its observations as members.
    [[nodiscard]] Observation observe(std::string name, const void* sender, Callback callback);

    // Stops one observation. Unknown or already removed tokens are ignored.
    void remove(Token token);
    // Stops every observation tagged with `owner` (an object going away calls this).
    void removeOwner(const void* owner);
    // Stops the observations tagged with `owner` that observe `name` (empty: any) from `sender` (null:
    // any).
    void removeOwner(const void* owner, std::string_view name, const void* sender = nullptr);

    // Stops every observation; a test fixture calls this so that no observer outlives its test.
    void removeAll();

    // Delivers a notification to every matching observer; see the top of this file.
    void post(const Notification& notification);
    void post(std::string name, const void* sender = nullptr, Value userInfo = {});

    // Number of observations; for tests and diagnostics.
    size_t observerCount() const;

private:
    struct Observer {
        Token token;
        std::string name;
        const void* sender;
        const void* owner;
        Callback callback;
        bool removed = false;  // guarded by mutex_
    };
    // Marks the matching observers removed and takes them off the list, keeping the others' order;
    // called with mutex_ held. The caller destroys what it takes after letting the lock go: a callback's
    // captures may run code that observes or removes again.
    std::vector<std::shared_ptr<Observer>> takeIf(const std::function<bool(const Observer&)>& match);
    bool isLive(const Observer& o) const;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Observer>> observers_;
    Token nextToken_ = 1;
};

}  // namespace gw
