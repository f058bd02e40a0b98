/*
 * Each test runs between SetUp, which starts a server of its own and points GW_SERVER_URL at it,
 * and TearDown, which takes the SDK, the server and the window down again. In between, a test may
 * first seed players straight into the server's state, then calls startSdk or startLoggedIn, since
 * SetUp leaves the SDK unstarted. Time is the run loop's virtual clock, moved on by settle, while
 * runUntil waits for a condition. Results are read from both ends: the flow's top page and the
 * alerts on one side, the server's request log and database on the other.
 */
#include "tests/sdk/accounts/flows/AccountFlowFixture.h"

#include <chrono>
#include <cstdlib>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/http/NetworkReachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/accounts/flows/GWAccountScreens.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/accounts/flows/GWIntroPresenter.h"
#include "sdk/accounts/flows/GWLinkSocialNetworksController.h"
#include "sdk/accounts/flows/GWWebApprovalController.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/dashboard/shell/GWDashboardPresentation.h"
#include "sdk/gameweave/GWDelegatesContainer.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/helpers/GameweaveRootController.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/widgets/GWViewHelper.h"
#include "tests/sdk/ui/LandscapeGoldenTest.h"
#include "tests/support/ConnectionsEnd.h"
#include "tests/support/LoadedMachine.h"

namespace gw::testing {

// The game's root page, landscape as the game stands, and its GL view.
using test::GameView;
using test::LandscapeRoot;

namespace {

// The override names of a game whose own class makes "UserWeaveApproval" the server's approval page
// (the loader tries them before the SDK's own).
constexpr const char* kServerApprovalOverride = "ServerApproval";

}  // namespace

// Much of the state here is process-wide, so it is put back to a known start before anything is
// built on it. The base class goes first because surface(), which the bridge draws into, is its
// own.
void AccountFlowTest::SetUp() {
    RenderTest::SetUp();
    Application::shared().reset();
    PopupPresenter::reset();
    ViewAnimation::reset();
    SecureStore::standard().removeAll();
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
    server::GameweaveServer::Options options;
    options.guard = test::loopbackGuard();
    // The only consumer registered; startSdk must pass this same key and secret.
    options.consumers = {{kAccountsKey, kAccountsSecret}};
    options.passwordIterations = 1000;  // fast hashes; the count is stored beside each
    server = std::make_unique<server::GameweaveServer>(options);
    server->start();
    ::setenv("GW_SERVER_URL", server->baseUrl().c_str(), 1);
    GWDashboardPresentation::install();
    GWAccountScreens::install();
    GWLinkSocialNetworksController::invalidateSessionSeenLinkSocialNetworksScreen();
    Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
    Application::shared().setStatusBarHidden(true);
    // The window keeps the portrait measure, 320 by 480, while the game view under the landscape
    // root is 480 by 320.
    window = make<Window>(Rect(0, 0, 320, 480));
    root = make<LandscapeRoot>();
    root->setWantsFullScreenLayout(true);
    window->addSubview(root->view());
    root->view()->addSubview(make<GameView>(Rect(0, 0, 480, 320)));
    window->makeKeyAndVisible();
    bridge = std::make_unique<ScreenBridge>(surface());
}

// The order matters: the SDK and the flow end first, then the clock runs while the server and
// window still exist, so that late callbacks find them. The base class comes last, after the
// bridge that was given its surface.
void AccountFlowTest::TearDown() {
    Gameweave::shutdown();
    GWIntroPresenter::dismiss(false);
    // Animations under way hold their views until they end.
    settle(2.0);
    ViewAnimation::reset();
    server->failures().clearAll();
    server->stop();
    // An EXPECT, not an ASSERT: the rest of the teardown must run even when this fails, or the
    // next test would inherit the installed screens and the environment variable.
    EXPECT_TRUE(test::letConnectionsEnd(loop())) << "a request still under way at the test's end";
    ::unsetenv("GW_SERVER_URL");
    GameweaveHost::Screens::install(nullptr);
    GameweaveHost::Shell::install(nullptr);
    GameweaveRootController::install({});
    bridge.reset();
    PopupPresenter::reset();
    root.reset();
    window.reset();
    NotificationCenter::defaultCenter().removeAll();
    Application::shared().reset();
    RenderTest::TearDown();
}

void AccountFlowTest::startSdk(bool approved, bool doneWithLinking) {
    // Passing false leaves the approval option as it stands instead of clearing it, whereas the
    // linking option is written either way.
    if (approved) GameweaveUserOptions::setUserApprovedWeave();
    GameweaveUserOptions::setDoneWithGetTheMost(doneWithLinking);
    GameweaveSettingsDictionary settings;
    settings.values.set(GameweaveSettingDashboardOrientation, Value(3));
    if (webApproval) {
        // The registered name is the prefix joined to the page's class name, here
        // "ServerApprovalUserWeaveApprovalController". The same string is given below as both
        // prefix and suffix.
        ClassRegistry::registerClass(std::string(kServerApprovalOverride) + "UserWeaveApprovalController",
                                     [] { return Ref<Object>(make<GWWebApprovalController>()); });
        settings.values.set(GameweaveSettingOverrideClassNamePrefixString, Value(kServerApprovalOverride));
        settings.values.set(GameweaveSettingOverrideSuffixString, Value(kServerApprovalOverride));
    }
    settings.values.set(GameweaveSettingGameCenterEnabled, Value(gameCenter));
    settings.presentationWindow = window;
    Ref<GWDelegatesContainer> delegates = GWDelegatesContainer::containerWithGameweaveDelegate(&game, nullptr, nullptr);
    Gameweave::initializeWithProductKey(kAccountsKey, kAccountsSecret, "Brainloaf", settings, delegates.get());
}

void AccountFlowTest::startLoggedIn() {
    startSdk(true, true);
    // Both conditions are needed, as success alone could be seen while the bootstrap is still
    // finishing. On a time-out the ASSERT returns from this function only, and the caller carries
    // on.
    ASSERT_TRUE(runUntil(
        [] { return GameweaveLogin::isSuccessfullyBootstrapped() && !GameweaveLogin::isBootstrapInProgress(); }));
    settle();
}

bool AccountFlowTest::runUntil(const std::function<bool()>& done) { return loop().runUntil(done); }

// The first drain lets posted calls start their animations before the clock moves; the second runs
// what the advance made due.
void AccountFlowTest::settle(double seconds) {
    loop().runUntilIdle();
    loop().advance(seconds);
    loop().runUntilIdle();
}

ViewController* AccountFlowTest::topPage() const {
    GWIntroNavigationController* intro = GWIntroPresenter::presented();
    if (!intro || !intro->navController()) return nullptr;
    return intro->navController()->topViewController();
}

Image AccountFlowTest::frame() { return clearedFrame(0.2f, 0.45f, 0.3f); }

// Null when no flow is shown, when no view has the tag, or when the tagged view is not a text
// field.
TextField* AccountFlowTest::field(int tag) const {
    ViewController* page = topPage();
    return page ? dynamic_cast<TextField*>(GWViewHelper::findViewByTag(page->view(), tag)) : nullptr;
}

int64_t AccountFlowTest::seedPlayer(const std::string& name, const std::string& email, const std::string& password,
                                    bool onThisDevice) {
    server::ServerState& state = server->state();
    server::UserRecord user = state.users.create(name);
    // The recorded bootstrap ties the player to this device's id. Without it the server knows the
    // player only by name and any credential, as for an account made elsewhere.
    if (onThisDevice) {
        server::DeviceReport device;
        device.udid = Device::deviceId();
        state.users.recordBootstrap(device, user.id);
    }
    // With an empty email the password is ignored. The result of the add is not looked at, so the
    // address should be one no other player has.
    if (!email.empty()) state.credentials.add(user.id, "http_basic", email, password);
    return user.id;
}

// Title and message are joined with ": ", so a title that itself ends in a colon gives two: "Oops!
// There was a problem:: - password: can't be blank". Popups of other kinds are skipped.
std::vector<std::string> AccountFlowTest::alertTexts() const {
    std::vector<std::string> texts;
    for (View* popup : PopupPresenter::popups())
        if (auto* alert = dynamic_cast<AlertView*>(popup)) texts.push_back(alert->title() + ": " + alert->message());
    return texts;
}

void AccountFlowTest::dismissAlerts() {
    for (View* popup : PopupPresenter::popups())
        if (auto* alert = dynamic_cast<AlertView*>(popup)) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    loop().runUntilIdle();
}

void AccountFlowTest::leaveTryAgainPage() {
    auto* page = top<GWDeadEndErrorController>();
    ASSERT_NE(page, nullptr) << "the request road's error page comes over the page that posted";
    EXPECT_EQ(page->message(), GWActionRequest::kTryAgainMessage);
    // The alert lies over the error page, so it has to go before the back button can be tapped.
    dismissAlerts();
    // The flow's stack hides its bar; the road's page shows it, so that its back button (titled with
    // the page it leads back to) can be tapped, and the bar is hidden again once the page has gone.
    NavigationController* stack = GWIntroPresenter::presented()->navController();
    ASSERT_TRUE(driver.tap(stack->navigationBar()->backButton()));
    settle();
    EXPECT_EQ(top<GWDeadEndErrorController>(), nullptr);
    EXPECT_TRUE(stack->isNavigationBarHidden());
}

// Counts exact matches since the server started, with paths written without a leading slash, as in
// "users/@me/settings.xml". Tests compare a count taken before with one taken after.
size_t AccountFlowTest::requestsTo(const std::string& path) const {
    size_t n = 0;
    for (const server::HandledRequest& r : server->requests()) n += r.path == path;
    return n;
}

void AccountFlowTest::defineSharingSettings() {
    server->state().database.execute(
        "INSERT INTO setting_definitions (key, name, value_type, default_value) VALUES "
        "('presence', 'Show when I''m online', 'bool', 'true'), ('location', 'Share my location', 'bool', 'false')");
}

// The join yields a row only for a stored value; the definition's own default is not consulted, so
// an untouched "presence" reads "(default)", not "true". The query names no player, so it suits
// tests where just one stores settings.
std::string AccountFlowTest::storedSetting(const char* key) const {
    auto row = server->state().database.queryRow(
        "SELECT s.value FROM user_settings s JOIN setting_definitions d ON d.id = s.setting_id WHERE d.key = ?",
        {std::string(key)});
    return row ? server::ServerDatabase::textAt(*row, 0) : std::string("(default)");
}

}  // namespace gw::testing
