/*
 * Holds one process-wide callback and asks it afresh on each get, so the controller it answers is
 * never cached.
 */
#include "sdk/gameweave/helpers/GameweaveRootController.h"

namespace gw {

namespace {
GameweaveRootController::Source& source() {
    static GameweaveRootController::Source s;
    return s;
}
}  // namespace

void GameweaveRootController::install(Source s) { source() = std::move(s); }

ViewController* GameweaveRootController::get() { return source() ? source()() : nullptr; }

}  // namespace gw
