#pragma once
// Watches for the Gameweave server to answer again while it cannot be reached: every kIntervalSeconds
// it asks for the server's root page with a plain request, and the first reply of any kind under 500
// (the server itself answered, whatever it thought of the question) ends the watch and runs
// `answered`. Only one question is out at a time. Main thread only; stop() or the watch's destruction
// ends it without a call.

#include <functional>

#include "platform/foundation/RunLoop.h"
#include "sdk/kernel/GWHttpRequest.h"
#include "sdk/kernel/GWHttpRequestObserver.h"

namespace gw {

class GWServerWatch : public Object, private GWHttpRequestObserver {
public:
    static constexpr double kIntervalSeconds = 3.0;

    ~GWServerWatch() override;

    // Starts watching (the first question goes after one interval), replacing an earlier `answered`.
    // Nothing is asked when no server is set.
    void start(std::function<void()> answered);
    void stop();
    bool isWatching() const { return mTimer != nullptr; }

    std::string className() const override { return "GWServerWatch"; }

private:
    void ask();
    void onFinishedDownloading(GWHttpRequest* request) override;
    void onFailedDownloading(GWHttpRequest* request) override;

    Ref<Timer> mTimer;             // repeating while watching
    Ref<GWHttpRequest> mQuestion;  // the question out, if any
    std::function<void()> mAnswered;
};

}  // namespace gw
