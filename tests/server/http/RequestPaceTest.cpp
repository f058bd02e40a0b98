// The pace of a request's arrival, beside the pace summedPace anew from every read: random requests
// (reads of random sizes at random times, some beginning late, some long quiet) are ordered by
// their keys as by their paces summedPace at any later moment, each byte weighed by its age; a request
// that has just begun is never the slowest, and one that sent nothing since it began always is; a
// request that trickles is slower than one that has just sent a little at a fair pace.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "server/http/RequestPace.h"

namespace gw::test {
namespace {

using server::RequestPace;
using RequestClock = RequestPace::Clock;
using std::chrono::milliseconds;

RequestClock::time_point requestAt(milliseconds time) { return RequestClock::time_point() + time; }

struct PacedRequest {
    milliseconds began;
    std::vector<std::pair<milliseconds, size_t>> reads;
    RequestPace pace;
};

// The pace of `request` at `now` summedPace anew: its bytes, each weighed by its age, over what a
// request of that pace since its beginning would have had at its last read.
double summedPace(const PacedRequest& request, milliseconds now) {
    const double span = std::chrono::duration<double>(RequestPace::kSpan).count();
    double sum = 0;
    for (const auto& [time, bytes] : request.reads) sum += static_cast<double>(bytes) / span * std::exp(-std::chrono::duration<double>(now - time).count() / span);
    const milliseconds last = request.reads.empty() ? request.began : request.reads.back().first;
    return sum / (1 - std::exp(-std::chrono::duration<double>(last - request.began).count() / span));
}

TEST(RequestPaceTest, KeysOrderRequestsAsTheirPacesSummedAnewAtAnyLaterMoment) {
    std::mt19937 rng(43);
    const RequestClock::time_point epoch = requestAt(milliseconds(0));
    for (int round = 0; round < 200; ++round) {
        std::vector<PacedRequest> requests(6);
        milliseconds last(0);
        for (PacedRequest& request : requests) {
            request.began = milliseconds(rng() % 5000);
            request.pace.begin(requestAt(request.began));
            milliseconds now = request.began;
            for (size_t reads = 1 + rng() % 8; reads > 0; --reads) {
                now += milliseconds(1 + rng() % (rng() % 4 == 0 ? 4000 : 300));  // now and then long quiet
                const size_t bytes = 1 + rng() % 20000;
                request.reads.emplace_back(now, bytes);
                request.pace.arrived(bytes, requestAt(now));
            }
            last = std::max(last, now);
        }
        for (const milliseconds later : {last, last + milliseconds(700), last + milliseconds(9000)}) {
            for (const PacedRequest& a : requests)
                for (const PacedRequest& b : requests) {
                    const double paceA = summedPace(a, later), paceB = summedPace(b, later);
                    if (std::fabs(paceA - paceB) <= 1e-9 * std::max(paceA, paceB)) continue;  // as fast, within rounding
                    EXPECT_EQ(a.pace.key(epoch) < b.pace.key(epoch), paceA < paceB) << round;
                }
        }
    }
}

TEST(RequestPaceTest, ARequestJustBegunIsNeverTheSlowestAndOneThatTricklesIsSlowerThanOneAtAFairPace) {
    const RequestClock::time_point epoch = requestAt(milliseconds(0));
    RequestPace begun, silent, trickling, fair;
    begun.begin(requestAt(milliseconds(60000)));
    silent.begin(requestAt(milliseconds(0)));
    silent.arrived(0, requestAt(milliseconds(60000)));
    trickling.begin(requestAt(milliseconds(0)));
    for (int second = 1; second <= 60; ++second) trickling.arrived(2, requestAt(milliseconds(second * 1000)));  // 120 bytes in a minute
    fair.begin(requestAt(milliseconds(59900)));
    fair.arrived(100, requestAt(milliseconds(60000)));  // 100 bytes in its first tenth of a second
    EXPECT_EQ(begun.key(epoch), HUGE_VAL);
    EXPECT_EQ(silent.key(epoch), -HUGE_VAL);
    EXPECT_LT(trickling.key(epoch), fair.key(epoch));
    EXPECT_LT(silent.key(epoch), trickling.key(epoch));
}

}  // namespace
}  // namespace gw::test
