#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/kernel/GWHttpRequest.h"
#include "sdk/kernel/GWRequestCompletion.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"

namespace gw {
namespace {

// A stand-in for a signed request: cancelling it completes it first, as the real loader does, and
// then reports that it was cancelled.
struct FakeLoader {
    int cancels = 0;
    void cancel() {
        GWRequestHandlesForModule::completeRequest(this);
        ++cancels;
    }
};

class RequestHandleTest : public ::testing::Test {
protected:
    void TearDown() override {
        GWRequestCompletion::setHook({});
        for (const std::string& m : GWRequestHandlesForModule::modules()) {
            GWRequestHandlesForModule::cancelAllRequestsForModule(m);
        }
    }

    // Registers a handle the way a public class does: the registry keeps it, the caller lets go.
    GWRequestHandle* issue(FakeLoader& loader, const std::string& module) {
        auto handle = GWRequestHandle::requestHandle(&loader, [&loader] { loader.cancel(); });
        GWRequestHandlesForModule::addHandle(handle.get(), module);
        return handle.get();
    }

    static std::vector<const void*> requestsOf(const std::string& module) {
        std::vector<const void*> out;
        for (const auto& h : GWRequestHandlesForModule::handlesForModule(module)) out.push_back(h->request());
        return out;
    }
};

TEST_F(RequestHandleTest, NullHandleDoesNotCreateTheRegistry) {
    GWRequestHandlesForModule::addHandle(nullptr, "GWInvite");
    EXPECT_FALSE(GWRequestHandlesForModule::registryExists());
    GWRequestHandlesForModule::completeRequest(nullptr);  // no registry: nothing to do
    GWRequestHandlesForModule::cancelAllRequestsForModule("GWInvite");
    EXPECT_FALSE(GWRequestHandlesForModule::registryExists());
}

TEST_F(RequestHandleTest, HandlesAreKeptPerModuleInOrderOfFirstHandle) {
    FakeLoader a, b, c;
    issue(a, "GWLeaderboard");
    issue(b, "GWInvite");
    issue(c, "GWLeaderboard");

    EXPECT_EQ(GWRequestHandlesForModule::modules(), (std::vector<std::string>{"GWLeaderboard", "GWInvite"}));
    EXPECT_EQ(requestsOf("GWLeaderboard"), (std::vector<const void*>{&a, &c}));
    EXPECT_EQ(requestsOf("GWInvite"), (std::vector<const void*>{&b}));
}

TEST_F(RequestHandleTest, CompletingARequestRemovesEveryHandleNamingItAndKeepsEmptyEntries) {
    FakeLoader a, b, stranger;
    issue(a, "GWUser");
    issue(a, "GWAchievement");
    issue(b, "GWAchievement");

    GWRequestHandlesForModule::completeRequest(&stranger);
    EXPECT_EQ(requestsOf("GWAchievement").size(), 2u);

    GWRequestHandlesForModule::completeRequest(&a);
    EXPECT_TRUE(requestsOf("GWUser").empty());
    EXPECT_EQ(requestsOf("GWAchievement"), (std::vector<const void*>{&b}));
    EXPECT_EQ(GWRequestHandlesForModule::modules(), (std::vector<std::string>{"GWUser", "GWAchievement"}));
}

TEST_F(RequestHandleTest, DroppingAModuleLeavesOthersAndReleasesAnEmptyRegistry) {
    FakeLoader a, b, c;
    auto kept = GWRequestHandle::requestHandle(&a, nullptr);  // a caller may keep its handle longer
    GWRequestHandlesForModule::addHandle(kept.get(), "GWHighScore");
    issue(b, "GWCloudStorage");

    GWRequestHandlesForModule::cancelAllRequestsForModule("GWHighScore");
    EXPECT_EQ(GWRequestHandlesForModule::modules(), (std::vector<std::string>{"GWCloudStorage"}));
    EXPECT_EQ(kept->request(), &a);
    EXPECT_EQ(a.cancels, 0);  // dropping handles cancels nothing
    EXPECT_EQ(b.cancels, 0);

    GWRequestHandlesForModule::cancelAllRequestsForModule("GWCloudStorage");
    EXPECT_FALSE(GWRequestHandlesForModule::registryExists());

    issue(c, "GWHighScore");
    EXPECT_TRUE(GWRequestHandlesForModule::registryExists());
    EXPECT_EQ(requestsOf("GWHighScore"), (std::vector<const void*>{&c}));
}

// The registry holds the only reference to the handle; the loader's cancel completes it while the
// handle is still running its canceller.
TEST_F(RequestHandleTest, CancellingASignedRequestCompletesItsHandleSafely) {
    FakeLoader a, b;
    GWRequestHandle* handle = issue(a, "GWChallenge");
    issue(b, "GWChallenge");

    handle->cancel();

    EXPECT_EQ(a.cancels, 1);
    EXPECT_EQ(requestsOf("GWChallenge"), (std::vector<const void*>{&b}));
}

TEST_F(RequestHandleTest, CancellingAPlainDownloadKeepsItsHandleUntilTheModuleDrops) {
    int cancelledAtOnce = 0;
    int download = 0;
    auto handle = GWRequestHandle::requestHandle(&download, [&] { ++cancelledAtOnce; });
    GWRequestHandlesForModule::addHandle(handle.get(), "GWPlayedGame");

    handle->cancel();
    EXPECT_EQ(cancelledAtOnce, 1);
    EXPECT_EQ(requestsOf("GWPlayedGame").size(), 1u);

    GWRequestHandle::requestHandle(nullptr, nullptr)->cancel();  // no canceller: nothing happens
}

// The request layers report through their completion hook; a caller that kept a handle past the end
// of its request can cancel it without reaching the request.
TEST_F(RequestHandleTest, TheRequestLayersEndHandlesThroughTheCompletionHook) {
    GWRequestHandlesForModule::installCompletionHook();
    auto request = make<Object>();
    int cancels = 0;
    auto kept = GWRequestHandle::requestHandle(request.get(), [&] { ++cancels; });
    GWRequestHandlesForModule::addHandle(kept.get(), "GWInvite");

    GWRequestCompletion::completeRequest(request.get());

    EXPECT_TRUE(GWRequestHandlesForModule::handlesForModule("GWInvite").empty());
    EXPECT_TRUE(kept->isEnded());
    kept->cancel();
    EXPECT_EQ(cancels, 0);
}

TEST_F(RequestHandleTest, AHandleCancelsItsRequestOnlyOnce) {
    int cancels = 0;
    int download = 0;
    auto handle = GWRequestHandle::requestHandle(&download, [&] { ++cancels; });
    handle->cancel();
    handle->cancel();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(handle->isEnded());

    // A plain download that is not loading: cancelling only forgets its observer.
    auto request = make<GWHttpRequest>("", nullptr, false);
    auto downloadHandle = GWRequestHandle::requestHandle(request.get());
    EXPECT_EQ(downloadHandle->request(), request.get());
    downloadHandle->cancel();
    EXPECT_TRUE(downloadHandle->isEnded());
}

}  // namespace
}  // namespace gw
