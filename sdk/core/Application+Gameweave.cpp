/*
 * Passes the hidden flag to the shared application and ignores the second argument.
 */
#include "sdk/core/Application+Gameweave.h"

#include "platform/ui/Application.h"

namespace gw {

void ApplicationGameweave::GWhideStatusBar(bool hidden, bool) { Application::shared().setStatusBarHidden(hidden); }

}  // namespace gw
