#pragma once
// Shared by the promotion client's tests.

#include "platform/foundation/RunLoop.h"
#include "promo/view/MQWebView.h"

namespace gw::test {

// Moves the virtual clock on until the overlay's queued slides and fades have played, so that a
// test ends with nothing of the view still waiting for the clock.
inline void settleAnimations(RunLoop& loop, MQWebView* view) {
    if (!view) return;
    for (int i = 0; i < 40 && view->animationQueue()->operationCount() > 0; ++i) {
        loop.advance(0.5);
        loop.runUntil([&] { return view->animationQueue()->operationCount() == 0; }, 0.05);
    }
    loop.runUntilIdle();  // the last step's call on the main thread
}

}  // namespace gw::test
