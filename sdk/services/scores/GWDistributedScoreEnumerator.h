#pragma once
// Pages through a leaderboard by score range: page n holds the scores from a start score on, each a
// score step past the one before (GWAbridgedHighScore entries). Every page fetched is kept, so going
// back shows it at once; the first empty page marks the end of the board. One request at most is in
// flight: asking for another page cancels it.
//
// An enumerator fetches page 1 as soon as it is made. Main thread only.

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class GWDistributedScoreEnumerator;
class GWLeaderboard;

// What the game hears; every operation has a default that does nothing.
class GWDistributedScoreEnumeratorDelegate {
public:
    virtual ~GWDistributedScoreEnumeratorDelegate() = default;
    virtual void didReceiveScoresGWDistributedScoreEnumerator(GWDistributedScoreEnumerator* /*enumerator*/) {}
    // The current page is empty: the board ends before it.
    virtual void didReachLastPageGWDistributedScoreEnumerator(GWDistributedScoreEnumerator* /*enumerator*/) {}
    virtual void didFailReceiveScoresGWDistributedScoreEnumerator(GWDistributedScoreEnumerator* /*enumerator*/) {}
};

class GWDistributedScoreEnumerator : public Object, public GWCallbackable {
public:
    // Makes `delegate` (not retained) the class-wide delegate, then fetches page 1.
    static Ref<GWDistributedScoreEnumerator> scoreEnumeratorForLeaderboard(GWLeaderboard* leaderboard, int32_t pageSize,
                                                                           int32_t scoreDelta, int32_t startScore,
                                                                           GWDistributedScoreEnumeratorDelegate* delegate);
    static Ref<GWDistributedScoreEnumerator> initWithLeaderboardId(const std::string& leaderboardId, int32_t pageSize,
                                                                   int32_t scoreDelta, int32_t startScore,
                                                                   GWDistributedScoreEnumeratorDelegate* delegate);
    GWDistributedScoreEnumerator(std::string leaderboardId, int32_t pageSize, int32_t scoreDelta, int32_t startScore);
    // Cancels a download in flight.
    ~GWDistributedScoreEnumerator() override;

    // The delegate (not retained).
    static void setDelegate(GWDistributedScoreEnumeratorDelegate* delegate);
    static GWDistributedScoreEnumeratorDelegate* delegate();

    // Shows `page` (above 0, not the current one): from the cache at once (cancelling a download in
    // flight), else fetched.
    void setCurrentPage(int32_t page);
    void jumpToPage(int32_t page) { setCurrentPage(page); }
    // The next page, unless it lies at or past the last page known to be empty; whether it was asked.
    bool nextPage();
    // The previous page (at least the first); whether there was one.
    bool previousPage();
    // The current page's cached entries, or null when it is not fetched yet.
    const std::vector<Ref<Object>>* scores() const;
    bool hasScores() const { return scores() != nullptr; }
    // Tells the delegate of the current page: the last page when its entries are empty, else received.
    void callSuccessDelegate();

    const std::string& leaderboardId() const { return mLeaderboardId; }
    int32_t pageSize() const { return mPageSize; }
    int32_t scoreDelta() const { return mScoreDelta; }
    int32_t startScore() const { return mStartScore; }
    int32_t currentPage() const { return mCurrentPage; }
    // The first page found empty (INT_MAX until one is).
    int32_t lastPage() const { return mLastPage; }
    GWRequestHandle* activeRequest() const { return mActiveRequest.get(); }

    // Reply handlers.
    void _downloadFinished(Object* series);
    void _downloadFailed(Object*);

    std::string className() const override { return "GWDistributedScoreEnumerator"; }

private:
    void setActiveRequest(Ref<GWRequestHandle> handle);

    std::string mLeaderboardId;
    int32_t mPageSize = 0;
    int32_t mScoreDelta = 0;
    int32_t mStartScore = 0;
    int32_t mCurrentPage = 0;
    int32_t mLastPage = INT_MAX;
    std::map<int32_t, std::vector<Ref<Object>>> mScores;  // page → its entries
    Ref<GWRequestHandle> mActiveRequest;
};

}  // namespace gw
