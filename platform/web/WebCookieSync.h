#pragma once
// Keeps the engine's cookies and the platform's HTTP cookie store in step, for the web views'
// pages: the store's cookies for an address are copied into the engine before a view loads it, and
// whatever the engine's cookies become (set by a server's reply or a page's script) is copied back
// into the store for the hosts the live views allow and the pages they show.
//
// Deleting is not mirrored: a cookie a page removes stays in the store until it expires there.
// Main thread only.

#include <functional>
#include <string>
#include <vector>

typedef struct _WebKitWebContext WebKitWebContext;

namespace gw {

class WebCookieSync {
public:
    // Where a live view's cookies come from: the addresses to read back after a change. Answered on
    // each change, so a view's set may change freely.
    using AddressSource = std::function<std::vector<std::string>()>;

    // Starts mirroring the engine's changes into the store (once per process).
    static void watch(WebKitWebContext* context);
    // Registers a live view's addresses; `token` identifies it for forget().
    static void remember(const void* token, AddressSource addresses);
    static void forget(const void* token);

    // Copies the store's cookies for `url` into the engine, then calls `then`: at once when there are
    // none, else from the loop once the engine has them all (`then` checks that its view still lives).
    static void pushToEngine(WebKitWebContext* context, const std::string& url, std::function<void()> then);
};

}  // namespace gw
