/*
 * Logs first, because nothing after the abort would run.
 */
#include "promo/util/MQAssertion.h"

#include <cstdlib>

#include "platform/foundation/Log.h"

namespace gw {

void MQAssertion::fail(std::string_view message) {
    logLine(message);
    std::abort();
}

}  // namespace gw
