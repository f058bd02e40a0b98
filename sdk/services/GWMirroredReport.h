#pragma once
// What the score and achievement mirrors share.
//
// GWMirroredReport: a report sent to the server and to Game Center at once, each side with its status
// (GWMirrorStatus), and the count of Game Center reports still unanswered. A subclass starts the sides
// and decides the outcome in testCompletion; gameCenterAnswered keeps the Game Center side's status.
//
// GWGameCenterOnlyReport: reports to Game Center alone (a player who declined the SDK): success once
// every report succeeded, one failure at most, never a success after a failure; an item Game Center
// does not know (unmapped) counts as a failure at once.
//
// Main thread only.

#include <cstdint>

#include "platform/foundation/Object.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/services/GWGameCenterHost.h"

namespace gw {

// The state of one side of a mirrored report.
enum GWMirrorStatus : uint32_t {
    GWMirrorStatusNotStarted = 0,  // not started, or not used
    GWMirrorStatusPending = 1,
    GWMirrorStatusDone = 2,
    GWMirrorStatusFailed = 3,
};

class GWMirroredReport : public Object, public GWCallbackable {
public:
    uint32_t gameweaveStatus() const { return mGameweaveStatus; }
    uint32_t gameCenterStatus() const { return mGameCenterStatus; }
    uint32_t gameCenterCount() const { return mGameCenterCount; }

protected:
    // One more Game Center report is under way; its handler (keeping this object alive) records the
    // answer and calls testCompletion.
    GWGameCenterHost::Handler expectGameCenterAnswer();
    virtual void testCompletion() = 0;
    // Neither side is pending and every Game Center report has answered, and the caller has not heard
    // yet: marks the caller as told and answers true.
    bool readyToComplete();
    bool eitherFailed() const { return mGameweaveStatus == GWMirrorStatusFailed || mGameCenterStatus == GWMirrorStatusFailed; }

    uint32_t mGameweaveStatus = GWMirrorStatusNotStarted;
    uint32_t mGameCenterStatus = GWMirrorStatusNotStarted;
    uint32_t mGameCenterCount = 0;
    bool mCompleted = false;  // the caller has heard the outcome
};

class GWGameCenterOnlyReport : public Object {
protected:
    // Before the reports: a fresh join of `onSuccess` and `onFailure`.
    void begin(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // An item without a Game Center name: the failure, unless it was sent already.
    void unmapped();
    // One more report under way; its handler (keeping this object alive) joins the answer.
    GWGameCenterHost::Handler expectAnswer();

private:
    void fail();

    GWDelegate mSuccess, mFailure;
    uint32_t mStillToRecieveCallbackCount = 0;
    bool mEncounteredAnError = false;
    bool mSentFailure = false;
};

}  // namespace gw
