/*
 * Walks a leaderboard's scores page by page, keeping each downloaded page so that a return to it
 * needs no new request. Moving to a page either reports the stored list at once or starts a
 * download, and both ways end in callSuccessDelegate. At most one request is held, and its result
 * is filed under the current page, so a page change must drop the earlier request. An empty page
 * marks the end of the board. The delegate is shared by all enumerators.
 */
#include "sdk/services/scores/GWDistributedScoreEnumerator.h"

#include <algorithm>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWLeaderboard.h"

namespace gw {

namespace {

GWDistributedScoreEnumeratorDelegate*& distributedScoreEnumeratorDelegate() {
    static GWDistributedScoreEnumeratorDelegate* delegate = nullptr;
    return delegate;
}

}  // namespace

Ref<GWDistributedScoreEnumerator> GWDistributedScoreEnumerator::scoreEnumeratorForLeaderboard(
    GWLeaderboard* leaderboard, int32_t pageSize, int32_t scoreDelta, int32_t startScore,
    GWDistributedScoreEnumeratorDelegate* delegate) {
    // A null leaderboard is passed on as an empty id.
    return initWithLeaderboardId(leaderboard ? leaderboard->leaderboardId() : std::string(), pageSize, scoreDelta,
                                 startScore, delegate);
}

Ref<GWDistributedScoreEnumerator> GWDistributedScoreEnumerator::initWithLeaderboardId(
    const std::string& leaderboardId, int32_t pageSize, int32_t scoreDelta, int32_t startScore,
    GWDistributedScoreEnumeratorDelegate* delegate) {
    Ref<GWDistributedScoreEnumerator> enumerator =
        make<GWDistributedScoreEnumerator>(leaderboardId, pageSize, scoreDelta, startScore);
    // The delegate is set before page 1 is asked for, so that it can hear of that page. It also
    // replaces the delegate of enumerators made earlier.
    setDelegate(delegate);
    enumerator->setCurrentPage(1);
    return enumerator;
}

GWDistributedScoreEnumerator::GWDistributedScoreEnumerator(std::string leaderboardId, int32_t pageSize,
                                                           int32_t scoreDelta, int32_t startScore)
    : mLeaderboardId(std::move(leaderboardId)), mPageSize(pageSize), mScoreDelta(scoreDelta), mStartScore(startScore) {}

// The request's delegates point at this object, so a request still running is cancelled with it.
GWDistributedScoreEnumerator::~GWDistributedScoreEnumerator() { setActiveRequest(nullptr); }

void GWDistributedScoreEnumerator::setDelegate(GWDistributedScoreEnumeratorDelegate* delegate) { distributedScoreEnumeratorDelegate() = delegate; }

GWDistributedScoreEnumeratorDelegate* GWDistributedScoreEnumerator::delegate() { return distributedScoreEnumeratorDelegate(); }

void GWDistributedScoreEnumerator::setActiveRequest(Ref<GWRequestHandle> handle) {
    // Without this check, storing the handle already held would cancel it.
    if (handle.get() == mActiveRequest.get()) return;
    if (mActiveRequest) mActiveRequest->cancel();
    mActiveRequest = std::move(handle);
}

void GWDistributedScoreEnumerator::setCurrentPage(int32_t page) {
    if (page == mCurrentPage || page <= 0) return;
    mCurrentPage = page;
    // A stored page still cancels the running request; otherwise its late result would be filed
    // under the page now current.
    if (mScores.count(page)) {
        setActiveRequest(nullptr);
        callSuccessDelegate();
        return;
    }
    setActiveRequest(GWHighScoreService::getDistributedHighScoresAtPage(
        page, mPageSize, mScoreDelta, mStartScore, mLeaderboardId,
        GWDelegate(this, &GWDistributedScoreEnumerator::_downloadFinished),
        GWDelegate(this, &GWDistributedScoreEnumerator::_downloadFailed)));
}

bool GWDistributedScoreEnumerator::nextPage() {
    // mLastPage is the number of the empty page, so the last page with scores is one before it. If
    // page 4 came back empty, page 2 can move on to 3, but page 3 answers false.
    if (mCurrentPage >= mLastPage - 1) return false;
    jumpToPage(mCurrentPage + 1);
    return true;
}

bool GWDistributedScoreEnumerator::previousPage() {
    // Taken before the jump, which changes mCurrentPage. On page 1 the target is held at 1 and the
    // answer is false.
    const bool hadPrevious = mCurrentPage > 1;
    jumpToPage(std::max(mCurrentPage - 1, 1));
    return hadPrevious;
}

const std::vector<Ref<Object>>* GWDistributedScoreEnumerator::scores() const {
    auto it = mScores.find(mCurrentPage);
    // Null means the current page has not arrived; an empty list means it arrived without scores.
    // The pointer leads into mScores, so it is not the caller's to keep beyond the enumerator.
    return it == mScores.end() ? nullptr : &it->second;
}

void GWDistributedScoreEnumerator::callSuccessDelegate() {
    const std::vector<Ref<Object>>* page = scores();
    const bool ended = page && page->empty();
    // The end of the board is remembered with or without a delegate: remembered only for a delegate,
    // an enumerator used without one would have nextPage answer YES past the end, again and again.
    if (ended) mLastPage = std::min(mLastPage, mCurrentPage);
    GWDistributedScoreEnumeratorDelegate* d = distributedScoreEnumeratorDelegate();
    if (!d) return;
    // Going back to a stored empty page reports the end again.
    if (ended) {
        d->didReachLastPageGWDistributedScoreEnumerator(this);
    } else {
        d->didReceiveScoresGWDistributedScoreEnumerator(this);
    }
}

void GWDistributedScoreEnumerator::_downloadFinished(Object* result) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    // A result that is not a series is stored as an empty list, and so is reported as the end of
    // the board.
    mScores[mCurrentPage] = series ? series->objects() : std::vector<Ref<Object>>();
    setActiveRequest(nullptr);
    callSuccessDelegate();
}

void GWDistributedScoreEnumerator::_downloadFailed(Object*) {
    // Nothing is stored for the page, so scores() stays null for it.
    setActiveRequest(nullptr);
    if (GWDistributedScoreEnumeratorDelegate* d = distributedScoreEnumeratorDelegate()) d->didFailReceiveScoresGWDistributedScoreEnumerator(this);
}

}  // namespace gw
