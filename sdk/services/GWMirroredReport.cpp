/*
 * Joins the answers of several reports into one outcome, by counting the handlers given out and
 * not yet called. GWMirroredReport records the Game Center side and leaves the decision to
 * testCompletion, where readyToComplete answers true just once. GWGameCenterOnlyReport decides by
 * itself whenever its count returns to zero.
 */
#include "sdk/services/GWMirroredReport.h"

namespace gw {

GWGameCenterHost::Handler GWMirroredReport::expectGameCenterAnswer() {
    ++mGameCenterCount;
    mGameCenterStatus = GWMirrorStatusPending;
    Ref<GWMirroredReport> self(this);
    return [self](const GameCenterResult& error) {
        if (self->mGameCenterCount > 0) --self->mGameCenterCount;
        if (error) {
            self->mGameCenterStatus = GWMirrorStatusFailed;
        } else if (self->mGameCenterCount == 0 && self->mGameCenterStatus == GWMirrorStatusPending) {
            self->mGameCenterStatus = GWMirrorStatusDone;
        }
        self->testCompletion();
    };
}

bool GWMirroredReport::readyToComplete() {
    if (mGameweaveStatus == GWMirrorStatusPending || mGameCenterStatus == GWMirrorStatusPending) return false;
    // A failed Game Center report does not end the wait for the others: the caller hears once, after
    // every report has been answered.
    if (mGameCenterCount > 0 || mCompleted) return false;
    mCompleted = true;
    return true;
}

void GWGameCenterOnlyReport::begin(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    mSuccess = onSuccess;
    mFailure = onFailure;
    mEncounteredAnError = false;
    mSentFailure = false;
}

void GWGameCenterOnlyReport::unmapped() {
    mEncounteredAnError = true;
    fail();
}

void GWGameCenterOnlyReport::fail() {
    if (mSentFailure) return;
    mFailure.invoke();
    mSentFailure = true;
}

GWGameCenterHost::Handler GWGameCenterOnlyReport::expectAnswer() {
    ++mStillToRecieveCallbackCount;
    Ref<GWGameCenterOnlyReport> self(this);
    return [self](const GameCenterResult& error) {
        --self->mStillToRecieveCallbackCount;
        // The error is only noted here; the failure waits until the last outstanding answer is in.
        if (error) self->mEncounteredAnError = true;
        if (self->mStillToRecieveCallbackCount != 0) return;
        if (self->mEncounteredAnError) {
            self->fail();
        } else {
            self->mSuccess.invoke();
        }
    };
}

}  // namespace gw
