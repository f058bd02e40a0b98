#include "platform/web/WebContext.h"

#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>
#include <wpe/wpe.h>

#include <filesystem>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace gw {

namespace {
// The back-end that renders into shared-memory buffers we copy from; it needs no display or GPU.
constexpr const char* kBackendLibrary = "libWPEBackend-fdo-1.0.so.1";
}  // namespace

WebKitWebContext* WebContext::shared(std::string* error) {
    static WebKitWebContext* context = nullptr;
    static std::string failure;
    if (!context && failure.empty()) {
        // Without a named back-end the loader aborts the process looking for a default one.
        if (!wpe_loader_init(kBackendLibrary)) {
            failure = std::string("The web engine's back-end ") + kBackendLibrary + " could not be loaded.";
        } else {
            // The engine looks for the accessibility bus, which a game does not use.
            g_setenv("NO_AT_BRIDGE", "1", FALSE);
            wpe_fdo_initialize_shm();
            std::error_code ignored;
            std::filesystem::path dir = Paths::cachesPath() / "WebEngine";
            std::filesystem::create_directories(dir, ignored);
            WebKitWebsiteDataManager* data = WEBKIT_WEBSITE_DATA_MANAGER(
                g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "is-ephemeral", TRUE, "base-cache-directory",
                             dir.c_str(), "base-data-directory", dir.c_str(), nullptr));
            context = webkit_web_context_new_with_website_data_manager(data);
            g_object_unref(data);
            webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
            webkit_web_context_set_process_model(context, WEBKIT_PROCESS_MODEL_MULTIPLE_SECONDARY_PROCESSES);
            webkit_web_context_set_spell_checking_enabled(context, FALSE);
        }
        if (!failure.empty()) logf("WebView: %s", failure.c_str());
    }
    if (!context && error) *error = failure;
    return context;
}

}  // namespace gw
