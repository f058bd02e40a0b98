/*
 * Translates a GLib error from the engine into a WebError by looking first at its domain and then
 * at its code. The order matters because code numbers are only unique within one domain. Policy
 * errors are the one group that also changes the resulting domain; the others set just the code.
 */
#include "platform/web/WebErrors.h"

#include <gio/gio.h>
#include <wpe/webkit.h>

namespace gw {

namespace {

// Several GLib codes may share one result, as a refused connection and an unreachable host do;
// codes without a case become kUnknown.
int urlCodeOfIOError(int code) {
    switch (code) {
        case G_IO_ERROR_CANCELLED: return WebError::kCancelled;
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_HOST_UNREACHABLE: return WebError::kCannotConnectToHost;
        case G_IO_ERROR_NETWORK_UNREACHABLE: return WebError::kNotConnectedToInternet;
        case G_IO_ERROR_TIMED_OUT: return WebError::kTimedOut;
        case G_IO_ERROR_CONNECTION_CLOSED: return WebError::kNetworkConnectionLost;
        case G_IO_ERROR_HOST_NOT_FOUND: return WebError::kCannotFindHost;
        default: return WebError::kUnknown;
    }
}

}  // namespace

// The address is copied in every case. With a null error only a general description is added, and
// domain and code keep the values WebError starts with; the same holds for the code of an error
// from a domain not tested here, which still passes on its own message.
WebError webErrorFromGError(const GError* error, const std::string& failingURL) {
    WebError out;
    out.failingURL = failingURL;
    if (!error) {
        out.description = "The page could not be loaded.";
        return out;
    }
    out.description = error->message ? error->message : "The page could not be loaded.";
    if (error->domain == WEBKIT_POLICY_ERROR) {
        out.domain = WebError::kWebKitDomain;
        switch (error->code) {
            case WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE: out.code = WebError::kCannotShowMIMEType; break;
            case WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI: out.code = WebError::kCannotShowURL; break;
            case WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE: out.code = WebError::kFrameLoadInterrupted; break;
            case WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT: out.code = WebError::kCannotShowURL; break;
            default: out.code = WebError::kFrameLoadInterrupted; break;
        }
    } else if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
            case WEBKIT_NETWORK_ERROR_CANCELLED: out.code = WebError::kCancelled; break;
            case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: out.code = WebError::kUnsupportedURL; break;
            case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST: out.code = WebError::kFileDoesNotExist; break;
            default: out.code = WebError::kUnknown; break;
        }
    } else if (error->domain == G_IO_ERROR) {
        out.code = urlCodeOfIOError(error->code);
    } else if (error->domain == G_RESOLVER_ERROR) {
        // The code is not examined: every resolver failure gives the same answer as
        // G_IO_ERROR_HOST_NOT_FOUND.
        out.code = WebError::kCannotFindHost;
    } else if (error->domain == G_TLS_ERROR || error->domain == WEBKIT_DOWNLOAD_ERROR) {
        out.code = error->domain == G_TLS_ERROR ? WebError::kSecureConnectionFailed : WebError::kUnknown;
    } else if (error->domain == WEBKIT_JAVASCRIPT_ERROR) {
        out.code = WebError::kUnknown;
    }
    return out;
}

}  // namespace gw
