#pragma once
// The engine's load errors in the phone's terms: domain and code of WebError.

#include <glib.h>

#include <string>

#include "platform/web/WebViewDelegate.h"

namespace gw {

// `error` as the delegate sees it; `failingURL` is the address that failed.
WebError webErrorFromGError(const GError* error, const std::string& failingURL);

}  // namespace gw
