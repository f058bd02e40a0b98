// The profile picture page over the open dashboard against the loopback server, with the photo
// library and camera stand-ins filled: a picture chosen and uploaded as the 50 × 50 JPEG the server
// then holds, the default icon chosen back, the camera's question, and a refresh that never sees a
// change.

#include <gtest/gtest.h>

#include "platform/media/JpegDecoder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/photos/ImagePicker.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/ui/BarButton.h"
#include "sdk/core/GWSystemVersion.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/accounts/pages/GWCustomImagePickerController.h"
#include "sdk/accounts/pages/GWProfilePictureCell.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/accounts/pages/GWSelectProfilePictureController.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWUsersCredential.h"
#include "sdk/services/social/GWUsersCredentialService.h"
#include "tests/sdk/accounts/pages/AccountPagesFixture.h"
#include "tests/support/ScopedTabletScreen.h"

namespace gw::testing {
namespace {

// Takes the profile picture page from a tap on a row through the picker, the upload and the
// refresh, and checks both what the page shows and what the server's database holds afterwards.
// The fixture logs the player in and opens the dashboard; a test then opens the page with
// showPage(), finds rows by their credential type and reaches the picker through the page and the
// root controller. Moving the clock lets animations and waits pass, while loop().runUntil waits
// for server answers. The shared ImagePicker and the system version set for a test outlive the
// test object, so the fixture puts both back.
class ProfilePicturePageTest : public AccountPagesFixture {
protected:
    void SetUp() override {
        AccountPagesFixture::SetUp();
        ImagePicker::shared().reset();
        startAndLogIn();
        openDashboard();
    }
    void TearDown() override {
        // A failed ASSERT leaves a test at once, before its own line that clears the version, so
        // it is cleared here as well.
        setSystemVersionForTesting(std::nullopt);
        ImagePicker::shared().reset();
        AccountPagesFixture::TearDown();
    }
    Ref<GWSelectProfilePictureController> showPage() {
        auto page = show<GWSelectProfilePictureController>("SelectProfilePicture");
        // The page is ready once its rows have come and the loading screen has gone; tapping a row
        // earlier could hit the loading screen or a table without rows.
        EXPECT_TRUE(loop().runUntil([&] { return page->sections().has_value() && !loading(); }));
        return page;
    }
    // Scrolls to each row before asking for its cell, so a row outside the visible part is reached
    // too, and without animation, so the position holds at once. A cell of another class goes in
    // as null, which keeps the index in the result equal to the row number. The pointers own
    // nothing: fetch them again after the table may have reloaded.
    std::vector<GWProfilePictureCell*> rows(GWSelectProfilePictureController* page) {
        std::vector<GWProfilePictureCell*> cells;
        TableView* table = page->tableView();
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
            table->scrollToRowAtIndexPath({0, r}, TableView::ScrollPosition::None, false);
            cells.push_back(dynamic_cast<GWProfilePictureCell*>(table->cellForRowAtIndexPath({0, r})));
        }
        return cells;
    }
    static std::string typeOf(GWProfilePictureCell* cell) {
        // A missing cell gives "?" because "" is already the type of the default row.
        return cell ? dynamic_cast<GWUsersCredential*>(cell->resource())->credentialType() : "?";
    }
    // The row of `type` ("" the default row).
    GWProfilePictureCell* row(GWSelectProfilePictureController* page, const std::string& type) {
        // Walks the table anew on each call, so the cell found is the current one even after a
        // refresh has rebuilt the rows.
        for (GWProfilePictureCell* cell : rows(page))
            if (typeOf(cell) == type) return cell;
        return nullptr;
    }
    std::optional<std::string> storedPicture() {
        // A row with empty content counts as no picture, so the result is the same whether the
        // server deletes the row or empties it.
        auto row = server->state().database.queryRow("SELECT content FROM profile_pictures WHERE user_id = ? AND length(content) > 0",
                                                     {me()});
        return row ? std::optional(server::ServerDatabase::textAt(*row, 0)) : std::nullopt;
    }
    // A picture of `width` × `height` in two colours, left and right.
    static Ref<Picture> twoColours(int width, int height) {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // At a width of 120 the columns 0 to 59 are left and 60 to 119 right. Red falls
                // from 200 to 30 and blue rises from 40 to 220 across the edge, far enough apart
                // to tell the halves after lossy JPEG coding.
                const bool left = x < width / 2;
                rgba.insert(rgba.end(), {uint8_t(left ? 200 : 30), uint8_t(left ? 40 : 90), uint8_t(left ? 40 : 220), 255});
            }
        return Picture::withPixels(width, height, rgba);
    }
    // A null cell counts as not checked, so a false result alone does not prove that the row is
    // there.
    bool checked(GWProfilePictureCell* cell) const { return cell && !cell->checkmark()->isHidden(); }
    // The picker the root controller shows as its modal page, once its animation has run.
    GWCustomImagePickerController* modalPicker(GWSelectProfilePictureController* page) {
        loop().advance(0.6);
        GWCustomImagePickerController* picker = page->imagePicker();
        ViewController* root = GameweaveDashboardLaunch::getRootController();
        auto* stack = root ? dynamic_cast<NavigationController*>(root->modalViewController()) : nullptr;
        // The page and the root controller have to agree: the page's picker is the top of the
        // root's modal stack, and its view is in a window. A picker shown in a window of its own
        // gives null here, which is why the test for old systems asks the page directly.
        if (!picker || !stack || stack->topViewController() != picker || !picker->view()->window()) return nullptr;
        return picker;
    }
    bool pickerGone(GWSelectProfilePictureController* page) {
        loop().advance(0.6);
        ViewController* root = GameweaveDashboardLaunch::getRootController();
        // Both sides must have let go, the page of its picker and the root of its modal page. A
        // missing root counts as a failure, so a closed dashboard does not pass for a closed
        // picker.
        return !page->imagePicker() && root && !root->modalViewController();
    }
};

TEST_F(ProfilePicturePageTest, APictureFromTheLibraryIsUploadedAs50By50AndTheDefaultTakesItBack) {
    auto page = showPage();
    EXPECT_EQ(page->title(), "Change Profile Picture");
    // The header spans the page.
    View* header = page->tableView()->tableHeaderView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().width(), page->tableView()->bounds().width());
    auto cells = rows(page.get());
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(typeOf(cells[0]), "http_basic");
    EXPECT_EQ(cells[0]->credentialTextLabel()->text(), "Choose your own!");
    EXPECT_EQ(typeOf(cells[1]), "");  // the default row, last
    EXPECT_EQ(cells[1]->credentialTextLabel()->text(), "Default Weave Icon");

    // No camera: the e-mail row opens the library at once, as the root controller's modal page, where
    // the player chooses a 120 × 40 picture.
    const Ref<Picture> chosen = twoColours(120, 40);
    // Queued before the tap, so that the library has its one thumbnail when the picker opens.
    ImagePicker::shared().queuePick(ImagePicker::Source::PhotoLibrary, chosen);
    ASSERT_TRUE(driver.tap(row(page.get(), "http_basic")));
    EXPECT_FALSE(sheetOnScreen());
    EXPECT_FALSE(page->pictureSheet());
    GWCustomImagePickerController* picker = modalPicker(page.get());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->allowsEditing());
    EXPECT_EQ(picker->title(), "Photos");
    ASSERT_EQ(picker->thumbnails().size(), 1u);
    EXPECT_FALSE(storedPicture());  // nothing is sent before the player chooses
    // The tap must come back with this very thumbnail; a result that is merely not null could be
    // another view lying over it.
    ASSERT_EQ(driver.tap(picker->thumbnails()[0].get()), picker->thumbnails()[0].get());
    ASSERT_TRUE(loop().runUntil([&] { return storedPicture().has_value(); }));
    EXPECT_TRUE(pickerGone(page.get()));
    // The upload reaching the server is not the end: the page then posts a refresh, and the user's
    // new picture address is known after that. Waiting for the request and for the loading screen
    // to go covers both.
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("POST", "profile_picture/refresh") == 1 && !loading(); }));
    loop().runUntilIdle();

    // Exactly the bytes of the picture drawn into 50 × 50, stretched.
    const Ref<Picture> scaled = GWSelectProfilePictureController::uploadPicture(*chosen);
    // The sides are scaled separately, 120 to 50 across and 40 to 50 down, so the colour edge at
    // column 60 lands at column 25.
    ASSERT_EQ(scaled->width(), 50);
    ASSERT_EQ(scaled->height(), 50);
    const std::vector<uint8_t> expected = GWUsersCredentialService::uploadBytes(scaled);
    const std::string stored = *storedPicture();
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), expected);
    // The comparison above makes its expected bytes with the page's own helpers and would miss a
    // mistake they share, so the picture is decoded too. Column 5 comes from about column 12 of
    // the original and column 45 from about 108, each well away from the edge; the 16 allows for
    // JPEG loss.
    std::optional<Image> decoded = decodeJpeg(expected, nullptr);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 50);
    EXPECT_EQ(decoded->height, 50);
    EXPECT_NEAR(decoded->pixel(5, 25)[0], 200, 16);   // the left colour on the left half
    EXPECT_NEAR(decoded->pixel(45, 25)[2], 220, 16);  // the right colour on the right half

    // The refresh saw the change: the player's picture is the upload, marked on the e-mail row.
    EXPECT_EQ(GameweaveUserOptions::localUser()->profilePictureSource(), "Upload");
    auto served = server->state().database.queryRow("SELECT profile_picture_url FROM users WHERE id = ?", {me()});
    EXPECT_EQ(GameweaveUserOptions::localUser()->profilePictureUrl(), server::ServerDatabase::textAt(*served, 0));
    // The line before compares the whole address with the database; this one ties it to the
    // player's id and leaves open what follows ".jpg".
    EXPECT_TRUE(GameweaveUserOptions::localUser()->profilePictureUrl().starts_with("profile_pictures/" +
                                                                                   std::to_string(me()) + ".jpg"));
    EXPECT_TRUE(checked(row(page.get(), "http_basic")));
    EXPECT_FALSE(checked(row(page.get(), "")));
    EXPECT_TRUE(page->refreshButton()->isEnabled());
    EXPECT_FALSE(alertTitled("Oops! There was a problem"));

    // The default row takes the picture away again.
    ASSERT_TRUE(driver.tap(row(page.get(), "")));
    // The count is 2 because the upload above has already posted one refresh.
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("POST", "profile_picture/refresh") == 2 && !loading(); }));
    loop().runUntilIdle();
    EXPECT_FALSE(storedPicture());
    // Taking the picture away goes to the same address as the upload, with the parameter present
    // but empty. An optional holding "" differs from an empty optional, so a request that left the
    // parameter out would fail here.
    EXPECT_EQ(lastRequestTo("POST", "profile_picture/select/http_basic")->params.get("uploaded_profile_picture"),
              std::optional<std::string>(""));
    EXPECT_EQ(GameweaveUserOptions::localUser()->profilePictureUrl(), "");
    EXPECT_TRUE(checked(row(page.get(), "")));
    EXPECT_FALSE(checked(row(page.get(), "http_basic")));
}

TEST_F(ProfilePicturePageTest, WithACameraASheetAsksWhereThePictureComesFrom) {
    // The tap on the e-mail row decides between the sheet and the library, so the camera has to be
    // available before it.
    ImagePicker::shared().setCameraAvailable(true);
    ImagePicker::shared().queuePick(ImagePicker::Source::Camera, twoColours(30, 90));
    auto page = showPage();
    ASSERT_TRUE(driver.tap(row(page.get(), "http_basic")));
    loop().advance(0.6);
    ActionSheet* sheet = sheetOnScreen();
    ASSERT_TRUE(sheet);
    // The row does not stay selected under the sheet.
    EXPECT_FALSE(page->tableView()->indexPathForSelectedRow());
    ASSERT_EQ(sheet->numberOfButtons(), 3);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Take Photo With Camera");
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "Choose From Library");
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    ASSERT_TRUE(driver.pressButton("Take Photo With Camera"));
    GWCustomImagePickerController* picker = modalPicker(page.get());
    ASSERT_TRUE(picker);
    // The picture was queued for the camera and the library is empty, so one thumbnail shows that
    // the picker reads the source chosen on the sheet.
    ASSERT_EQ(picker->thumbnails().size(), 1u);
    ASSERT_EQ(driver.tap(picker->thumbnails()[0].get()), picker->thumbnails()[0].get());
    ASSERT_TRUE(loop().runUntil([&] { return storedPicture().has_value(); }));
    EXPECT_TRUE(pickerGone(page.get()));
    std::string stored = *storedPicture();
    std::optional<Image> decoded = decodeJpeg(std::vector<uint8_t>(stored.begin(), stored.end()), nullptr);
    ASSERT_TRUE(decoded);
    // A tall 30 × 90 picture comes out as 50 × 50 just as the wide one does: neither proportion is
    // kept.
    EXPECT_EQ(decoded->width, 50);
    EXPECT_EQ(decoded->height, 50);
}

TEST_F(ProfilePicturePageTest, AnEmptyLibrarySaysSoAndCancelClosesThePickerWithNothingSent) {
    auto page = showPage();
    ASSERT_TRUE(driver.tap(row(page.get(), "http_basic")));
    GWCustomImagePickerController* picker = modalPicker(page.get());
    ASSERT_TRUE(picker);
    // Nothing has been queued since the reset in SetUp, so the library is empty.
    EXPECT_TRUE(picker->thumbnails().empty());
    View* none = driver.findByText("No Photos");
    ASSERT_TRUE(none);
    EXPECT_TRUE(ViewDriver::isOnScreen(none));
    ASSERT_TRUE(picker->rightBarButton());
    ASSERT_TRUE(driver.tap(picker->rightBarButton()));  // Cancel
    EXPECT_TRUE(pickerGone(page.get()));
    loop().runUntilIdle();
    EXPECT_FALSE(storedPicture());
    // Counting requests catches what the database cannot: an upload with empty content would also
    // leave storedPicture() without a value.
    EXPECT_EQ(requestsTo("POST", "profile_picture/select/http_basic"), 0);
    EXPECT_FALSE(loading());
    // It opens again as often as the row is tapped.
    ASSERT_TRUE(driver.tap(row(page.get(), "http_basic")));
    ASSERT_TRUE(modalPicker(page.get()));
    page->imagePicker()->cancel();
    EXPECT_TRUE(pickerGone(page.get()));
}

TEST_F(ProfilePicturePageTest, BeforeA30SystemThePickerShowsInAWindowOfItsOwnAndPutsTheStatusBarBack) {
    auto page = showPage();
    Application& app = Application::shared();
    const InterfaceOrientation orientation = app.statusBarOrientation();
    // The picker is expected to turn the status bar to portrait and back. Starting in portrait,
    // those checks would pass without anything having turned.
    ASSERT_NE(orientation, InterfaceOrientation::Portrait);
    Window* keyBefore = app.keyWindow();
    app.setStatusBarHidden(false);   // the game hides it; shown, its going and coming back show
    // Set once the page is up and before the tap, so the old version is in force when the picker
    // opens.
    setSystemVersionForTesting("2.2.1");
    ASSERT_TRUE(driver.tap(row(page.get(), "http_basic")));   // the library: the status bar goes
    loop().advance(0.6);
    GWCustomImagePickerController* picker = page->imagePicker();
    ASSERT_TRUE(picker && picker->isShown());
    // Keeps the controller alive after the page lets go of it, so that its window and page can
    // still be asked for below.
    Ref<GWCustomImagePickerController> kept(picker);
    Window* own = picker->windowFor2x();
    ASSERT_TRUE(own);
    EXPECT_EQ(app.keyWindow(), own);
    EXPECT_FALSE(own->isHidden());
    // Portrait measurements, 320 wide and 480 high, although the dashboard behind is not in
    // portrait.
    EXPECT_EQ(own->frame(), Rect(0, 0, 320, 480));
    EXPECT_EQ(picker->view()->window(), own);
    EXPECT_EQ(GameweaveDashboardLaunch::getRootController()->modalViewController(), nullptr);
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::BlackOpaque);
    EXPECT_TRUE(app.isStatusBarHidden());
    EXPECT_EQ(app.statusBarOrientation(), InterfaceOrientation::Portrait);

    picker->cancel();
    loop().advance(0.6);
    // The version changes back after the closing animation has run, so the picker closes by the
    // same rules it opened with.
    setSystemVersionForTesting(std::nullopt);
    EXPECT_FALSE(page->imagePicker());
    EXPECT_EQ(app.keyWindow(), keyBefore);
    EXPECT_FALSE(kept->windowFor2x());   // let go, with its page
    EXPECT_FALSE(kept->controllerFor2x());
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::Default);
    EXPECT_FALSE(app.isStatusBarHidden());
    EXPECT_EQ(app.statusBarOrientation(), orientation);
}

TEST_F(ProfilePicturePageTest, ARefreshThatSeesNoChangeGivesUpAfterThreeDownloads3SecondsApart) {
    auto page = showPage();
    // The server renews nothing.
    sql("CREATE TEMP TRIGGER keep_pictures BEFORE UPDATE ON profile_pictures BEGIN SELECT RAISE(IGNORE); END");
    // RAISE(IGNORE) in a BEFORE trigger drops the change to the row without an error, so the
    // server's statement succeeds and the picture stays as it was. Inserts are blocked as well as
    // updates, since either could store a new picture.
    sql("CREATE TEMP TRIGGER keep_new_pictures BEFORE INSERT ON profile_pictures BEGIN SELECT RAISE(IGNORE); END");
    // The page may have asked for pictures while opening, so the downloads are counted from here.
    const int before = requestsTo("GET", "profile_picture");
    // The bar's button is the phone's refresh symbol.
    auto* symbol = dynamic_cast<BarButton*>(page->rightBarButton());
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol, page->refreshButton());
    EXPECT_EQ(symbol->systemItem(), BarButtonSystemItem::Refresh);
    ASSERT_TRUE(driver.tap(page->refreshButton()));
    EXPECT_FALSE(page->refreshButton()->isEnabled());
    // The count rises when a download starts, so its end is awaited too: the 3 s run from the
    // answer.
    ASSERT_TRUE(loop().runUntil([&] { return page->refreshCount() == 1 && !page->isDownloading(); }));
    // Each next download starts 3 s after the last one's answer (the clock moves in small steps, as the
    // answer lands whenever the loop next runs).
    double answered = loop().now();
    for (int download = 2; download <= 3; ++download) {
        SCOPED_TRACE(download);
        while (page->refreshCount() < download && loop().now() < answered + 10) loop().advance(0.05);
        // The loop above also stops 10 s after the last answer, so a download that never starts
        // fails here and does not hang the test.
        EXPECT_EQ(page->refreshCount(), download);
        // With steps of 0.05 s, a download due 3 s after the answer is seen at about 3.0 to 3.05
        // s; the bounds leave a little room on both sides.
        EXPECT_GE(loop().now() - answered, 2.9);
        EXPECT_LE(loop().now() - answered, 3.2);
        ASSERT_TRUE(loop().runUntil([&] { return !page->isDownloading(); }));
        answered = loop().now();
    }
    EXPECT_EQ(requestsTo("GET", "profile_picture"), before + 3);
    ASSERT_TRUE(loop().runUntil([&] { return alertTitled("Oops! There was a problem") != nullptr; }));
    EXPECT_EQ(alertTitled("Oops! There was a problem")->message(),
              "Something went wrong and we weren't able to refresh your profile pictures. Please try again later.");
    EXPECT_FALSE(loading());
    EXPECT_TRUE(page->refreshButton()->isEnabled());
    EXPECT_EQ(page->refreshCount(), 3);
    // Longer than the 3 s between downloads, so a fourth one would have been sent by now.
    loop().advance(5);
    EXPECT_EQ(requestsTo("GET", "profile_picture"), before + 3);
    ASSERT_TRUE(driver.pressButton("Ok"));
    loop().advance(0.6);
}

// A tablet: the library opens in a popover at the row's credential image; a tap on a thumbnail picks
// that picture and closes it; Cancel closes it with nothing sent.
class LargeScreenProfilePicturePageTest : public ProfilePicturePageTest {
protected:
    // Made before the fixture's SetUp: the tablet's screen is in place when the dashboard starts.
    test::ScopedTabletScreen tablet;
    void SetUp() override {
        ProfilePicturePageTest::SetUp();
        window->setFrame(Rect(Point{0, 0}, Application::screenSize()));  // the tablet's whole screen
    }
    // Gives null when there is no popover or it holds something else. Unlike modalPicker() it does
    // not move the clock, so the caller first lets the opening animation run.
    ImagePickerController* shownPicker(GWSelectProfilePictureController* page) {
        PopoverController* popover = page->imagePickerPopoverController();
        auto* nav = popover ? dynamic_cast<NavigationController*>(popover->contentViewController()) : nullptr;
        return nav ? dynamic_cast<ImagePickerController*>(nav->topViewController()) : nullptr;
    }
};

TEST_F(LargeScreenProfilePicturePageTest, TheLibraryIsAPopoverAtTheRow) {
    // This one picture serves the whole test: cancelling and turning leave it in the library, and
    // the pick at the end uses it up.
    ImagePicker::shared().queuePick(ImagePicker::Source::PhotoLibrary, twoColours(40, 40));
    auto page = showPage();
    ASSERT_TRUE(driver.tap(row(page.get(), "http_basic")));
    loop().advance(0.6);
    ImagePickerController* picker = shownPicker(page.get());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(page->imagePickerPopoverController()->isPopoverVisible());
    ASSERT_EQ(picker->thumbnails().size(), 1u);
    ASSERT_TRUE(driver.tap(picker->rightBarButton()));  // Cancel
    loop().advance(0.6);
    EXPECT_FALSE(page->imagePickerPopoverController());
    EXPECT_FALSE(storedPicture());

    // The dashboard turning closes it too (a turn to the same orientation does not).
    for (int to : {3, 4}) {
        ASSERT_TRUE(driver.tap(row(page.get(), "http_basic")));
        loop().advance(0.6);
        ASSERT_TRUE(page->imagePickerPopoverController());
        // Posts the notification by hand with 3 as the old orientation. The first pass goes from 3
        // to 3 and the popover stays; the second goes from 3 to 4 and it closes.
        NotificationCenter::defaultCenter().post(
            GWNSNotificationDashboardOrientationChanged, nullptr,
            Value::dict({{GWNSNotificationInfoNewOrientation, to}, {GWNSNotificationInfoOldOrientation, 3}}));
        loop().advance(0.6);
        EXPECT_EQ(page->imagePickerPopoverController() == nullptr, to == 4) << to;
        // After the pass that leaves the popover open it is cancelled by hand, so the next tap on
        // the row starts without one.
        if (page->imagePickerPopoverController()) {
            ASSERT_TRUE(shownPicker(page.get()));
            shownPicker(page.get())->cancel();
            loop().advance(0.6);
        }
    }
    EXPECT_FALSE(storedPicture());

    ASSERT_TRUE(driver.tap(row(page.get(), "http_basic")));
    loop().advance(0.6);
    picker = shownPicker(page.get());
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->thumbnails().size(), 1u);
    ASSERT_EQ(driver.tap(picker->thumbnails()[0].get()), picker->thumbnails()[0].get());
    ASSERT_TRUE(loop().runUntil([&] { return storedPicture().has_value(); }));
    EXPECT_FALSE(page->imagePickerPopoverController());
    // A picked picture leaves the queue, so the empty library shows that the thumbnail was taken
    // and not merely closed over.
    EXPECT_TRUE(ImagePicker::shared().pictures(ImagePicker::Source::PhotoLibrary).empty());
}

}  // namespace
}  // namespace gw::testing
