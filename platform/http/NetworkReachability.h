#pragma once
// The system's network reachability service: whether a host can be reached, and a word on the run loop
// when that changes. The answers come from the installed system (SystemNetworkReachability, which asks
// Linux: the name resolved, a route to it, the state of the link it leaves by); a fixed answer set with
// setSystemFlags takes its place (a test's network, or none), and without an installed system the fixed
// answer stands (reachable through a local network until set). A target made for an empty host name
// never reports reachable. Watchers hear changes on the run loop of the thread that scheduled them,
// never from inside setSystemFlags.

#include <cstdint>
#include <functional>
#include <memory>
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

    // What answers for the system. Called from any thread.
    class System {
    public:
        virtual ~System() = default;
        // The flags for reaching `hostName` (never empty) now, or nothing when it cannot tell. May
        // block while the name is resolved.
        virtual std::optional<uint32_t> flagsForHost(const std::string& hostName) = 0;
        // From now on calls `changed` (on a thread of its own) whenever the network may have changed.
        // Called once, when the first target is scheduled.
        virtual void watch(std::function<void()> changed) = 0;
    };

    // Makes `system` (kept for the process) answer for every target from now on; scheduled targets
    // are asked again at once. A fixed answer set before still takes its place.
    static void installSystem(std::shared_ptr<System> system);
    // Every target reports `flags` from now on, whatever the system says; nothing makes the flags
    // unknown, so reads fail. Scheduled targets are told on their loops.
    static void setSystemFlags(std::optional<uint32_t> flags);
    // The installed system answers again (the fixed answer when none is installed).
    static void useSystemAnswers();
    static std::optional<uint32_t> systemFlags();

    // A target for the host `hostName` (may be empty: never reachable).
    static Ref<NetworkReachability> withHostName(std::string hostName);
    ~NetworkReachability() override;

    // The current flags, or nothing when the platform cannot tell. May block while the system
    // resolves the name.
    std::optional<uint32_t> flags() const;
    // Calls `callback` (on `loop`'s thread) with the new flags at every change; an empty callback or
    // unschedule() stops it. The target must stay alive while scheduled; its destruction unschedules.
    void scheduleOnRunLoop(RunLoop& loop, Callback callback);
    void unschedule();

    const std::string& hostName() const { return mHostName; }

private:
    explicit NetworkReachability(std::string hostName) : mHostName(std::move(hostName)) {}
    // The network may have changed: each scheduled target asks the system again and hears of a change.
    static void systemChanged();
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
