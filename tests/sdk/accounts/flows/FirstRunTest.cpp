// The first run of the game against the loopback server: the approval page, the account check, the
// naming or greeting page, the login with an e-mail address, and the link-social-networks page (and,
// for a game with Game Center, the Game Center page after it), each driven by taps and typing as a
// player does.

#include <sys/stat.h>

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/http/NetworkReachability.h"
#include "platform/http/URLConnection.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/accounts/flows/GWDoBootstrapController.h"
#include "sdk/accounts/flows/GWEnableGameweaveInDashboardController.h"
#include "sdk/dashboard/game/GWGamePageClasses.h"
#include "sdk/dashboard/game/GWLeaderboardController.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/accounts/flows/GWExistingAccountController.h"
#include "sdk/accounts/flows/GWGameweaveAccountLoginController.h"
#include "sdk/accounts/flows/GWIntroPresenter.h"
#include "sdk/accounts/flows/GWLinkSocialNetworksController.h"
#include "sdk/accounts/flows/GWNewAccountController.h"
#include "sdk/accounts/flows/GWUserWeaveApprovalController.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "tests/sdk/accounts/flows/AccountFlowFixture.h"
#include "tests/support/GoldenImage.h"

namespace gw::testing {
namespace {

// Each test starts the SDK as on a new installation and walks the pages as a player would. The
// helpers wait for a page to arrive and then settle, because taps and golden images need the slide
// to be over.
class FirstRunTest : public AccountFlowTest {
protected:
    // Text for failure messages, such as "requests: bootstrap.xml=200; top page
    // GWNewAccountController", so that a wait that runs out shows how far the flow came.
    std::string describe() const {
        std::string text = "requests:";
        for (const server::HandledRequest& r : server->requests()) text += " " + r.path + "=" + std::to_string(r.status);
        ViewController* page = topPage();
        return text + "; top page " + (page ? page->className() : std::string("none"));
    }
    // Starts the SDK never asked and waits for the approval page.
    void startFirstRun() {
        startSdk(false);
        // A fatal assertion leaves just this helper and not the test that called it.
        ASSERT_TRUE(runUntil([this] { return top<GWUserWeaveApprovalController>() != nullptr; }));
        settle();
    }
    // Approves and waits for the page after the account check.
    template <typename Next>
    Next* approve() {
        // EXPECT is used because a fatal assertion needs a function returning void. When the wait
        // fails the result is null, so callers check it before use. `Next` states the outcome
        // expected of the account check: the naming page on a device without accounts, the
        // existing-account page when there are some.
        EXPECT_TRUE(driver.pressButton("Use Gameweave"));
        settle();  // the account check slides in on the approval's stack, then asks the server
        EXPECT_TRUE(runUntil([this] { return top<Next>() != nullptr; })) << describe();
        settle();
        return top<Next>();
    }
    // Taps the form's button titled `title` as a player does while the keyboard is up: when the
    // keyboard covers it, the form is first dragged up until it shows. False when the tap misses it.
    bool pressFormButton(std::string_view title) {
        // When several visible buttons bear the title, the last one in the list is taken.
        Button* button = nullptr;
        for (View* v : driver.visibleViews())
            if (auto* b = dynamic_cast<Button*>(v); b && b->currentTitle() == title) button = b;
        if (!button) return false;
        // Climbs to the nearest scroll view around the button; a button outside any scroll view is
        // tapped where it stands.
        View* scroll = button->superview();
        while (scroll && !dynamic_cast<ScrollView*>(scroll)) scroll = scroll->superview();
        if (scroll) {
            Rect shown = ViewDriver::frameOnDisplay(scroll);
            // How far the button's lower edge lies below the visible part of the form; zero or
            // less means it already shows in full.
            double hidden = ViewDriver::frameOnDisplay(button).maxY() - shown.maxY();
            if (hidden > 0) {
                // The finger goes down beside the fields, on the form itself.
                Point from{shown.x() + 10, shown.maxY() - 4};
                // With the form's visible edge at 200 and the button's at 300, hidden is 100: the
                // finger goes from 196 up to 88, which is the hidden part and 8 points to spare.
                driver.drag(from, {from.x, from.y - hidden - 8}, 8);
                // The form must have stopped moving, as the tap below aims at the button's place
                // on the display.
                settle();
            }
        }
        // tap returns the view it hit, so a button that is still covered gives false instead of
        // passing unnoticed.
        return driver.tap(button) == button;
    }
    // The answer as it lies in the user defaults, "YES" or "NO", read without going through the
    // SDK's own accessors.
    std::string storedApproval() const { return UserDefaults::standard().stringForKey("GameweaveUserOptionUserWeaveApproval"); }
};

// The longest way through for a new player: approval, account check, naming, linking. The account
// already exists when the naming page appears, so the name typed there is a change to it, and the
// game is told of the login once, at the end.
TEST_F(FirstRunTest, ApprovingCreatesANamedAccountAndEndsOnTheLinkingPage) {
    startFirstRun();
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/flows/golden/approval.png", 2));
    EXPECT_EQ(requestsTo("bootstrap.xml"), 0u) << "nothing is sent before the player approves";

    GWNewAccountController* naming = approve<GWNewAccountController>();
    ASSERT_NE(naming, nullptr);
    EXPECT_EQ(storedApproval(), "YES");
    EXPECT_EQ(requestsTo("users/for_device.xml"), 1u);
    EXPECT_TRUE(GameweaveUserOptions::loggedInUserIsNewUser());
    // The server has already given the account a name, and the page offers it for editing instead
    // of an empty field.
    std::string serverName = GameweaveUserOptions::lastLoggedInUserName();
    EXPECT_EQ(naming->nameEntryField()->text(), serverName);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/flows/golden/new_account.png", 2));
    EXPECT_TRUE(game.events.empty()) << "the game hears of the login when the flow ends";

    naming->nameEntryField()->setText("");
    ASSERT_TRUE(driver.typeText(naming->nameEntryField(), "Marisol"));
    ASSERT_TRUE(driver.pressButton("Submit"));
    ASSERT_TRUE(runUntil([this] { return top<GWLinkSocialNetworksController>() != nullptr; }));
    settle();
    // The new name has to arrive on both sides: in the server's record and in the options stored
    // on the device.
    EXPECT_EQ(server->state().users.find(std::stoll(GameweaveUserOptions::lastLoggedInUserId()))->name, "Marisol");
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserName(), "Marisol");
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/flows/golden/link_social_networks.png", 2));

    ASSERT_TRUE(driver.pressButton("Continue"));
    settle();
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
    EXPECT_TRUE(GameweaveUserOptions::doneWithGetTheMost());
    // The untouched switches send nothing.
    ASSERT_TRUE(runUntil([] { return URLConnection::runningOnThisThread() == 0; }));
    // That something was not sent can be judged only when no connection is left running, hence the
    // wait above.
    settle();
    EXPECT_EQ(requestsTo("users/@me/settings.xml"), 0u);
    ASSERT_EQ(game.events, std::vector<std::string>{"online " + GameweaveUserOptions::lastLoggedInUserId()});
}

TEST_F(FirstRunTest, WithGameCenterTheFlowEndsOnTheGameCenterPage) {
    // Has to be set before startFirstRun, which starts the SDK.
    gameCenter = true;
    startFirstRun();
    GWNewAccountController* naming = approve<GWNewAccountController>();
    ASSERT_NE(naming, nullptr);
    naming->nameEntryField()->setText("");
    ASSERT_TRUE(driver.typeText(naming->nameEntryField(), "Marge"));
    ASSERT_TRUE(driver.pressButton("Submit"));
    ASSERT_TRUE(runUntil([this] { return top<GWLinkSocialNetworksController>() != nullptr; })) << describe();
    settle();
    ASSERT_TRUE(driver.pressButton("Continue"));
    ASSERT_TRUE(runUntil([this] { return top<GWGameCenterIntegrationController>() != nullptr; })) << describe();
    // The naming page's "Submitting" banner is gone 2.75 s after it came.
    settle(3.0);
    EXPECT_TRUE(top<GWGameCenterIntegrationController>()->hidesBackButton()) << "its button is the way on";
    // Leaving the linking page already counts as done, though the flow goes on; the error screens
    // wait for the flow's real end. The two states therefore differ on this page.
    EXPECT_TRUE(GameweaveUserOptions::doneWithGetTheMost());
    EXPECT_FALSE(GameweaveSession::areErrorScreensAllowed()) << "not before the flow has ended";
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/flows/golden/game_center_integration.png", 2));

    ASSERT_TRUE(driver.pressButton("Continue"));
    settle();
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
    EXPECT_TRUE(GameweaveSession::areErrorScreensAllowed());
    EXPECT_EQ(game.events, std::vector<std::string>{"online " + GameweaveUserOptions::lastLoggedInUserId()});
}

// Counting every request, whatever its path, is what shows that a refusal keeps the SDK silent.
// The flow still ends in the normal way, so error screens are allowed again without a login.
TEST_F(FirstRunTest, DecliningStoresTheRefusalAndSendsNothing) {
    startFirstRun();
    ASSERT_TRUE(driver.pressButton("No Thanks"));
    settle();
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
    EXPECT_EQ(storedApproval(), "NO");
    EXPECT_EQ(server->requestCount(), 0u);
    EXPECT_TRUE(GameweaveSession::areErrorScreensAllowed());
}

// The refusal is not final: the page's button stores the approval in its place and starts the same
// account check, naming and linking as a first run, and the game hears of the login at the end
// here too.
TEST_F(FirstRunTest, ADeclinedPlayerEnablesGameweaveFromTheDashboardPage) {
    startFirstRun();
    ASSERT_TRUE(driver.pressButton("No Thanks"));
    settle();

    // The page stands where the dashboard's first tab would show it.
    Ref<ViewController> page = GWControllerLoader::load("EnableGameweaveInDashboard", nullptr);
    auto* enable = dynamic_cast<GWEnableGameweaveInDashboardController*>(page.get());
    ASSERT_NE(enable, nullptr);
    // The page gets a navigation stack of its own, as it would have inside a tab.
    auto tab = make<NavigationController>(page);
    tab->setNavigationBarHidden(true);
    tab->view()->setFrame(Rect(0, 0, 480, 320));
    root->view()->addSubview(tab->view());
    // The view is added by hand and has no parent controller to announce it, so the test makes the
    // appearance calls itself.
    tab->viewWillAppear(false);
    tab->viewDidAppear(false);
    settle();
    EXPECT_EQ(enable->appNameLabel()->text(), "Brainloaf is Weave Enabled!");
    EXPECT_TRUE(enable->leaderboardsButton()->isHidden()) << "the game has no leaderboards";
    EXPECT_DOUBLE_EQ(enable->enableGameweaveButton()->center().x, GWAccountViews::pageBounds().width() / 2) << "the lone button takes the middle";
    // The page appears again each time its tab is shown. A layout that moved the button by an
    // offset on each appearance would push it off the middle on this second call.
    tab->viewWillAppear(false);
    EXPECT_DOUBLE_EQ(enable->enableGameweaveButton()->center().x, GWAccountViews::pageBounds().width() / 2) << "and stays there";
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/flows/golden/enable_gameweave.png", 2));
    EXPECT_EQ(server->requestCount(), 0u);

    ASSERT_TRUE(driver.pressButton("Enable Gameweave"));
    // The stored answer changes with the tap itself, before the account check has had any reply.
    EXPECT_EQ(storedApproval(), "YES");
    EXPECT_FALSE(GameweaveSession::areErrorScreensAllowed()) << "no error pages over the account check";
    ASSERT_TRUE(runUntil([this] { return top<GWNewAccountController>() != nullptr; })) << describe();
    settle();
    // The suggested name is not cleared here, unlike in the tests that replace it; the digit is
    // typed into it.
    ASSERT_TRUE(driver.typeText(top<GWNewAccountController>()->nameEntryField(), "2"));
    ASSERT_TRUE(driver.pressButton("Submit"));
    ASSERT_TRUE(runUntil([this] { return top<GWLinkSocialNetworksController>() != nullptr; })) << describe();
    settle();
    ASSERT_TRUE(driver.pressButton("Continue"));
    settle();
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
    EXPECT_TRUE(GameweaveSession::areErrorScreensAllowed()) << "the flow's end switches the page back on";
    EXPECT_EQ(game.events, std::vector<std::string>{"online " + GameweaveUserOptions::lastLoggedInUserId()});
    // The fixture's root view outlives this test's page, so the tab's view is taken off it before
    // the tab goes out of scope.
    tab->view()->removeFromSuperview();
}

// A game with leaderboards: the page's second button opens them for the stored game, so that an empty
// list names the game.
TEST_F(FirstRunTest, TheEnablePagesLeaderboardsAreTheStoredGames) {
    // The game pages have to be registered before the button is pressed, so that the leaderboards
    // page can be made.
    registerGamePageClasses();
    auto info = make<GWGameProfilePageInfo>();
    info->setName("Brainloaf");
    info->setResourceId("4");
    info->setHasLeaderboards(true);
    // Stored before the page is loaded: the profile decides whether the Leaderboards button shows,
    // and it is what the button hands on.
    GameweaveUserOptions::setLocalGameProfileInfo(info);
    Ref<ViewController> page = GWControllerLoader::load("EnableGameweaveInDashboard", nullptr);
    auto tab = make<NavigationController>(page);
    tab->view()->setFrame(Rect(0, 0, 480, 320));
    root->view()->addSubview(tab->view());
    tab->viewWillAppear(false);
    tab->viewDidAppear(false);
    settle();
    ASSERT_TRUE(driver.pressButton("Leaderboards"));
    settle();
    auto* leaderboards = dynamic_cast<GWLeaderboardController*>(tab->topViewController());
    ASSERT_NE(leaderboards, nullptr);
    ASSERT_NE(leaderboards->gameProfileInfo(), nullptr);
    EXPECT_EQ(leaderboards->gameProfileInfo()->resourceId(), std::optional<std::string>("4"));
    EXPECT_EQ(leaderboards->getNoDataFoundMessage(), "There are no leaderboards for Brainloaf");
    tab->view()->removeFromSuperview();
}

// With one account on the device there is nothing to choose: the check logs that player in and the
// page greets them. The id equals the seeded one, so no second account was made.
TEST_F(FirstRunTest, AnAccountUsedOnThisDeviceIsGreetedAndKept) {
    int64_t id = seedPlayer("Tobias");
    startFirstRun();
    GWExistingAccountController* greeting = approve<GWExistingAccountController>();
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserId(), std::to_string(id));
    EXPECT_EQ(greeting->usernameLabel()->text(), "Tobias");
    EXPECT_TRUE(greeting->hidesBackButton()) << "no way back into the account check";
    EXPECT_EQ(greeting->appNameLabel()->text(), "Now Playing Brainloaf");
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/flows/golden/existing_account.png", 2));
    ASSERT_TRUE(driver.pressButton("OK"));
    ASSERT_TRUE(runUntil([this] { return top<GWLinkSocialNetworksController>() != nullptr; }));
}

TEST_F(FirstRunTest, SeveralAccountsWaitForThePlayersChoice) {
    seedPlayer("Ada");
    // Bea's id is kept because she is the middle one of three; a page that took the first or the
    // last account instead of the tapped one would fail at the end.
    int64_t bea = seedPlayer("Bea");
    seedPlayer("Cy");
    startFirstRun();
    GWExistingAccountController* choice = approve<GWExistingAccountController>();
    ASSERT_NE(choice, nullptr);
    ASSERT_NE(choice->selectUserWidget(), nullptr);
    EXPECT_EQ(requestsTo("bootstrap.xml"), 0u) << "no login until one is chosen";
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/flows/golden/existing_account_multiple.png", 2));
    View* row = driver.findByText("Bea");
    ASSERT_NE(row, nullptr);
    // The tap on the row is the whole choice; the login and the linking page follow without a
    // further button.
    driver.tap(row);
    ASSERT_TRUE(runUntil([this] { return top<GWLinkSocialNetworksController>() != nullptr; }));
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserId(), std::to_string(bea));
}

// Removal takes three steps, the row's control, Delete, and Remove, and the server is told after
// the last. Around that the test checks that editing suspends the choice of an account and that
// Done restores it.
TEST_F(FirstRunTest, EditingTheAccountsOffersEachOneForRemoval) {
    seedPlayer("Ada");
    seedPlayer("Bea");
    startFirstRun();
    GWExistingAccountController* choice = approve<GWExistingAccountController>();
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(driver.pressButton("Edit"));
    loop().advance(0.5);
    EXPECT_EQ(choice->editButton()->title(), "Done");
    auto controls = driver.findAllByClass("TableViewDeleteControl");
    ASSERT_EQ(controls.size(), 2u) << driver.describe();
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/flows/golden/existing_account_editing.png", 2));
    // While editing a tap on a row chooses nobody.
    driver.tap(driver.findByText("Bea"));
    loop().advance(0.5);
    // Outside editing such a tap logs in, which would show as a bootstrap request; none means that
    // the tap was ignored.
    EXPECT_EQ(requestsTo("bootstrap.xml"), 0u);

    // Ada's control asks for the confirmation; the confirmation asks once more, naming her.
    View* adaRow = driver.findByText("Ada");
    ASSERT_NE(adaRow, nullptr);
    // The text found is a view inside the row, so the search climbs until it meets the cell, which
    // holds the delete control.
    View* adaCell = adaRow;
    while (adaCell && !dynamic_cast<TableViewCell*>(adaCell)) adaCell = adaCell->superview();
    ASSERT_NE(adaCell, nullptr);
    // The loop stopped at a TableViewCell and null has been ruled out, so the static cast holds.
    TableViewDeleteControl* adaControl = static_cast<TableViewCell*>(adaCell)->deleteControl();
    ASSERT_NE(adaControl, nullptr);
    driver.tap(adaControl);
    loop().advance(0.5);
    EXPECT_TRUE(adaControl->isConfirming());
    ASSERT_TRUE(driver.pressButton("Delete"));
    loop().advance(0.5);
    EXPECT_TRUE(driver.findByText("You are about to remove Ada from this device. If Ada is not secured then the account will be lost!"));
    ASSERT_TRUE(driver.pressButton("Remove"));
    settle(0.5);  // the sheet slides away, then the account goes
    ASSERT_TRUE(runUntil([this] { return requestsTo("users/remove_from_device.xml") == 1; })) << describe();
    loop().advance(0.5);
    // The row must go without a reload by the player, while the other account stays.
    EXPECT_EQ(driver.findByText("Ada"), nullptr);
    EXPECT_NE(driver.findByText("Bea"), nullptr);

    // Done: the controls go and a tap chooses again.
    ASSERT_TRUE(driver.pressButton("Done"));
    loop().advance(0.5);
    EXPECT_TRUE(driver.findAllByClass("TableViewDeleteControl").empty());
    // Bea is the one account left, yet she is not logged in by herself; the list still waits for a
    // tap.
    driver.tap(driver.findByText("Bea"));
    ASSERT_TRUE(runUntil([this] { return top<GWLinkSocialNetworksController>() != nullptr; }));
}

// A player with an account elsewhere leaves the naming page for the login page. A wrong password
// keeps both fields as typed, the right one replaces the account just created, and the log of the
// whole exchange is then searched for secrets.
TEST_F(FirstRunTest, LoggingInWithAnEmailKeepsWhatWasTypedUntilThePasswordIsRight) {
    // Owner is known to the server but, through the last argument, not tied to this device, so the
    // account check leads to the naming page and not to a greeting.
    int64_t owner = seedPlayer("Owner", "owner@example.com", "correct horse", false);
    startFirstRun();
    GWNewAccountController* naming = approve<GWNewAccountController>();
    ASSERT_NE(naming, nullptr);
    // The account that the check created for this device; the login below has to replace it.
    std::string throwaway = GameweaveUserOptions::lastLoggedInUserId();
    ASSERT_TRUE(driver.pressButton("I already have an account"));
    ASSERT_TRUE(runUntil([this] { return top<GWGameweaveAccountLoginController>() != nullptr; }));
    settle();
    // The naming page hid the flow's bar; leaving it slides the bar back in, with the way back to it.
    NavigationController* nav = topPage()->navigationController();
    ASSERT_NE(nav, nullptr);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(nav->navigationBar()->frame().y(), 4);
    EXPECT_NE(driver.findByText("Creating New Account"), nullptr);

    std::vector<std::string> logged;
    // Installed before anything is typed so that both logins are covered. It writes into a local
    // vector, so it is taken off again before that vector goes.
    setLogSink([&](std::string_view line) { logged.emplace_back(line); });
    ASSERT_TRUE(driver.typeText(field(1), "Owner@Example.com"));
    ASSERT_TRUE(driver.typeText(field(2), "wrong horse"));
    // The keyboard is still up from typing and may cover the button, which a plain press would not
    // allow for.
    ASSERT_TRUE(pressFormButton("Log In"));
    ASSERT_TRUE(runUntil([this] { return !alertTexts().empty(); }));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Oops! There was a problem:: The e-mail address or password is wrong.\n"});
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/flows/golden/login_refused.png", 2));
    dismissAlerts();
    EXPECT_EQ(field(1)->text(), "Owner@Example.com");
    EXPECT_EQ(field(2)->text(), "wrong horse");

    field(2)->setText("");
    ASSERT_TRUE(driver.typeText(field(2), "correct horse"));
    ASSERT_TRUE(pressFormButton("Log In"));
    // The stored user id is the sign that the login went through, as until then it is still the
    // throwaway account's.
    ASSERT_TRUE(runUntil([&] { return GameweaveUserOptions::lastLoggedInUserId() == std::to_string(owner); }));
    settle();
    setLogSink(nullptr);
    EXPECT_NE(throwaway, GameweaveUserOptions::lastLoggedInUserId());
    // The naming page's flow has ended; the facade offers the linking page after the new login.
    ASSERT_NE(top<GWLinkSocialNetworksController>(), nullptr) << describe();
    EXPECT_TRUE(topPage()->navigationController()->isNavigationBarHidden());
    ASSERT_TRUE(driver.pressButton("Continue"));
    settle();
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
    // The loop below would pass on an empty list, so there must be at least one event. Each has to
    // name Owner: the game must not hear of the throwaway account.
    ASSERT_FALSE(game.events.empty());
    for (const std::string& event : game.events) EXPECT_EQ(event, "online " + std::to_string(owner));

    // Nothing secret reaches the log: not the passwords, not the player's tokens.
    std::vector<std::string> secrets = {"wrong horse", "correct horse", "wrong%20horse", "correct%20horse", "correct+horse"};
    // The tokens are made during the test and cannot be written down beforehand, so they are read
    // from the store and searched for along with the passwords.
    for (const SecureStore::Key& key : SecureStore::standard().keys()) {
        if (auto item = SecureStore::standard().findString(key)) secrets.push_back(*item);
    }
    // Five spellings of the passwords are listed above, so 7 means that the store added at least
    // two; with fewer the search would prove nothing about the tokens.
    EXPECT_GE(secrets.size(), 7u) << "the access token and its secret are in the secure store";
    for (const std::string& line : logged) {
        for (const std::string& secret : secrets) {
            // Very short values could turn up in a log line by chance. The passwords are well
            // above the limit, "wrong horse" having 11 characters and "correct horse" 13.
            if (secret.size() >= 8) {
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
            }
        }
    }
    // The session is kept only in the secure store, readable by its owner alone.
    struct stat info {};
    ASSERT_EQ(::stat(SecureStore::standard().path().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions; 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

// The approval has been given before, so the account check can be asked for directly. Without a
// network it must show its error on its own page and stay there, instead of leading on or closing.
TEST_F(FirstRunTest, OfflineTheAccountCheckSaysSoAndStays) {
    startSdk(true);
    // Cleared flags mean that nothing can be reached; this is set before the loop runs, so the
    // start of the SDK finds the device offline too.
    NetworkReachability::setSystemFlags(0);
    loop().runUntilIdle();
    GameweaveLogin::presentConfirmAccountModal(GWDelegate(), false);
    ASSERT_TRUE(runUntil([this] { return top<GWDoBootstrapController>() != nullptr; }));
    settle();
    auto* check = top<GWDoBootstrapController>();
    EXPECT_EQ(check->titleLabel()->text(), "Error");
    EXPECT_EQ(check->messageLabel()->text(), GWDoBootstrapController::kOfflineMessage);
    EXPECT_TRUE(check->hidesBackButton());
}

}  // namespace
}  // namespace gw::testing
