/*
 * Polls the server on a repeating timer. Each tick sends a request unless one is still out, and
 * both ways a request can end meet in onFailedDownloading, which either leaves the timer to ask
 * again or stops the watch and calls back once.
 */
#include "sdk/ui/navigation/GWServerWatch.h"

#include "sdk/ui/GWDashboardHost.h"

namespace gw {

GWServerWatch::~GWServerWatch() { stop(); }

void GWServerWatch::start(std::function<void()> answered) {
    stop();
    mAnswered = std::move(answered);
    // The timer holds no reference: stop() ends it before the watch goes.
    mTimer = RunLoop::main().scheduleTimer(kIntervalSeconds, true, [this](Timer&) { ask(); });
}

void GWServerWatch::stop() {
    if (mTimer) mTimer->invalidate();
    mTimer.reset();
    if (mQuestion) mQuestion->cancelImmediately();
    mQuestion.reset();
}

void GWServerWatch::ask() {
    if (mQuestion) return;
    const std::string server = GWDashboardHost::current().createHttpService()->getBaseUrl();
    if (server.empty()) return;
    mQuestion = GWHttpRequest::httpRequestWithBase(server, this);
    mQuestion->startRequestWithPath("", "GET");
}

void GWServerWatch::onFinishedDownloading(GWHttpRequest* request) { onFailedDownloading(request); }

void GWServerWatch::onFailedDownloading(GWHttpRequest* request) {
    // The callback may drop the last reference to this watch, so one is held until the method
    // returns.
    Ref<GWServerWatch> keep(this);
    const HTTPURLResponse* reply = request ? request->getResponse() : nullptr;
    mQuestion.reset();
    // No reply or a 503 keeps the watch going; a 404 ends it.
    if (!reply || reply->statusCode() >= 500) return;
    // Taken out before the call, since the callback may call start, which assigns mAnswered.
    std::function<void()> answered = std::move(mAnswered);
    stop();
    if (answered) answered();
}

}  // namespace gw
