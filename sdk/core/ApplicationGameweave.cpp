/*
 * Turns the animated flag into a fade or no animation for the given application.
 */
#include "sdk/core/ApplicationGameweave.h"

namespace gw {

void ApplicationGameweave::GWhideStatusBar(Application& application, bool hidden, bool animated) {
    application.setStatusBarHidden(hidden, animated ? StatusBarAnimation::Fade : StatusBarAnimation::None);
}

}  // namespace gw
