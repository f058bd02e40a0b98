#pragma once
// The stand-in for the system's network reachability service. The answers come from one settable,
// process-wide state (by default: reachable through a local network); a target made for an empty
// host name never reports reachable. Watchers hear every change of the state on the run loop of the
// thread that scheduled them, never from inside setSystemFlags.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

namespace gw {

class NetworkReachability : public Object {
public:
    // Bits of the flag word, as the platform defines them.
    static constexpr uint32_t kReachable = 0x2;
    static constexpr uint32_t kConnectionRequired = 0x4;
    static constexpr uint32_t kIsWWAN = 0x40000;

    using Callback = std::function<void(uint32_t flags)>;

    // Sets what every target reports (for tests and for a player without a network); nothing makes the
    // flags unknown, so reads fail. Scheduled targets are told on their loops.
    static void setSystemFlags(std::optional<uint32_t> flags);
    static std::optional<uint32_t> systemFlags();

    // A target for the host `hostName` (may be empty: never reachable).
    static Ref<NetworkReachability> withHostName(std::string hostName);
    ~NetworkReachability() override;

    // The current flags, or nothing when the platform cannot tell.
    std::optional<uint32_t> flags() const;
    // Calls `callback` (on `loop`'s thread) with the new flags at every change; an empty callback or
    // unschedule() stops it. The target must stay alive while scheduled; its destruction unschedules.
    void scheduleOnRunLoop(RunLoop& loop, Callback callback);
    void unschedule();

    const std::string& hostName() const { return mHostName; }

private:
    explicit NetworkReachability(std::string hostName) : mHostName(std::move(hostName)) {}
    std::string mHostName;
    RunLoop* mLoop = nullptr;  // not owned
    std::shared_ptr<Callback> mCallback;
};

// The status bar's network-activity indicator: a single shared flag, shown and hidden without counting.
class NetworkActivityIndicator {
public:
    static void setVisible(bool visible);
    static bool isVisible();
};

}  // namespace gw
