#pragma once
// Opening an address outside the application, as the phone hands a link to its browser. On the
// desktop the default opener asks the desktop's browser through xdg-open, when there is a display
// to show it on. Only http and https addresses are opened: anything else (file:, custom schemes)
// would hand a page's text to other programs. Safe from any thread.

#include <functional>
#include <string>

namespace gw {

class ExternalURLOpener {
public:
    // Answers whether `url` was handed to something that shows it.
    using Opener = std::function<bool(const std::string& url)>;

    // Opens an http or https `url` with the installed opener (the desktop's by default); false for
    // any other address or when nothing could take it.
    static bool openURL(const std::string& url);
    // Replaces the opener; an empty one restores the desktop's.
    static void setOpener(Opener opener);

    static bool isOpenableURL(const std::string& url);
};

}  // namespace gw
