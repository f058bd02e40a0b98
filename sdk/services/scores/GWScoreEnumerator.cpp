/*
 * Keeps one page of a leaderboard's ranking and replaces it on request. Page changes pass through
 * setCurrentPage, which drops the old scores and sends a request; pageWithCurrentUser does the
 * same without knowing the page number. The reply ends in _downloadFinished, which takes page
 * number and page count from the series header, or in _downloadFailed, and both then call the
 * delegate. That delegate is one pointer shared by all enumerators, which is why it is handed the
 * enumerator concerned.
 */
#include "sdk/services/scores/GWScoreEnumerator.h"

#include <algorithm>

#include "sdk/core/GWPaginatedSeriesHeader.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/scores/GWHighScore.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWLeaderboard.h"

namespace gw {

namespace {

// The pointer is not owned, so a delegate must be unset with setDelegate(nullptr) before it is
// destroyed.
GWScoreEnumeratorDelegate*& scoreEnumeratorDelegate() {
    static GWScoreEnumeratorDelegate* delegate = nullptr;
    return delegate;
}

}  // namespace

Ref<GWScoreEnumerator> GWScoreEnumerator::scoreEnumeratorForLeaderboard(GWLeaderboard* leaderboard, int32_t pageSize,
                                                                        int32_t filter) {
    return initWithLeaderboardId(leaderboard ? leaderboard->leaderboardId() : std::string(), pageSize, filter);
}

Ref<GWScoreEnumerator> GWScoreEnumerator::initWithLeaderboardId(const std::string& leaderboardId, int32_t pageSize,
                                                                int32_t filter) {
    Ref<GWScoreEnumerator> enumerator = make<GWScoreEnumerator>(leaderboardId, pageSize, filter);
    // The page starts at 0, so asking for 1 counts as a change and sends the first request. The
    // constructor alone fetches nothing.
    enumerator->setCurrentPage(1);
    return enumerator;
}

GWScoreEnumerator::GWScoreEnumerator(std::string leaderboardId, int32_t pageSize, int32_t filter)
    : mLeaderboardId(std::move(leaderboardId)), mPageSize(pageSize), mFilter(filter) {}

GWScoreEnumerator::~GWScoreEnumerator() { setActiveRequest(nullptr); }

void GWScoreEnumerator::setDelegate(GWScoreEnumeratorDelegate* delegate) { scoreEnumeratorDelegate() = delegate; }

GWScoreEnumeratorDelegate* GWScoreEnumerator::delegate() { return scoreEnumeratorDelegate(); }

void GWScoreEnumerator::setActiveRequest(Ref<GWRequestHandle> handle) {
    // Without this check, storing the handle already held would cancel the request it stands for.
    if (handle.get() == mActiveRequest.get()) return;
    if (mActiveRequest) mActiveRequest->cancel();
    mActiveRequest = std::move(handle);
}

void GWScoreEnumerator::clearScores() {
    mScores.clear();
    // The flag lets scores() tell a page still loading (null) from a loaded page without entries
    // (an empty list).
    mHasScores = false;
}

void GWScoreEnumerator::setCurrentPage(int32_t page) {
    if (page == mCurrentPage) return;
    // Stored before the reply arrives, so a repeated call for the same page while it loads sends
    // no second request.
    mCurrentPage = page;
    mIsCurrentUserPage = false;
    clearScores();
    setActiveRequest(GWHighScoreService::getPage(page, mPageSize, mLeaderboardId, std::string(), mFilter == 1, true, 0,
                                                 GWDelegate(this, &GWScoreEnumerator::_downloadFinished),
                                                 GWDelegate(this, &GWScoreEnumerator::_downloadFailed)));
}

void GWScoreEnumerator::jumpToPage(int32_t page) {
    if (mTotalPages == 0) return;
    setCurrentPage(page);
}

bool GWScoreEnumerator::nextPage() {
    // Taken before the jump, which changes mCurrentPage. On page 5 of 5 the target is min(6, 5) =
    // 5, so nothing is fetched and the answer is false.
    const bool hadNext = mCurrentPage < mTotalPages;
    jumpToPage(std::min(mCurrentPage + 1, mTotalPages));
    return hadNext;
}

bool GWScoreEnumerator::previousPage() {
    const bool hadPrevious = mCurrentPage > 1;
    jumpToPage(std::max(mCurrentPage - 1, 1));
    return hadPrevious;
}

// mCurrentPage keeps its old value until the reply names the page, and the request is sent even if
// that page is already shown.
void GWScoreEnumerator::pageWithCurrentUser() {
    mIsCurrentUserPage = false;
    clearScores();
    setActiveRequest(GWHighScoreService::getPageWithLoggedInUserWithPageSize(
        mPageSize, mLeaderboardId, true, GWDelegate(this, &GWScoreEnumerator::_downloadFinished),
        GWDelegate(this, &GWScoreEnumerator::_downloadFailed)));
}

void GWScoreEnumerator::setPageSize(int32_t pageSize) {
    if (pageSize == mPageSize) return;
    // Must be stored before setCurrentPage, which reads it for the request. The old page count no
    // longer applies: 100 scores make 10 pages of 10 but 4 pages of 25.
    mPageSize = pageSize;
    mTotalPages = 0;
    setCurrentPage(1);
}

void GWScoreEnumerator::_downloadFinished(Object* series) {
    Ref<GWPaginatedSeriesHeader> header;
    std::vector<Ref<Object>> objects = scoreReplyObjects(series, &header);
    for (const Ref<Object>& object : objects) {
        auto* score = dynamic_cast<GWHighScore*>(object.get());
        if (score && score->user() && score->user()->isLocalUser()) {
            mIsCurrentUserPage = true;
            break;
        }
    }
    // Without a header both numbers become 0, and jumpToPage then does nothing until a later reply
    // brings a page count.
    mCurrentPage = header ? static_cast<int32_t>(header->currentPage()) : 0;
    mTotalPages = header ? static_cast<int32_t>(header->totalPages()) : 0;
    mScores = std::move(objects);
    mHasScores = true;
    // Released before the delegate is called: the delegate may ask for another page from inside
    // the callback, and clearing afterwards would cancel that new request.
    setActiveRequest(nullptr);
    if (GWScoreEnumeratorDelegate* d = scoreEnumeratorDelegate()) d->didReceiveScoresGWScoreEnumerator(this);
}

void GWScoreEnumerator::_downloadFailed(Object*) {
    setActiveRequest(nullptr);
    if (GWScoreEnumeratorDelegate* d = scoreEnumeratorDelegate()) d->didFailReceiveScoresGWScoreEnumerator(this);
}

}  // namespace gw
