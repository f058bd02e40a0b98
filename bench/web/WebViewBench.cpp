// The web view's costs: the time to the first frame of a local page (in a new view, which starts a
// page process, and in a view already running), a script round trip beside the engine's own call
// waited for with GLib's loop alone (`ratio` = ours / engine's), and the memory of the engine's
// processes as the number of live views grows.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>
#include <wpe/fdo.h>
#include <wpe/webkit.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebView.h"

namespace gw {
namespace {

// Both sides of the script round trip read the text of element `t`, so its id must stay in step
// with the script strings below.
const char* kPage =
    "<html><body style='margin:0'><h1 id='t'>Hello</h1><div style='width:100px;height:50px;background:red'></div>"
    "</body></html>";

// Keeps the engine's few files out of the user's folders.
void useScratchDataRoot() {
    // The variable is set once per process, and each benchmark calls this before it makes a view.
    // The process id in the folder's name keeps two runs at the same time apart.
    static bool done = false;
    if (done) return;
    done = true;
    auto dir = std::filesystem::temp_directory_path() / ("brainloaf-web-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("GW_DATA_ROOT", dir.c_str(), 1);
}

// Counts ended loads, failed ones included, so that a wait for the end of a load also ends when
// the load fails. The views get a plain pointer to it, so the benchmarks clear the delegate before
// the waiter goes away.
class Waiter : public WebViewDelegate {
public:
    void webViewDidFinishLoad(WebView&) override { ++ended; }
    void webViewDidFailLoad(WebView&, const WebError&) override { ++ended; }
    int ended = 0;
};

// Loads the page and waits for its first frame; answers false on a failure.
bool loadAndWaitForFrame(WebView& view, Waiter& waiter) {
    // Both counts are taken before the load starts, so an end or a frame that comes early still
    // counts, and those of earlier loads in the same view do not.
    const long frames = view.frameCount();
    const int ended = waiter.ended;
    view.loadHTMLString(kPage, "http://127.0.0.1/");
    if (!RunLoop::main().runUntil([&] { return waiter.ended > ended; }, 10)) return false;
    return view.waitForFrameAfter(frames, 10);
}

void BM_FirstFrame_NewView(benchmark::State& state) {
    useScratchDataRoot();
    for (auto _ : state) {
        Waiter waiter;
        // The view is made and released inside the timed loop, so starting it up is part of the
        // figure.
        Ref<WebView> view = make<WebView>(Rect(0, 0, 480, 320));
        view->setDelegate(&waiter);
        if (!loadAndWaitForFrame(*view, waiter)) state.SkipWithError("no frame");
        view->setDelegate(nullptr);
    }
}
// Wall time is used because much of the work happens in the engine's processes, whose CPU time is
// not charged to this one.
BENCHMARK(BM_FirstFrame_NewView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_FirstFrame_RunningView(benchmark::State& state) {
    useScratchDataRoot();
    Waiter waiter;
    Ref<WebView> view = make<WebView>(Rect(0, 0, 480, 320));
    view->setDelegate(&waiter);
    // An untimed first load, so the loop below measures a view whose page process is already up.
    loadAndWaitForFrame(*view, waiter);
    for (auto _ : state)
        if (!loadAndWaitForFrame(*view, waiter)) state.SkipWithError("no frame");
    view->setDelegate(nullptr);
}
BENCHMARK(BM_FirstFrame_RunningView)->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine's own script call on a bare engine view, waited for by iterating GLib's default
// context: what any program embedding the engine pays.
double bareScriptRoundTrips(int count) {
    static const wpe_view_backend_exportable_fdo_client client = {
        nullptr, nullptr,
        [](void* data, wpe_fdo_shm_exported_buffer* buffer) {
            // `data` is the address of the static pointer below, since the exportable does not
            // exist yet when its creation call takes the data. The buffer goes straight back
            // unread, and the frame is reported complete so that the engine can go on to the next
            // one.
            auto* exportable = static_cast<wpe_view_backend_exportable_fdo**>(data);
            wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(*exportable, buffer);
            wpe_view_backend_exportable_fdo_dispatch_frame_complete(*exportable);
        },
        nullptr, nullptr};
    static wpe_view_backend_exportable_fdo* exportable = nullptr;
    exportable = wpe_view_backend_exportable_fdo_create(&client, &exportable, 480, 320);
    WebKitWebViewBackend* backend = webkit_web_view_backend_new(
        wpe_view_backend_exportable_fdo_get_view_backend(exportable),
        [](gpointer data) { wpe_view_backend_exportable_fdo_destroy(static_cast<wpe_view_backend_exportable_fdo*>(data)); },
        exportable);
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", backend, "web-context", WebContext::shared(nullptr), nullptr));
    webkit_web_view_load_html(view, kPage, "http://127.0.0.1/");
    while (webkit_web_view_is_loading(view)) g_main_context_iteration(nullptr, TRUE);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        // The callback writes to this local through a pointer; the loop below does not leave the
        // iteration until it has, which also keeps the calls strictly one after another.
        bool done = false;
        webkit_web_view_run_javascript(
            view, "document.getElementById('t').textContent", nullptr,
            [](GObject* source, GAsyncResult* result, gpointer flag) {
                // A failed script gives null and nothing to release, but the flag is still set so
                // that the wait ends.
                if (WebKitJavascriptResult* js = webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr))
                    webkit_javascript_result_unref(js);
                *static_cast<bool*>(flag) = true;
            },
            &done);
        while (!done) g_main_context_iteration(nullptr, TRUE);
    }
    // Read before the view is released, so the teardown stays out of the mean.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_object_unref(view);   // the backend's destroy notify frees the exportable
    return seconds / count;
}

void BM_ScriptRoundTrip(benchmark::State& state) {
    useScratchDataRoot();
    Waiter waiter;
    Ref<WebView> view = make<WebView>(Rect(0, 0, 480, 320));
    view->setDelegate(&waiter);
    loadAndWaitForFrame(*view, waiter);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(view->stringByEvaluatingJavaScriptFromString("document.getElementById('t').textContent"));
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    view->setDelegate(nullptr);
    // Our view is let go before the engine's own call is timed, so the two do not run side by
    // side.
    view = nullptr;
    const double engine = bareScriptRoundTrips(200);
    // Seconds to microseconds: 0.0002 s is shown as 200. With ours at 0.0003 s, `ratio` would be
    // 1.5.
    state.counters["engine_us"] = engine * 1e6;
    state.counters["ratio"] = ours / engine;
}
BENCHMARK(BM_ScriptRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Resident memory, in kB, of this process's children (the engine's processes), by program name.
std::vector<std::pair<std::string, long>> childProcessMemory() {
    std::vector<std::pair<std::string, long>> out;
    DIR* proc = ::opendir("/proc");
    if (!proc) return out;
    while (dirent* entry = ::readdir(proc)) {
        // Only the entries of /proc that begin with a digit are processes.
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
        std::string line, name;
        // A process that ends before its status is read leaves `ppid` at -1 and is passed over;
        // one with no VmRSS line counts as 0 kB.
        long ppid = -1, rss = 0;
        while (std::getline(status, line)) {
            std::istringstream in(line);
            std::string key;
            in >> key;
            if (key == "Name:") in >> name;
            if (key == "PPid:") in >> ppid;
            if (key == "VmRSS:") in >> rss;
        }
        if (ppid == ::getpid()) out.emplace_back(name, rss);
    }
    ::closedir(proc);
    return out;
}

void BM_EngineProcessMemory(benchmark::State& state) {
    useScratchDataRoot();
    const int views = int(state.range(0));
    for (auto _ : state) {
        std::vector<Ref<WebView>> live;
        // Each waiter has its own heap allocation, so its address, which a view holds as delegate,
        // stays the same when the vector grows.
        std::vector<std::unique_ptr<Waiter>> waiters;
        for (int i = 0; i < views; ++i) {
            waiters.push_back(std::make_unique<Waiter>());
            live.push_back(make<WebView>(Rect(0, 0, 480, 320)));
            live.back()->setDelegate(waiters.back().get());
            loadAndWaitForFrame(*live.back(), *waiters.back());
        }
        long web = 0, network = 0, other = 0;
        for (const auto& [name, rss] : childProcessMemory()) {
            // Linux cuts the name in the status file to 15 characters, so a short part of it is
            // matched rather than the full program name.
            if (name.find("WebProcess") != std::string::npos) {
                web += rss;
            } else if (name.find("Network") != std::string::npos) {
                network += rss;
            } else {
                other += rss;
            }
        }
        // kB to MB: 204800 becomes 200.
        state.counters["web_processes_MB"] = double(web) / 1024;
        state.counters["network_process_MB"] = double(network) / 1024;
        state.counters["other_MB"] = double(other) / 1024;
        // `waiters` is declared after `live` and so destroyed first; the delegates are cleared
        // while the waiters still exist.
        for (auto& view : live) view->setDelegate(nullptr);
    }
}
// One pass for each number of views, as the counters hold a single reading; half the difference
// between the runs with 3 and 1 is the cost of one more view.
BENCHMARK(BM_EngineProcessMemory)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gw
