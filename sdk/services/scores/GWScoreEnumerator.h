#pragma once
// Pages through a leaderboard's ranking (everyone's or the player's friends') without the game
// handling requests: asking for a page fetches it, and each page or failure is reported to the
// class-wide delegate. It can jump to the page holding the local player. One request at most is in
// flight: asking for another page cancels it.
//
// An enumerator fetches page 1 as soon as it is made. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class GWLeaderboard;
class GWScoreEnumerator;

// What the game hears; every operation has a default that does nothing.
class GWScoreEnumeratorDelegate {
public:
    virtual ~GWScoreEnumeratorDelegate() = default;
    virtual void didReceiveScoresGWScoreEnumerator(GWScoreEnumerator* /*enumerator*/) {}
    virtual void didFailReceiveScoresGWScoreEnumerator(GWScoreEnumerator* /*enumerator*/) {}
};

class GWScoreEnumerator : public Object, public GWCallbackable {
public:
    // `filter` 1 asks for friends only, any other value for everyone.
    static Ref<GWScoreEnumerator> scoreEnumeratorForLeaderboard(GWLeaderboard* leaderboard, int32_t pageSize,
                                                                int32_t filter);
    static Ref<GWScoreEnumerator> initWithLeaderboardId(const std::string& leaderboardId, int32_t pageSize,
                                                        int32_t filter);
    GWScoreEnumerator(std::string leaderboardId, int32_t pageSize, int32_t filter);
    // Cancels a download in flight.
    ~GWScoreEnumerator() override;

    // The delegate (not retained).
    static void setDelegate(GWScoreEnumeratorDelegate* delegate);
    static GWScoreEnumeratorDelegate* delegate();

    // Fetches `page` unless it is the current one (no reload).
    void setCurrentPage(int32_t page);
    // setCurrentPage, once the first reply has told the page count (nothing before).
    void jumpToPage(int32_t page);
    // The next page (at most the last); whether there was one.
    bool nextPage();
    // The previous page (at least the first); whether there was one.
    bool previousPage();
    // Fetches the page holding the local player; the reply tells its number.
    void pageWithCurrentUser();
    // A new page size starts again from page 1 (fetched again unless page 1 is current).
    void setPageSize(int32_t pageSize);

    const std::string& leaderboardId() const { return mLeaderboardId; }
    int32_t pageSize() const { return mPageSize; }
    int32_t currentPage() const { return mCurrentPage; }
    int32_t totalPages() const { return mTotalPages; }
    int32_t filter() const { return mFilter; }
    bool isCurrentUserPage() const { return mIsCurrentUserPage; }
    // The current page's scores (GWHighScore), or none while a page is loading.
    const std::vector<Ref<Object>>* scores() const { return mHasScores ? &mScores : nullptr; }
    bool hasScores() const { return mHasScores; }
    GWRequestHandle* activeRequest() const { return mActiveRequest.get(); }

    // Reply handlers.
    void _downloadFinished(Object* series);
    void _downloadFailed(Object*);

    std::string className() const override { return "GWScoreEnumerator"; }

private:
    // Holds `handle` as the request in flight, cancelling the one held before.
    void setActiveRequest(Ref<GWRequestHandle> handle);
    void clearScores();

    std::string mLeaderboardId;
    int32_t mPageSize = 0;
    int32_t mCurrentPage = 0;
    int32_t mTotalPages = 0;
    int32_t mFilter = 0;
    bool mIsCurrentUserPage = false;
    bool mHasScores = false;
    std::vector<Ref<Object>> mScores;
    Ref<GWRequestHandle> mActiveRequest;
};

}  // namespace gw
