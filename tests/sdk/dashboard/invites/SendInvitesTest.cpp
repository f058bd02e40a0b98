// Sending invitations over the open dashboard against the loopback server: the invite-type page with
// its definition, the friend and contact pickers, the compose page and its message, sending to
// players and to address-book contacts (what the server records and what a receiver sees), the
// failures, and the flow opened as the dashboard's modal content or by the facade's launches.

#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "sdk/dashboard/invites/GWContactCell.h"
#include "sdk/dashboard/invites/GWInviteCompleteController.h"
#include "sdk/dashboard/invites/GWInviteFriendsController.h"
#include "sdk/dashboard/invites/GWSelectContactsToInviteController.h"
#include "sdk/dashboard/invites/GWSelectFriendsToInviteController.h"
#include "sdk/dashboard/invites/GWSelectInviteTypeCell.h"
#include "sdk/dashboard/invites/GWSelectInviteTypeController.h"
#include "sdk/dashboard/invites/GWSelectInviteTypeHeaderController.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/social/players/GWImportFriendsController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/services/social/GWInviteService.h"
#include "sdk/ui/widgets/GWUserCell.h"
#include "tests/sdk/dashboard/invites/InviteFixture.h"
#include "tests/support/ScopedTabletScreen.h"

namespace gw::testing {
namespace {

using server::FailureRule;

// Walks the sending flow as a player does: the invite-type page, the friend and contact pickers
// opened from it, the compose page, and the page that confirms the sending. Choices made in a
// picker are handed back to the invite-type page when its right bar button is tapped, and the
// compose page is opened from there with both groups. The helpers cover these steps and wait for
// the loading screen to go, since a page loads again when it reappears. Results are checked in the
// labels, in the requests the server recorded and in its invites table.
class SendInvitesTest : public InviteFixture {
protected:
    void SetUp() override {
        InviteFixture::SetUp();
        logInAndOpenDashboard();
    }
    // The invite-type page pushed on the active stack, its definition loaded.
    GWSelectInviteTypeController* showInviteType(const std::string& identifier = "") {
        // Remembered before the push, because the end of the flow has to come back to this page.
        below = stack()->topViewController();
        auto page = GWSelectInviteTypeController::inviteTypeControllerWithInviteIdentifier(identifier);
        EXPECT_TRUE(page);
        push(page);
        EXPECT_TRUE(loop().runUntil([&] { return page->definition() != nullptr && !loading(); }));
        // The local reference ends here; the navigation stack keeps the page alive for the caller.
        return page.get();
    }
    // Opens the friend picker from `page`, waits for the invitable friends and answers the picker.
    GWSelectFriendsToInviteController* openFriendPicker(GWSelectInviteTypeController* page) {
        tapRow(page, GWSelectInviteTypeController::kFriends);
        auto* picker = waitForTop<GWSelectFriendsToInviteController>();
        EXPECT_TRUE(picker);
        // EXPECT_TRUE does not stop the helper, so the condition tests the pointer again: a
        // missing picker lets the wait time out instead of being dereferenced.
        EXPECT_TRUE(loop().runUntil([&] { return picker && picker->sections().has_value() && !loading(); }));
        return picker;
    }
    GWSelectableUserCell* friendRow(GWSelectFriendsToInviteController* picker, int row) {
        // A row further down may have no cell until it is scrolled into view.
        picker->tableView()->scrollToRowAtIndexPath({0, row}, TableView::ScrollPosition::None, false);
        return dynamic_cast<GWSelectableUserCell*>(picker->tableView()->cellForRowAtIndexPath({0, row}));
    }
    // Picks value `identifier` of `property` of person `recordId` in the people picker opened from the
    // contact picker's header.
    void pickFromAddressBook(GWSelectContactsToInviteController* picker, int32_t recordId, PersonProperty property,
                             int32_t identifier) {
        // A failed ASSERT leaves this helper but not the test that called it, so the callers check
        // the resulting contacts themselves.
        ASSERT_TRUE(picker->header());
        ASSERT_TRUE(driver.tap(picker->header()->addContactButton()));
        loop().advance(0.6);
        PeoplePickerController* people = picker->header()->peoplePicker();
        ASSERT_TRUE(people);
        // The picker's rows may come after the picker itself, so the search waits until there are
        // some.
        ASSERT_TRUE(loop().runUntil([&] { return !people->rows().empty(); }));
        // The row of that value, as the player taps it.
        for (size_t s = 0; s < people->rows().size(); ++s)
            for (size_t r = 0; r < people->rows()[s].size(); ++r) {
                const auto& row = people->rows()[s][r];
                // The person, the kind of value and the value's number must all match. One person
                // can have several rows, such as a phone number and an e-mail address.
                if (row.recordId != recordId || row.property != property || row.identifier != identifier) continue;
                // Choosing a value closes the picker, which could otherwise be released while its
                // own method is still running.
                Ref<PeoplePickerController> keep(people);
                // Calls the table's selection method directly, so the row need not be visible on
                // the screen.
                people->didSelectRowAtIndexPath(*people->tableView(), {int(s), int(r)});
                loop().advance(0.6);
                return;
            }
        // Reached just when no row matched, since a match returns from inside the loops.
        FAIL() << "no such value in the people picker";
    }
    // Back on the invite-type page once a picker is done: it has fetched its definition again.
    void backOn(GWSelectInviteTypeController* page) {
        // Compares addresses: the stack must return to the same page object, which holds the
        // choices made so far, not to a new one.
        ASSERT_EQ(waitForTop<GWSelectInviteTypeController>(), page);
        ASSERT_TRUE(loop().runUntil([&] { return !loading(); }));
    }
    AlertView* dismissAlert(const std::string& title) {
        AlertView* alert = alertTitled(title);
        if (alert) alert->dismissWithClickedButtonIndex(0, false);
        loop().runUntilIdle();
        // Serves callers as a found or not found answer; the alert has already been dismissed by
        // now.
        return alert;
    }

    // Set by showInviteType and not owned; null until then.
    ViewController* below = nullptr;
};

TEST_F(SendInvitesTest, TheInviteTypePageShowsTheDefinitionAndNeedsSomeoneChosen) {
    GWSelectInviteTypeController* page = showInviteType();
    EXPECT_EQ(page->title(), "Invite");
    // An empty identifier asks for the primary definition, where a given one is requested by its
    // own name.
    EXPECT_TRUE(lastRequestTo("GET", "invite_definitions/primary"));
    EXPECT_EQ(page->header()->enticeLabel()->text(), "Invite three friends and unlock the Night Patrol board.");
    // The header ends 10 points under the entice label, which reaches at least the icon's bottom.
    View* header = page->tableView()->tableHeaderView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().height(), page->header()->enticeLabel()->frame().maxY() + 10);
    EXPECT_GE(page->header()->enticeLabel()->frame().maxY(), page->header()->inviteIcon()->frame().maxY());
    EXPECT_EQ(page->cellForType(GWSelectInviteTypeController::kFriends)->titleLabel()->text(), "Weave Friends");
    EXPECT_EQ(page->cellForType(GWSelectInviteTypeController::kContacts)->titleLabel()->text(), "Contacts");
    EXPECT_EQ(page->cellForType(GWSelectInviteTypeController::kContacts)->amountSelectedLabel()->text(), "0 Friends Selected");
    // Nobody is chosen yet, so the button must bring up the alert and leave the page on top.
    ASSERT_TRUE(driver.tap(page->rightBarButton()));
    ASSERT_TRUE(alertTitled("No Friends Selected"));
    EXPECT_EQ(alertTitled("No Friends Selected")->message(), "You must select at least one friend to invite.");
    dismissAlert("No Friends Selected");
    EXPECT_EQ(top<GWSelectInviteTypeController>(), page);
}

TEST_F(SendInvitesTest, AFailedOrMissingDefinitionOnlyHidesTheLoadingScreen) {
    // Set before the page is pushed, since the page asks for its definition when it appears. The
    // rule stays in force until clearAll.
    server->failures().set("invite_definitions/primary", FailureRule::withStatus(500));
    auto page = GWSelectInviteTypeController::inviteTypeControllerWithInviteIdentifier("");
    push(page);
    // The request is part of the condition because loading() may still be false before the page
    // has asked for anything.
    ASSERT_TRUE(loop().runUntil([&] { return lastRequestTo("GET", "invite_definitions/primary").has_value() && !loading(); }));
    EXPECT_FALSE(page->definition());
    server->failures().clearAll();
    // The second case: the server answers normally but has no primary definition to give.
    sql("UPDATE invite_definitions SET is_primary = 0");
    coverAndUncover();
    // Two requests in all: the one that failed and the one made on reappearing. The page has to
    // cope with both and stay without a definition.
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", "invite_definitions/primary") == 2 && !loading(); }));
    EXPECT_FALSE(page->definition());
}

TEST_F(SendInvitesTest, InvitingFriendsAndContactsReachesTheServerAndTheReceivers) {
    // Ann has both a phone number and an e-mail address, so the test can tell that the value
    // picked decides the channel. The result of add is the record id used to find her in the
    // picker.
    const int32_t ann = AddressBook::shared().add({0, "Ann", "Smith", {{"mobile", "+44 20 7946 0018"}}, {{"home", "ann@example.org"}}, {}});
    const int32_t nameless = AddressBook::shared().add({0, "", "", {}, {{"work", "who@example.org"}}, {}});
    GWSelectInviteTypeController* page = showInviteType();

    // Two friends chosen, one of them unchosen again, another chosen.
    GWSelectFriendsToInviteController* friends = openFriendPicker(page);
    EXPECT_EQ(friends->title(), "Invite Friends");
    EXPECT_TRUE(friends->hidesBackButton());
    // The taps below need two different friends.
    ASSERT_GE(friends->tableView()->numberOfRowsInSection(0), 2);
    // Each tap toggles its row: row 0 on, row 1 on, row 0 off, which leaves row 1 as the single
    // choice.
    tapRow(friends, 0);
    tapRow(friends, 1);
    tapRow(friends, 0);
    EXPECT_FALSE(friendRow(friends, 0)->checked());
    EXPECT_TRUE(friendRow(friends, 1)->checked());
    ASSERT_EQ(friends->selectedUsers().size(), 1u);
    // Copied while the picker is open, to find the same friend in the request and in the database
    // later.
    const std::string friendId = friends->selectedUsers()[0]->userId();
    ASSERT_TRUE(driver.tap(friends->rightBarButton()));
    backOn(page);
    EXPECT_EQ(page->cellForType(GWSelectInviteTypeController::kFriends)->amountSelectedLabel()->text(), "1 Friends Selected");

    // Ann by phone, the nameless person by e-mail (listed under the address).
    tapRow(page, GWSelectInviteTypeController::kContacts);
    auto* contacts = waitForTop<GWSelectContactsToInviteController>();
    ASSERT_TRUE(contacts);
    EXPECT_EQ(contacts->title(), "Invite Contacts");
    // The property selects the phone number although Ann has an e-mail address too; 0 is the first
    // value of that property.
    pickFromAddressBook(contacts, ann, PersonProperty::PhoneNumber, 0);
    pickFromAddressBook(contacts, nameless, PersonProperty::Email, 0);
    ASSERT_TRUE(loop().runUntil([&] { return contacts->tableView()->numberOfRowsInSection(0) == 2; }));
    // Contacts are listed in the order they were picked, so the nameless person is in row 1 after
    // Ann.
    auto* second = dynamic_cast<GWSelectableContactCell*>(contacts->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->nameLabel()->text(), "who@example.org");
    EXPECT_TRUE(second->checked());
    ASSERT_TRUE(driver.tap(contacts->rightBarButton()));
    backOn(page);
    EXPECT_EQ(page->cellForType(GWSelectInviteTypeController::kContacts)->amountSelectedLabel()->text(), "2 Friends Selected");
    EXPECT_EQ(page->addedContacts().size(), 2u);

    // Compose: the friend, then the contacts; the suggested message.
    ASSERT_TRUE(driver.tap(page->rightBarButton()));
    auto* compose = waitForTop<GWInviteFriendsController>();
    ASSERT_TRUE(compose);
    ASSERT_TRUE(loop().runUntil([&] { return compose->sections().has_value(); }));
    EXPECT_EQ(compose->title(), "Compose Invite");
    // One friend and two contacts make three rows in a single section, and the cell's class tells
    // the two kinds apart.
    EXPECT_EQ(compose->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(dynamic_cast<GWUserCell*>(compose->tableView()->cellForRowAtIndexPath({0, 0})));
    auto* annRow = dynamic_cast<GWContactCell*>(compose->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(annRow);
    EXPECT_EQ(annRow->nameLabel()->text(), "Ann Smith");
    EXPECT_EQ(annRow->numberOrEmail()->text(), "+44 20 7946 0018");
    EXPECT_EQ(compose->header()->titleLabel()->text(),
              "Invite Friends to play " + GameweaveSession::applicationDisplayName());
    EXPECT_EQ(compose->header()->inviteText()->text(), "Come and play Brainloaf with me!");

    ASSERT_TRUE(driver.tap(compose->rightBarButton()));
    auto* done = waitForTop<GWInviteCompleteController>();
    ASSERT_TRUE(done);
    // The completion page is already on top, so the sending request has been recorded and need not
    // be waited for.
    auto sent = lastRequestTo("POST", "invites.xml");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->params.get("invite[sender_message]"), "Come and play Brainloaf with me!");
    // The receivers are split by how they are reached: a friend by user id, a picked phone number
    // as an SMS receiver and a picked address as an e-mail receiver.
    EXPECT_EQ(sent->params.get("invite[receivers][]"), friendId);
    EXPECT_EQ(sent->params.get("invite[sms_receivers][]"), "+44 20 7946 0018");
    EXPECT_EQ(sent->params.get("invite[email_receivers][]"), "who@example.org");
    // Three receivers give the plural wording; a single one is checked in the compose page's test.
    EXPECT_EQ(done->messageTitleLabel()->text(), "Invitations Sent");
    EXPECT_EQ(done->messageLabel()->text(), "Your invitations were sent!");
    EXPECT_EQ(done->title(), "Sending Invite");

    // The server keeps all three; the friend finds his unviewed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM invites WHERE sender_id = ? AND receiver_id = ? AND channel = 'network'",
                    {me, std::stoll(friendId)}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM invites WHERE sender_id = ? AND channel = 'sms' AND address = '+44 20 7946 0018'", {me}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM invites WHERE sender_id = ? AND channel = 'email' AND address = 'who@example.org'", {me}), 1);

    // "OK" returns to the page below the flow.
    ASSERT_TRUE(driver.tap(done->continueButton()));
    loop().advance(0.6);
    // One tap takes the whole flow off the stack, back to the page remembered before the
    // invite-type page was pushed.
    EXPECT_EQ(stack()->topViewController(), below);
}

TEST_F(SendInvitesTest, PickingAContactAgainChangesItsAddressAndKeepsItChosenOnce) {
    // With no last name, the contact's name must come out as plain "Bob", without a trailing
    // space.
    const int32_t bob = AddressBook::shared().add({0, "Bob", "", {{"mobile", "555-0100"}}, {{"home", "bob@example.org"}}, {}});
    GWSelectInviteTypeController* page = showInviteType();
    tapRow(page, GWSelectInviteTypeController::kContacts);
    auto* contacts = waitForTop<GWSelectContactsToInviteController>();
    ASSERT_TRUE(contacts);
    pickFromAddressBook(contacts, bob, PersonProperty::PhoneNumber, 0);
    // The same person again, this time by e-mail: the entry is changed in place, so there is still
    // one contact, and its number is emptied when the address is set.
    pickFromAddressBook(contacts, bob, PersonProperty::Email, 0);
    ASSERT_EQ(contacts->addedContacts().size(), 1u);
    ASSERT_EQ(contacts->selectedContacts().size(), 1u);
    EXPECT_EQ(contacts->addedContacts()[0]->name(), "Bob");
    EXPECT_EQ(contacts->addedContacts()[0]->number(), "");
    EXPECT_EQ(contacts->addedContacts()[0]->email(), "bob@example.org");

    // Unchosen, it stays added and comes back unchecked on the next visit.
    tapRow(contacts, 0);
    EXPECT_TRUE(contacts->selectedContacts().empty());
    ASSERT_TRUE(driver.tap(contacts->rightBarButton()));
    backOn(page);
    // The label counts the chosen contacts, not the added ones: Bob is still kept, yet it reads 0.
    EXPECT_EQ(page->cellForType(GWSelectInviteTypeController::kContacts)->amountSelectedLabel()->text(), "0 Friends Selected");
    tapRow(page, GWSelectInviteTypeController::kContacts);
    // Fetched anew, because the picker of the first visit has left the stack.
    contacts = waitForTop<GWSelectContactsToInviteController>();
    ASSERT_TRUE(loop().runUntil([&] { return contacts->tableView()->numberOfRowsInSection(0) == 1; }));
    auto* row = dynamic_cast<GWSelectableContactCell*>(contacts->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->checked());
    EXPECT_EQ(row->numberOrEmail()->text(), "bob@example.org");
}

TEST_F(SendInvitesTest, TheFriendPickerKeepsEarlierChoicesAndWaitsBeforeLaterRefreshes) {
    GWSelectInviteTypeController* page = showInviteType();
    GWSelectFriendsToInviteController* friends = openFriendPicker(page);
    tapRow(friends, 0);
    ASSERT_TRUE(driver.tap(friends->rightBarButton()));
    backOn(page);
    // Counted after the first visit, so the next visit has to add exactly one load.
    const int loads = requestsTo("GET", "invites/new/invitable_friends");

    friends = openFriendPicker(page);
    // The choice made on the first visit was handed back to the invite-type page and is passed on
    // to this picker.
    EXPECT_TRUE(friendRow(friends, 0)->checked());
    // Opening the picker from the invite-type page loads the friends without the wait that a
    // reappearance brings.
    EXPECT_EQ(requestsTo("GET", "invites/new/invitable_friends"), loads + 1);
    // Shown again, the page asks whether the player follows anyone and then waits 5 s behind the
    // loading screen before it loads the friends again.
    const int asked = requestsTo("GET", "users.xml");
    const int before = requestsTo("GET", "invites/new/invitable_friends");
    coverAndUncover();
    // The wait starts after the question about followed players has been answered, so the time is
    // advanced from the moment the page reports that it is waiting.
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", "users.xml") == asked + 1 && friends->isRefreshWaiting(); }));
    loop().advance(4.9);
    // The condition is never true, so the loop runs for the full 0.2. A friends request sent too
    // early would reach the server in that time and be counted.
    loop().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(requestsTo("GET", "invites/new/invitable_friends"), before);
    EXPECT_TRUE(loading());
    // 4.9 + 0.2 = 5.1, just past the 5 second wait.
    loop().advance(0.2);
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", "invites/new/invitable_friends") == before + 1 && !loading(); }));
}

TEST_F(SendInvitesTest, AFriendPickerWithNobodyToInviteShowsTheHeaderedImportMessage) {
    // Every friend of the player already plays the game: none is left to invite.
    server->state().database.execute(
        "INSERT OR IGNORE INTO application_players (user_id, application_id) SELECT followed_id, ? FROM follows WHERE follower_id = ?",
        {std::stoll(GameweaveUserOptions::clientApplicationId()), me});
    // The database was changed first, because the picker asks the server for invitable friends as
    // soon as it is opened.
    GWSelectInviteTypeController* page = showInviteType();
    tapRow(page, GWSelectInviteTypeController::kFriends);
    auto* friends = waitForTop<GWSelectFriendsToInviteController>();
    ASSERT_TRUE(friends);
    // With nobody to list, the message arrives as the table's footer, so the wait is for the
    // footer and not for rows.
    ASSERT_TRUE(loop().runUntil([&] { return friends->tableView()->tableFooterView() && !loading(); }));
    EXPECT_EQ(friends->getNumCellsInTable(), 0);
    View* message = friends->tableView()->tableFooterView();
    // The message stands under its own header, as the rows would under theirs.
    auto labelReading = [&](const std::string& text) {
        // The text is searched for among the driver's views, so the label found must also lie
        // inside the footer to count as part of the message.
        View* label = driver.findByText(text);
        return label && label->isDescendantOf(message);
    };
    EXPECT_TRUE(labelReading("Friends To Invite"));
    EXPECT_TRUE(labelReading("All of your friends have " + GameweaveSession::applicationDisplayName() +
                             ". You can make more friends by importing them from Plaza or Twitter or find friends by "
                             "their Gameweave name."));
    ASSERT_TRUE(driver.pressButton("Import Friends"));
    EXPECT_TRUE(waitForTop<GWImportFriendsController>());
}

TEST_F(SendInvitesTest, TheComposePageRestoresAnEmptyMessageAndReportsFailures) {
    GWSelectInviteTypeController* page = showInviteType();
    GWSelectFriendsToInviteController* friends = openFriendPicker(page);
    tapRow(friends, 0);
    ASSERT_TRUE(driver.tap(friends->rightBarButton()));
    backOn(page);
    ASSERT_TRUE(driver.tap(page->rightBarButton()));
    auto* compose = waitForTop<GWInviteFriendsController>();
    ASSERT_TRUE(compose);
    TextView* text = compose->header()->inviteText();
    // The text view's delegate methods are called directly in place of focus and keyboard.
    // Beginning to edit clears the suggested message, and ending with nothing typed puts it back.
    compose->header()->textViewDidBeginEditing(*text);
    EXPECT_EQ(text->text(), "");
    compose->header()->textViewDidEndEditing(*text);
    EXPECT_EQ(text->text(), "Come and play Brainloaf with me!");
    EXPECT_TRUE(compose->header()->inviteTextHasDefaultText());
    compose->header()->textViewDidBeginEditing(*text);
    // Text typed between begin and end is kept, and the header no longer counts it as the default.
    text->setText("Bring snacks.");
    compose->header()->textViewDidEndEditing(*text);
    EXPECT_FALSE(compose->header()->inviteTextHasDefaultText());

    // Offline: said, and nothing sent.
    NetworkReachability::setSystemFlags(0);
    // Lets the change of reachability be delivered before the button is tapped.
    loop().runUntilIdle();
    ASSERT_TRUE(driver.tap(compose->rightBarButton()));
    EXPECT_TRUE(dismissAlert("No internet connection"));
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
    loop().runUntilIdle();
    // No sending request at all has been recorded so far, which shows that the offline case stops
    // before the server is asked.
    EXPECT_FALSE(lastRequestTo("POST", "invites.xml"));

    // A server failure: said, and "Send" works again (the SDK's own error page is not shown here).
    GameweaveSession::allowErrorScreens(false);
    // The rule applies once, so the second attempt below goes through without clearing it.
    server->failures().set("invites.xml", FailureRule::withStatus(500).once());
    ASSERT_TRUE(driver.tap(compose->rightBarButton()));
    ASSERT_TRUE(loop().runUntil([&] { return alertTitled("An error occurred") != nullptr; }));
    EXPECT_EQ(alertTitled("An error occurred")->message(), "Your invite was not submitted. Please try again.");
    dismissAlert("An error occurred");
    // A failed attempt has to leave the button enabled and the loading screen gone, otherwise the
    // player could not try again.
    EXPECT_TRUE(compose->rightBarButton()->isEnabled());
    EXPECT_FALSE(loading());
    ASSERT_TRUE(driver.tap(compose->rightBarButton()));
    auto* done = waitForTop<GWInviteCompleteController>();
    ASSERT_TRUE(done);
    // The player's own message has survived both the offline attempt and the failed one.
    EXPECT_EQ(lastRequestTo("POST", "invites.xml")->params.get("invite[sender_message]"), "Bring snacks.");
    // One receiver, so the title and the text are in the singular.
    EXPECT_EQ(done->messageTitleLabel()->text(), "Invitation Sent");
    EXPECT_EQ(done->messageLabel()->text(), "Your invitation was sent!");
}

TEST_F(SendInvitesTest, OpenedAsTheDashboardsModalContentItsOkClosesTheDashboard) {
    // The fixture has opened the dashboard; it must be gone before the modal flow can be seen to
    // open it by itself.
    Gameweave::dismissDashboard();
    loop().advance(1.0);
    ASSERT_FALSE(GameweaveDashboardLaunch::isShowingFullScreen());
    GWInviteService::displaySendInviteModal("brainloaf_rematch");
    loop().advance(0.6);
    ASSERT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
    // The dashboard's content is the navigation controller itself, with the invite-type page on
    // top of it.
    auto* nav = dynamic_cast<GWFramedNavigationController*>(GWDashboardPresentation::shared().contentController());
    ASSERT_TRUE(nav);
    auto* page = dynamic_cast<GWSelectInviteTypeController*>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->inviteId(), "brainloaf_rematch");
    ASSERT_TRUE(page->leftBarButton());
    EXPECT_EQ(ViewDriver::textOf(page->leftBarButton()), "Cancel");
    ASSERT_TRUE(loop().runUntil([&] { return page->definition() != nullptr; }));
    // A named definition is requested under its identifier with .xml added, unlike the primary
    // one.
    EXPECT_TRUE(lastRequestTo("GET", "invite_definitions/brainloaf_rematch.xml"));

    // Puts a blank user among the chosen friends without going through the picker, which is enough
    // to get past the check for an empty choice.
    page->updateSelectedType(GWSelectInviteTypeController::kFriends, {make<GWUser>()});
    ASSERT_TRUE(driver.tap(page->rightBarButton()));
    auto* compose = waitForTop<GWInviteFriendsController>();
    ASSERT_TRUE(compose);
    // Cancelling the compose page closes the dashboard as a whole here, instead of returning to a
    // page below.
    compose->cancel();
    loop().advance(1.0);
    EXPECT_FALSE(GameweaveDashboardLaunch::isShowingFullScreen());
}

TEST_F(SendInvitesTest, TheFacadesLaunchesOpenTheInvitePage) {
    Gameweave::dismissDashboard();
    loop().advance(1.0);
    Gameweave::launchDashboardWithSpecificInvite("brainloaf_rematch");
    loop().advance(0.6);
    auto* page = waitForTop<GWSelectInviteTypeController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->inviteId(), "brainloaf_rematch");
    ASSERT_TRUE(loop().runUntil([&] { return lastRequestTo("GET", "invite_definitions/brainloaf_rematch.xml").has_value(); }));

    // Closed again, so that the second launch also starts from the bare game.
    Gameweave::dismissDashboard();
    loop().advance(1.0);
    Gameweave::launchDashboardWithInvitePage();
    loop().advance(0.6);
    // The pointer is replaced, because the earlier page belonged to the dashboard that was closed.
    page = waitForTop<GWSelectInviteTypeController>();
    ASSERT_TRUE(page);
    // The launch without an identifier leaves the id empty, which stands for the primary
    // definition.
    EXPECT_EQ(page->inviteId(), "");
}

// A tablet: the people picker opens in a popover at the add button instead of a modal page, and goes
// when a value is picked or the picker is cancelled.
class LargeScreenSendInvitesTest : public SendInvitesTest {
protected:
    // Made before the fixture's SetUp: the tablet's screen is in place when the dashboard starts.
    test::ScopedTabletScreen tablet;
    // The tablet member is constructed before this runs, so the size read below is already the
    // tablet's.
    void SetUp() override {
        SendInvitesTest::SetUp();
        window->setFrame(Rect(Point{0, 0}, Application::screenSize()));  // the tablet's whole screen
    }
};

TEST_F(LargeScreenSendInvitesTest, ThePeoplePickerIsAPopoverAtTheAddButton) {
    const int32_t bob = AddressBook::shared().add({0, "Bob", "", {{"mobile", "555-0100"}}, {}, {}});
    GWSelectInviteTypeController* page = showInviteType();
    tapRow(page, GWSelectInviteTypeController::kContacts);
    auto* contacts = waitForTop<GWSelectContactsToInviteController>();
    ASSERT_TRUE(contacts && contacts->header());
    GWSelectContactsToInviteHeaderController* header = contacts->header();

    ASSERT_TRUE(driver.tap(header->addContactButton()));
    loop().advance(0.6);
    PopoverController* popover = header->peoplePickerPopover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isPopoverVisible());
    // Checks that the picker was not also presented as a modal page, which is how it opens on a
    // smaller screen.
    EXPECT_EQ(GameweaveDashboardLaunch::getRootController()->modalViewController(), nullptr);
    View* frame = popover->popoverView();
    // Both rectangles are converted to the same outer coordinates, since the popover and the
    // button have different parents.
    Rect shown = frame->convertRectTo(frame->bounds(), nullptr);
    Button* add = header->addContactButton();
    Rect button = add->convertRectTo(add->bounds(), nullptr);
    // The popover stands beside the button and must not cover its centre.
    EXPECT_FALSE(shown.contains({button.midX(), button.midY()}));
    ASSERT_TRUE(header->peoplePicker());
    // Reports the cancel through the header's delegate method; the header has to let go of the
    // popover in response.
    header->peoplePickerNavigationControllerDidCancel(*header->peoplePicker());
    loop().advance(0.6);
    EXPECT_FALSE(header->peoplePickerPopover());

    // Opens the picker a second time after the cancel. The helper works unchanged because it
    // reaches the picker through the header, however it is shown.
    pickFromAddressBook(contacts, bob, PersonProperty::PhoneNumber, 0);
    EXPECT_FALSE(header->peoplePickerPopover());
    ASSERT_EQ(contacts->addedContacts().size(), 1u);
    EXPECT_EQ(contacts->addedContacts()[0]->number(), "555-0100");
}

}  // namespace
}  // namespace gw::testing
