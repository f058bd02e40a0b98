#pragma once
// The engine-side half of a web view's allowed-hosts policy: a content filter, compiled by the engine,
// that blocks every resource a page asks for (images, scripts, frames, requests of its scripts)
// unless it comes over http or https from one of the hosts, or is an about:, data: or blob: address.
// The view itself refuses main-frame navigations elsewhere; this catches what the page loads.
//
// Main thread only. Compiled filters are kept for the process's life, one per set of hosts.

#include <functional>
#include <string>
#include <vector>

typedef struct _WebKitUserContentFilter WebKitUserContentFilter;

namespace gw {

class WebHostFilter {
public:
    // Whether `host` may be named in a policy: letters, digits, dots and hyphens only.
    static bool isValidHost(const std::string& host);
    // The filter's rules (the engine's content-blocker JSON) for `hosts` (valid, lower-case).
    static std::string rulesFor(const std::vector<std::string>& hosts);
    // Calls `ready` with the compiled filter for `hosts` (not retained: valid for the process's life),
    // or with null when the engine could not compile it. At once when it is compiled already, else
    // later from the run loop.
    static void forHosts(const std::vector<std::string>& hosts, std::function<void(WebKitUserContentFilter*)> ready);
};

}  // namespace gw
