// The fan club and the favourite form over the open dashboard against the loopback server's world:
// the rows the game's facts allow, the visit told once, the announcements badge for the running game
// only, what the rows open; the favourite star, the review posted, refused (the request road's page,
// then the form's alert) and warned about.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Keyboard.h"
#include "platform/ui/PopupPresenter.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/dashboard/discovery/GWFanClubController.h"
#include "sdk/dashboard/discovery/GWFavoriteThisGameController.h"
#include "sdk/dashboard/discovery/GWPlayedGameController.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/community/GWAnnouncement.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "tests/sdk/dashboard/discovery/DiscoveryFixture.h"

namespace gw::testing {
namespace {

class FanClubPagesTest : public DiscoveryFixture {
protected:
    void SetUp() override {
        DiscoveryFixture::SetUp();
        startAndLogIn();
        openDashboard();
    }
    // The alerts the pages put up go with the test.
    void TearDown() override {
        PopupPresenter::reset();
        DiscoveryFixture::TearDown();
    }
    GWFramedNavigationController* framed() const { return dynamic_cast<GWFramedNavigationController*>(stack()); }
    Ref<GWFanClubController> showFanClub() {
        auto page = dynamicRefCast<GWFanClubController>(GWControllerLoader::load("FanClub", nullptr));
        EXPECT_TRUE(page);
        if (page) push(page);
        return page;
    }
    std::vector<GWFanClubCell*> rows(GWFanClubController* page) {
        std::vector<GWFanClubCell*> cells;
        for (const auto& o : (*page->sections())[0]->staticCells()) cells.push_back(dynamic_cast<GWFanClubCell*>(o.get()));
        return cells;
    }
    std::vector<std::string> titles(GWFanClubController* page) {
        std::vector<std::string> t;
        for (GWFanClubCell* cell : rows(page)) t.push_back(cell->titleLabel()->text());
        return t;
    }
    // Another game of the world, as its profile page would put it in the stack's context.
    Ref<GWGameProfilePageInfo> otherGame() {
        auto info = make<GWGameProfilePageInfo>();
        info->setResourceId("1004");
        info->setName("Pocket Galleon");
        return info;
    }
    std::string runningId() const { return GameweaveUserOptions::clientApplicationId(); }
    // The running game's facts the rows depend on.
    static void allowEverything(bool store, bool chat, bool featured) {
        Ref<GWGameProfilePageInfo> running = GameweaveUserOptions::localGameProfileInfo();
        running->setHasiPurchase(store);
        running->setHasFeaturedApplication(featured);
        GameweaveUserOptions::setLocalGameProfileInfo(running);
        GameweaveUserOptions::setLoggedInUserHasChatEnabled(chat);
    }
};

TEST_F(FanClubPagesTest, RowsFollowTheRunningGamesFacts) {
    struct Case {
        const char* what;
        bool store, chat, featured;
        std::vector<std::string> rows;
    } cases[] = {
        {"everything", true, true, true,
         {"Add Game as Favorite", "Invite a Friend to Play", "Developer Announcements", "Subscribe to Newsletter",
          "Suggest a Feature", "More Games"}},
        {"nothing optional", false, false, false, {"Add Game as Favorite", "Developer Announcements", "Subscribe to Newsletter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        allowEverything(c.store, c.chat, c.featured);
        auto page = showFanClub();
        ASSERT_TRUE(page);
        EXPECT_EQ(titles(page.get()), c.rows);
        stack()->popViewController(false);
        loop().advance(0.6);
    }
}

TEST_F(FanClubPagesTest, TheVisitIsToldOnceAndTheBadgeIsTheRunningGamesOnly) {
    // Three unread announcements arrived for the running game.
    GWPaginatedSeries::ObjectList unread;
    for (int i = 0; i < 3; ++i) {
        auto announcement = make<GWAnnouncement>();
        announcement->setUnread(true);
        unread.push_back(announcement);
    }
    GWAnnouncementService::sharedInstance()->_onAnnouncementsDownloaded(GWPaginatedSeries::paginatedSeriesFromArray(unread).get());
    ASSERT_EQ(GWAnnouncementService::unreadAnnouncements(), 3u);
    auto page = showFanClub();
    ASSERT_TRUE(page);
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", "client_application_users/fan_club") == 1; }));
    EXPECT_EQ(lastRequestTo("GET", "client_application_users/fan_club")->params.get("client_application_id"), runningId());
    GWFanClubCell* announcements = nullptr;
    for (GWFanClubCell* row : rows(page.get()))
        if (row->titleLabel()->text() == "Developer Announcements") announcements = row;
    ASSERT_TRUE(announcements);
    EXPECT_EQ(announcements->badgeView()->value(), 3);
    EXPECT_FALSE(announcements->badgeView()->isHidden());
    page->viewWillAppear(false);
    loop().runUntilIdle();
    EXPECT_EQ(requestsTo("GET", "client_application_users/fan_club"), 1);
    stack()->popViewController(false);
    loop().advance(0.6);

    // Another game's fan club: its own visit, and no count of the running game's announcements.
    framed()->changeGameContext(otherGame());
    auto other = showFanClub();
    ASSERT_TRUE(other);
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", "client_application_users/fan_club") == 2; }));
    EXPECT_EQ(lastRequestTo("GET", "client_application_users/fan_club")->params.get("client_application_id"), "1004");
    EXPECT_EQ(rows(other.get())[1]->badgeView()->value(), 0);
}

TEST_F(FanClubPagesTest, RowsOpenTheirPages) {
    allowEverything(true, true, true);
    auto page = showFanClub();
    ASSERT_TRUE(page);
    struct Case {
        const char* row;
        const char* pageClass;
        const char* title;
    } cases[] = {
        {"Add Game as Favorite", "GWFavoriteThisGameController", "Favorite"},
        {"Developer Announcements", "GWAnnouncementBrowserController", nullptr},
        {"More Games", "GWPlayedGameController", "More Games"},
        // Last: the world has no suggestions forum, and the list's error page comes when it comes.
        {"Suggest a Feature", "GWForumThreadListController", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        auto all = titles(page.get());
        const int row = int(std::find(all.begin(), all.end(), c.row) - all.begin());
        ASSERT_LT(row, int(all.size()));
        const size_t depth = stack()->viewControllers().size();
        ASSERT_TRUE(driver.tapTableRow(page->tableView(), {0, row}));
        loop().advance(0.6);
        // The page the row opened (it may have put up a page of its own since).
        ASSERT_GT(stack()->viewControllers().size(), depth);
        ViewController* top = stack()->viewControllers()[depth].get();
        EXPECT_EQ(top->className(), c.pageClass);
        if (c.title) {
            EXPECT_EQ(top->title(), c.title);
        }
        if (auto* list = dynamic_cast<GWPlayedGameController*>(top)) {
            EXPECT_EQ(list->targetDiscoveryPageName(), "developers_picks");
        }
        stack()->popToViewController(page.get(), false);
        loop().advance(0.6);
        EXPECT_FALSE(page->tableView()->indexPathForSelectedRow());
    }
}

class FavoriteFormTest : public FanClubPagesTest {
protected:
    Ref<GWFavoriteThisGameController> showForm() {
        auto page = dynamicRefCast<GWFavoriteThisGameController>(GWControllerLoader::load("FavoriteThisGame", nullptr));
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        push(page);
        settle();
        return page;
    }
    // The form about the running game, which the player made a favourite with a review.
    Ref<GWFavoriteThisGameController> showRunningGamesFavourite() {
        app = runningId();
        sql("UPDATE application_players SET favorite = 1, review = 'Braaains.' WHERE user_id = ? AND application_id = "
            "?",
            {std::stoll(GameweaveUserOptions::lastLoggedInUserId()), std::stoll(app)});
        return showForm();
    }
    void settle() { EXPECT_TRUE(loop().runUntil([&] { return !loading(); })); }
    std::optional<server::ServerDatabase::Row> stored(const std::string& app) {
        return server->state().database.queryRow(
            "SELECT favorite, review FROM application_players WHERE user_id = ? AND application_id = ?",
            {std::stoll(GameweaveUserOptions::lastLoggedInUserId()), std::stoll(app)});
    }
    int posts() const { return requestsTo("POST", "client_applications/" + app + "/users/review.xml"); }
    std::optional<server::HandledRequest> lastPost() const {
        return lastRequestTo("POST", "client_applications/" + app + "/users/review.xml");
    }
    std::string app = "1004";
};

TEST_F(FavoriteFormTest, TheStarMakesItAFavouriteAndTheReviewIsSubmitted) {
    framed()->changeGameContext(otherGame());
    auto page = showForm();
    ASSERT_TRUE(page);
    EXPECT_TRUE(
        lastRequestTo("GET", "client_applications/1004/users/" + GameweaveUserOptions::lastLoggedInUserId() + ".xml"));
    EXPECT_FALSE(page->isFavorite());
    EXPECT_EQ(page->descriptionLabel()->text().rfind("Love the game?", 0), 0u);
    EXPECT_FALSE(page->rightBarButton());

    ASSERT_TRUE(driver.tap(page->favoriteButton()));
    settle();
    auto star = lastPost();
    ASSERT_TRUE(star);
    EXPECT_EQ(star->params.get("client_application_user[favorite]"), "1");
    EXPECT_FALSE(star->params.get("client_application_user[review]"));  // the star sends no review
    EXPECT_TRUE(page->isFavorite());
    EXPECT_NE(page->descriptionLabel()->text().find("You've added Pocket Galleon to your Favorites."), std::string::npos);
    ASSERT_TRUE(page->rightBarButton());
    EXPECT_EQ(ViewDriver::textOf(page->rightBarButton()), "Submit");

    // Typed as a player types: a tap in the field, then the keyboard.
    EXPECT_EQ(driver.tap(page->reviewTextField()), page->reviewTextField());
    ASSERT_TRUE(page->reviewTextField()->isFirstResponder());
    Keyboard::type({KeyPress::Kind::Text, "Salty and splendid."});
    ASSERT_TRUE(driver.tap(page->rightBarButton()));
    settle();
    EXPECT_EQ(lastPost()->params.get("client_application_user[review]"), "Salty and splendid.");
    EXPECT_TRUE(alertTitled(""));
    EXPECT_TRUE(driver.findByText("Your comment has been submitted."));
    auto row = stored(app);
    ASSERT_TRUE(row);
    EXPECT_EQ(server::ServerDatabase::integerAt(*row, 0), 1);
    EXPECT_EQ(server::ServerDatabase::textAt(*row, 1), "Salty and splendid.");
}

TEST_F(FavoriteFormTest, AnEmptyReviewIsNotSentAndARefusalKeepsTheText) {
    auto page = showRunningGamesFavourite();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isFavorite());
    EXPECT_EQ(page->reviewTextField()->text(), "Braaains.");
    const int before = posts();

    page->reviewTextField()->setText("");
    page->onSubmitReviewPressed();
    loop().runUntilIdle();
    EXPECT_TRUE(driver.findByText("You must enter a comment before submitting."));
    EXPECT_EQ(posts(), before);
    ASSERT_TRUE(driver.pressButton("OK"));

    // The server takes 1000 characters at most: the refusal leaves the page and the text as they were.
    const std::string essay(1200, 'z');
    page->reviewTextField()->setText(essay);
    page->onSubmitReviewPressed();
    settle();
    EXPECT_EQ(posts(), before + 1);
    EXPECT_EQ(page->reviewTextField()->text(), essay);
    EXPECT_TRUE(page->isFavorite());
    EXPECT_FALSE(driver.findByText("Your comment has been submitted."));
    EXPECT_EQ(server::ServerDatabase::textAt(*stored(app), 1), "Braaains.");
    // Told as every post the server did not take: the request road's page over the form, the form's
    // alert over both. Back leads to the form again, which loads the player's review again as each
    // time it is about to appear: the refused text gives way to the one the server keeps.
    EXPECT_TRUE(alertTitled("Oops! There was a problem:"));
    loop().advance(0.6);
    ASSERT_NE(errorPage(), nullptr);
    EXPECT_EQ(errorPage()->message(), GWActionRequest::kTryAgainMessage);
    dismissAlertsAndGoBack();
    EXPECT_EQ(stack()->topViewController(), page.get());
    settle();
    EXPECT_EQ(page->reviewTextField()->text(), "Braaains.");
    EXPECT_TRUE(page->isFavorite());
}

TEST_F(FavoriteFormTest, TheStarOnAFavouriteTakesItBackAndKeepsTheReview) {
    auto page = showRunningGamesFavourite();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->isFavorite());
    page->onFavoritePressed();
    settle();
    EXPECT_EQ(lastPost()->params.get("client_application_user[favorite]"), "0");
    EXPECT_FALSE(lastPost()->params.get("client_application_user[review]"));
    EXPECT_FALSE(page->isFavorite());
    EXPECT_FALSE(page->rightBarButton());
    auto row = stored(app);
    EXPECT_EQ(server::ServerDatabase::integerAt(*row, 0), 0);
    EXPECT_EQ(server::ServerDatabase::textAt(*row, 1), "Braaains.");
}

TEST_F(FavoriteFormTest, InLandscapeTheReviewAreaSlidesInBesideTheStar) {
    framed()->changeGameContext(otherGame());
    auto page = showForm();
    ASSERT_TRUE(page);
    const double w = page->view()->bounds().width();
    EXPECT_DOUBLE_EQ(page->favoriteButton()->center().x, w / 2);
    page->setReviewAreaAvailable(true, true);
    loop().advance(GWFavoriteThisGameController::kSlideSeconds + 0.1);
    EXPECT_DOUBLE_EQ(page->favoriteButton()->center().x, w * 0.3 / 2);
    EXPECT_DOUBLE_EQ(page->reviewArea()->frame().x(), w * 0.3);
    // Editing the review leaves the field as it is: the form has no container to shrink for the
    // keyboard, and the field is not one.
    const Rect field = page->reviewTextField()->frame();
    EXPECT_EQ(driver.tap(page->reviewTextField()), page->reviewTextField());
    EXPECT_TRUE(page->reviewTextField()->isFirstResponder());
    loop().advance(0.5);
    EXPECT_EQ(page->reviewTextField()->frame(), field);
    page->setReviewAreaAvailable(false, false);
    EXPECT_DOUBLE_EQ(page->reviewArea()->frame().x(), w);
}

}  // namespace
}  // namespace gw::testing
