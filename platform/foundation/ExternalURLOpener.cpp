/*
 * Lets only http and https addresses through, then hands them to the installed opener, or to
 * xdg-open when none is set. The opener is shared state guarded by gMutex: openURL() copies it
 * under the lock and calls the copy without it, so a slow opener holds nobody up and one that
 * calls setOpener() does not deadlock.
 */
#include "platform/foundation/ExternalURLOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/foundation/Ascii.h"

extern char** environ;

namespace gw {
namespace {

std::mutex gMutex;
ExternalURLOpener::Opener gOpener;

// The desktop's browser through xdg-open; the child is reaped on a thread of its own.
bool openWithDesktop(const std::string& url) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // An exited child stays a zombie until waited for; waiting on the calling thread would block
    // it until xdg-open ends.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // True means only that xdg-open was started; its exit status is dropped.
    return true;
}

}  // namespace

bool ExternalURLOpener::isOpenableURL(const std::string& url) {
    if (url.find_first_of(" \t\r\n") != std::string::npos) return false;
    return Ascii::startsWithIgnoringCase(url, "http://") || Ascii::startsWithIgnoringCase(url, "https://");
}

bool ExternalURLOpener::openURL(const std::string& url) {
    if (!isOpenableURL(url)) return false;
    Opener opener;
    {
        std::lock_guard lock(gMutex);
        opener = gOpener;
    }
    return opener ? opener(url) : openWithDesktop(url);
}

void ExternalURLOpener::setOpener(Opener opener) {
    std::lock_guard lock(gMutex);
    std::swap(gOpener, opener);  // the replaced opener goes after the lock
}

}  // namespace gw
