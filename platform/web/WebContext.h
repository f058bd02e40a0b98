#pragma once
// The process's one web engine context, shared by every web view: an ephemeral one (cookies, caches
// and storage live in memory only) whose few files go to a private folder under the data root. Each
// view still gets its own page process. Started on first use.

#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace gw {

class WebContext {
public:
    // The shared context, or null when the engine cannot run on this machine (its back-end library is
    // missing); then `error` (may be null) says why. Main thread only.
    static WebKitWebContext* shared(std::string* error);
};

}  // namespace gw
