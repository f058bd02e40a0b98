/*
 * Builds a content filter that blocks every address except those on a given list of hosts, and
 * shares the compiled result between callers. forHosts() finds or creates the entry for a list;
 * the first caller starts an asynchronous compile of the rulesFor() text, later ones queue behind
 * it, and all are answered together. Once a filter exists, callers are answered at once from the
 * entry.
 */
#include "platform/web/WebHostFilter.h"

#include <wpe/webkit.h>

#include <filesystem>
#include <map>
#include <memory>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace gw {

namespace {

struct Compiled {
    WebKitUserContentFilter* filter = nullptr;   // kept for the process's life once made
    bool failed = false;
    std::vector<std::function<void(WebKitUserContentFilter*)>> waiting;
};

std::map<std::string, std::unique_ptr<Compiled>>& compiledFilters() {
    static auto* filters = new std::map<std::string, std::unique_ptr<Compiled>>;
    return *filters;
}

// The space keeps {\"ab\", \"c\"} and {\"a\", \"bc\"} apart. Order counts too: the same hosts
// listed differently are compiled separately.
std::string keyOf(const std::vector<std::string>& hosts) {
    std::string key;
    for (const auto& host : hosts) key += host + " ";
    return key;
}

std::string rule(const std::string& urlFilter, const char* action) {
    return R"({"trigger":{"url-filter":")" + urlFilter + R"("},"action":{"type":")" + action + R"("}})";
}

}  // namespace

// The allowed characters exclude quotes, backslashes and regular-expression signs other than the
// dot, so rulesFor() can put a host into its JSON with only dots escaped.
bool WebHostFilter::isValidHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    return true;
}

std::string WebHostFilter::rulesFor(const std::vector<std::string>& hosts) {
    // The block must come first, because each later rule lifts only the rules before it.
    std::string json = "[" + rule(".*", "block");
    for (const auto& host : hosts) {
        if (!isValidHost(host)) continue;
        std::string escaped;
        for (char c : host) {
            if (c == '.') escaped += "\\\\";   // a regular-expression escape, itself escaped for JSON
            escaped += c;
        }
        // The host, then a port or the path: nothing that merely begins like the host.
        json += "," + rule("^https?://" + escaped + "(:[0-9]+)?/", "ignore-previous-rules");
    }
    // These schemes have no host to match, so they are let through by prefix.
    for (const char* scheme : {"about", "data", "blob"}) json += "," + rule(std::string("^") + scheme + ":", "ignore-previous-rules");
    return json + "]";
}

void WebHostFilter::forHosts(const std::vector<std::string>& hosts, std::function<void(WebKitUserContentFilter*)> ready) {
    const std::string key = keyOf(hosts);
    auto& slot = compiledFilters()[key];
    if (!slot) slot = std::make_unique<Compiled>();
    Compiled* compiled = slot.get();
    if (compiled->filter) {
        ready(compiled->filter);
        return;
    }
    compiled->waiting.push_back(std::move(ready));
    // A non-empty queue doubles as the sign that a compile is running.
    if (compiled->waiting.size() > 1) return;   // already compiling

    std::error_code ignored;
    const std::filesystem::path dir = Paths::cachesPath() / "WebEngine" / "filters";
    std::filesystem::create_directories(dir, ignored);
    WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(dir.c_str());
    const std::string rules = rulesFor(hosts);
    GBytes* source = g_bytes_new(rules.data(), rules.size());
    static int serial = 0;
    const std::string identifier = "allowed-hosts-" + std::to_string(++serial);
    webkit_user_content_filter_store_save(
        store, identifier.c_str(), source, nullptr,
        [](GObject* object, GAsyncResult* result, gpointer data) {
            auto* compiled = static_cast<Compiled*>(data);
            GError* error = nullptr;
            compiled->filter =
                webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(object), result, &error);
            // Waiting callers then receive null, and a later request for the same hosts starts a
            // new compile, as the queue is empty again.
            if (!compiled->filter) {
                logf("WebView: the allowed-hosts filter could not be compiled: %s", error ? error->message : "?");
                compiled->failed = true;
                g_clear_error(&error);
            }
            // The queue is moved out first, so a callback may call forHosts() again without
            // changing the list being walked.
            auto waiting = std::move(compiled->waiting);
            compiled->waiting.clear();
            for (auto& callback : waiting) callback(compiled->filter);
        },
        compiled);
    g_bytes_unref(source);
    g_object_unref(store);
}

}  // namespace gw
