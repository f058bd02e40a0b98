#pragma once
// The failures a test (or a person trying the game) can make a loopback server show, for one path (or
// command) or for every one: answer a status of its choice, hold the reply until released, send part
// of the reply and then stall until released ("trickle"), close the connection without answering
// (before or after handling the request), answer bytes the client cannot read, or cut the real reply
// short. A rule may apply to the next N requests only. Each server applies the rules to its replies.
// Nothing here sleeps: a held or stalled reply waits on a condition that release() (or the server's
// stop) ends. Thread-safe.

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace gw::server {

struct FailureRule {
    enum class Kind {
        Status,    // answer `status` with `body` (the real handler does not run)
        Hold,      // wait until release(), then answer normally
        Trickle,   // answer normally but send only the first `bytes` bytes of the body, then wait until
                   // release() and send the rest
        Close,     // close the connection without any answer
        Garbage,   // answer 200 with `body` (or bytes that are no XML at all) in place of the reply
        Truncate,  // answer the real reply cut after `bytes` bytes (half of it when `bytes` is 0)
        Drop,      // handle the request (what it changes is stored), then close the connection without
                   // the reply
    };

    Kind kind = Kind::Status;
    int status = 500;
    std::string body;
    size_t bytes = 0;
    int times = -1;  // how many requests the rule still applies to; -1 for ever

    static FailureRule withStatus(int status, std::string body = {}) {
        FailureRule rule;
        rule.status = status;
        rule.body = std::move(body);
        return rule;
    }
    static FailureRule of(Kind kind, size_t bytes = 0) {
        FailureRule rule;
        rule.kind = kind;
        rule.bytes = bytes;
        return rule;
    }
    FailureRule& once() { times = 1; return *this; }
};

class FailureControls {
public:
    // Applies `rule` to requests for `path` (below the server root, without query: "bootstrap.xml"),
    // or to every request when `path` is empty. A rule for the path wins over the global one.
    void set(const std::string& path, FailureRule rule);
    // Removes the rule of `path` ("" the global one).
    void clear(const std::string& path);
    // Removes every rule and releases what waits.
    void clearAll();

    // The rule that applies to a request for `path`, counting it against the rule's `times`.
    std::optional<FailureRule> take(const std::string& path);

    // Lets every held or stalled reply go on; later holds wait for the next release().
    void release();
    // Blocks the calling (server) thread until release() or shutdown(). Answers false on shutdown.
    bool waitForRelease();
    // Ends every wait until reopen(): the server is stopping.
    void shutdown();
    void reopen();
    // How many replies wait right now.
    size_t waiting() const;

private:
    mutable std::mutex mMutex;
    std::condition_variable mReleased;
    std::map<std::string, FailureRule> mRules;  // by path; "" for every path
    unsigned long long mReleaseGeneration = 0;  // advanced by every release()
    size_t mWaiting = 0;
    bool mShutdown = false;
};

}  // namespace gw::server
