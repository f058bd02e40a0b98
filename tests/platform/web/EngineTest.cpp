// The engine's processes as the views come and go: a view's page process ends with it, a page
// process that dies is reported as a failed load rather than taking the application with it, and a
// view let go while the engine tells of its load ends after it, and one let go on another thread ends
// its engine on the main thread, once, whatever the engine still has queued for it.

#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/platform/web/WebViewTest.h"
#include "tests/support/EndCounted.h"

namespace gw::test {
namespace {

using EngineTest = WebViewTest;

// The process ids of this process's children whose program name contains `name`.
std::vector<pid_t> childProcesses(const std::string& name) {
    std::vector<pid_t> out;
    DIR* proc = ::opendir("/proc");
    if (!proc) return out;
    while (dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
        std::string line, program;
        long ppid = -1;
        while (std::getline(status, line)) {
            std::istringstream in(line);
            std::string key;
            in >> key;
            if (key == "Name:") in >> program;
            if (key == "PPid:") in >> ppid;
        }
        if (ppid == ::getpid() && program.find(name) != std::string::npos) out.push_back(pid_t(std::atoi(entry->d_name)));
    }
    ::closedir(proc);
    return out;
}

TEST_F(EngineTest, PageProcessEndsWithItsView) {
    // Views of earlier tests in this process may still be ending theirs.
    ASSERT_TRUE(loop().runUntil([&] { return childProcesses("WebProcess").empty(); }, kRealTimeBound));
    ASSERT_TRUE(loadHTML("<html><body>x</body></html>", ""));
    EXPECT_EQ(childProcesses("WebProcess").size(), 1u);
    webView->removeFromSuperview();
    webView = make<WebView>();   // the fixture's teardown finds a view
    EXPECT_TRUE(loop().runUntil([&] { return childProcesses("WebProcess").empty(); }, kRealTimeBound));
}

TEST_F(EngineTest, DeadPageProcessIsAFailedLoad) {
    server.hold("/slow");
    ASSERT_TRUE(loop().runUntil([&] { return childProcesses("WebProcess").empty(); }, kRealTimeBound));
    ASSERT_TRUE(loadHTML("<html><body>x</body></html>", ""));
    auto processes = childProcesses("WebProcess");
    ASSERT_EQ(processes.size(), 1u);
    webView->loadURL(server.baseUrl() + "slow");
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount() == 1; }));
    ::kill(processes[0], SIGKILL);
    EXPECT_TRUE(waitForLoadEnds(2));
    server.release();
    ASSERT_FALSE(delegate.errors.empty());
    EXPECT_EQ(delegate.errors.back().domain, WebError::kWebKitDomain);
    EXPECT_EQ(delegate.errors.back().code, WebError::kWebProcessCrashed);
    loop().runUntil([] { return false; }, 0.2);   // nothing more arrives for the dead load
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "finish", "start", "fail 300"}));
    EXPECT_EQ(eval("1 + 1"), "");   // no page to answer
    // The view recovers with the next load.
    EXPECT_TRUE(loadHTML("<html><body>again</body></html>", ""));
    EXPECT_EQ(eval("document.body.textContent"), "again");
}

// A page's owner may let its view go when the page has loaded (a dialog that closes): the view ends
// once the engine is done telling of the load, not while it still is.
TEST_F(EngineTest, AViewLetGoWhenItsPageHasLoadedEndsAfterTheEngineIsDone) {
    ASSERT_TRUE(loadHTML("<html><body>first</body></html>", ""));
    delegate.onFinish = [&](WebView& view) {
        view.setDelegate(nullptr);
        view.removeFromSuperview();
        webView = make<WebView>(Rect(0, 0, 240, 160));   // the last hold on the loaded view goes
    };
    const int ends = int(delegate.events.size());
    webView->loadHTMLString("<html><body>second</body></html>", "");
    ASSERT_TRUE(loop().runUntil([&] { return int(delegate.events.size()) > ends + 1; }, kRealTimeBound));
    loop().runUntil([] { return false; }, 0.3);   // the engine finishes with the view it let go
    delegate.onFinish = nullptr;
    webView->setAllowedHosts({"127.0.0.1"});
    webView->setDelegate(&delegate);
    controller->view()->addSubview(webView);
    EXPECT_TRUE(loadHTML("<html><body>third</body></html>", ""));
    EXPECT_EQ(eval("document.body.textContent"), "third");
}

// An operation that held a view can end on a worker, holding the last reference: the view, and its
// engine with it, ends on the main thread (the library aborts when the engine ends elsewhere), and its
// page process ends.
TEST_F(EngineTest, AViewLetGoOnAnotherThreadEndsItsEngineOnTheMainThread) {
    ASSERT_TRUE(loop().runUntil([&] { return childProcesses("WebProcess").empty(); }, kRealTimeBound));
    ASSERT_TRUE(loadHTML("<html><body>x</body></html>", ""));
    webView->setDelegate(nullptr);
    webView->removeFromSuperview();
    std::atomic<bool> released{false};
    std::thread worker([view = std::move(webView), &released]() mutable {
        view.reset();
        released = true;
    });
    webView = make<WebView>();   // the fixture's teardown finds a view
    // The main thread serves its loop meanwhile, as it does while operations end on workers.
    EXPECT_TRUE(loop().runUntil([&] { return released.load(); }, kRealTimeBound));
    worker.join();
    EXPECT_TRUE(loop().runUntil([&] { return childProcesses("WebProcess").empty(); }, kRealTimeBound));
}

// A view let go on a worker while its engine has a failure queued for it: the failure's report takes the
// view from the engine's plain pointer on the main thread before the view's own turn comes there, and
// the view still ends once, on the main thread.
TEST_F(EngineTest, AViewLetGoOnAnotherThreadWithAFailureQueuedEndsOnce) {
    std::atomic<int> ends{0};
    Ref<WebView> view = make<EndCounted<WebView>>(&ends);
    view->setAllowedHosts({"127.0.0.1"});
    view->loadURL("http://example.invalid/");   // refused: its failure is queued on the main loop
    std::thread([view = std::move(view)]() mutable { view.reset(); }).join();
    EXPECT_TRUE(loop().runUntil([&] { return ends.load() != 0; }, kRealTimeBound));
    loop().runUntilIdle();
    EXPECT_EQ(ends.load(), 1);
}

}  // namespace
}  // namespace gw::test
