// Games, profiles and discovery against the loopback server and its seeded world: profiles with
// per-game statistics, gamerscores, the game lists of players, the game's profile facts (from the
// stored info without a request), reviews and favourites, store descriptions, discovery pages and
// the featured games of the public class.
#include <gtest/gtest.h>

#include "platform/media/JpegEncoder.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWPaginatedSeriesHeader.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWClientApplication.h"
#include "sdk/services/social/GWGameDiscovery.h"
#include "sdk/services/social/GWGamePlayer.h"
#include "sdk/services/social/GWGameStats.h"
#include "sdk/services/social/GWPlayedGame.h"
#include "sdk/services/social/GWUsersCredential.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "tests/sdk/services/SocialFixture.h"

namespace gw::testing {
namespace {

using GamesTest = SocialFixture;

// Asks for the same kinds of data about the player and about Bram. For the player the service
// replaces his id with "me" in the path and sends no comparison; for Bram it adds the player as
// the one to compare with.
TEST_F(GamesTest, ProfilesOfThePlayerAndOfAnotherComparedWithHim) {
    const int64_t bram = player("Bram Okafor");  // links Twitter
    GWProfileService::getProfileForUser(servicesHost.userId, caller->success(), caller->failure());
    waitForCalls();
    EXPECT_EQ(lastPath(), "profiles/me/");
    EXPECT_FALSE(lastParameters().has("compared_to_user_id"));

    GWProfileService::getProfileForUser(std::to_string(bram), caller->success(), caller->failure());
    waitForCalls(2);
    EXPECT_EQ(lastParameters().value("compared_to_user_id"), "me");
    // The reply comes in sections: the player, his friends and games (pages whose headers carry the
    // totals), his linked credentials.
    auto sections = objectsOf<GWTableSectionDescription>(1);
    ASSERT_EQ(sections.size(), 4u);
    std::vector<std::string> identifiers;
    // A section need not have an identifier. A missing one becomes an empty string, which makes
    // the comparison below fail visibly.
    for (const auto& section : sections) identifiers.push_back(section->identifier().value_or(""));
    EXPECT_EQ(identifiers, (std::vector<std::string>{"profile", "friends", "games", "credentials"}));
    // Shortens access to a section's page; the indexes follow the order of identifiers just
    // checked.
    auto pageOf = [&](size_t i) { return sections[i]->page(); };
    auto players = pageOf(0)->objectsOf<GWUser>();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->name(), "Bram Okafor");
    // The profile section mixes types: the player and his gamerscore lie in the same page, and
    // each objectsOf call picks out its own type.
    auto scores = pageOf(0)->objectsOf<GWGamerscore>();
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_GT(scores[0]->gamerscore(), 0u);
    ASSERT_TRUE(pageOf(1)->header());
    // The header's total and the objects on the page are checked separately. Here they agree at 5,
    // since all of Bram's friends fit in the profile.
    EXPECT_EQ(pageOf(1)->header()->totalObjects(), 5u);
    EXPECT_EQ(pageOf(1)->objectsOf<GWUser>().size(), 5u);
    auto games = pageOf(2)->objectsOf<GWPlayedGame>();
    ASSERT_EQ(games.size(), 4u);
    ASSERT_TRUE(pageOf(2)->header());
    EXPECT_EQ(pageOf(2)->header()->totalObjects(), 4u);
    ASSERT_EQ(games[0]->userGameStats().size(), 2u);  // Bram's and the player's
    // The first statistics are Bram's, so he has the game, while the next check shows that the
    // local player does not.
    EXPECT_TRUE(games[0]->userGameStats()[0]->userHasGame());
    EXPECT_FALSE(games[0]->isOwnedByCurrentUser());
    EXPECT_EQ(pageOf(3)->objectsOf<GWUsersCredential>().size(), 1u);

    GWProfileService::getGamerscoreForUser(std::to_string(bram), caller->success(), caller->failure());
    waitForCalls(3);
    // The score asked for on its own must equal the one inside the profile, so the two requests
    // cannot drift apart.
    EXPECT_EQ(objectsOf<GWGamerscore>(2)[0]->gamerscore(), scores[0]->gamerscore());
    EXPECT_EQ(caller->failures.size(), 0u);

    // The player's own game list by his id asks for "me"; favourites only for another.
    GWClientApplicationService::getPlayedGamesForUser(servicesHost.userId, 1, 10, caller->success(), caller->failure());
    waitForCalls(4);
    EXPECT_EQ(lastPath(), "profiles/me/list_games");
    EXPECT_FALSE(lastParameters().has("compared_to_user_id"));
    // Asks for Bram's favourites, so the comparison with "me" returns, together with the filter
    // that cuts his four games to one.
    GWClientApplicationService::getFavoriteGamesForUser(std::to_string(bram), 1, 10, caller->success(), caller->failure());
    waitForCalls(5);
    EXPECT_EQ(lastParameters().value("compared_to_user_id"), "me");
    EXPECT_EQ(lastParameters().value("only_favorites"), "1");
    EXPECT_EQ(objectsOf<GWPlayedGame>(4).size(), 1u);
}

// Calls that take no callbacks must stay silent even when the server refuses one of them.
TEST_F(GamesTest, FireAndForgetReportsNothing) {
    // The rule applies to one request and is set before the call it is meant for.
    gameweave->failures().set("profiles/viewed_own", server::FailureRule::withStatus(500, "").once());
    GWProfileService::viewedOwnProfilePage();
    GWClientApplicationService::viewedFanClub("");
    // With no callback to wait for, the server's own request count shows that both calls arrived.
    // The idle run after it gives the failed reply time to be handled before silence is checked.
    ASSERT_TRUE(loop().runUntil([&] { return gameweave->requestCount() >= 2; }));
    loop().runUntilIdle();
    EXPECT_EQ(caller->calls(), 0u);
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(GamesTest, TheRunningGamesFactsComeFromTheStoredInfo) {
    // The stored info is put in place by the test, with the running game's id 1, so that the
    // service finds it without asking the server.
    social.gameInfo = GWGameProfilePageInfo::defaultInfo();
    social.gameInfo->setResourceId("1");
    const size_t before = gameweave->requestCount();
    GWClientApplicationService::getGameProfilePageInfo("", caller->success(), caller->failure());
    // Checked without waiting: the success has to come before the call returns.
    ASSERT_EQ(caller->successes.size(), 1u);  // at once
    // Compares pointers, so the caller receives the stored object itself and not a copy. A change
    // the caller makes to it would be seen by everyone who uses the stored info.
    EXPECT_EQ(caller->series()->objectAtIndex(0).get(), social.gameInfo.get());
    EXPECT_TRUE(social.gameInfo->ownedByLocalPlayer());
    EXPECT_EQ(social.gameInfo->suggestionsForumId(), "0");

    // Another game's facts and a comparison are asked for.
    GWClientApplicationService::getGameProfilePageInfo("1005", caller->success(), caller->failure());
    // The total includes the immediate success above, so the first reply from the server is call
    // 2.
    waitForCalls(2);
    auto info = objectsOf<GWGameProfilePageInfo>(1);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0]->name(), "Word Ferret");
    EXPECT_TRUE(info[0]->hasiPurchase());
    // A comparison goes to the server even for the running game, because the stored info knows
    // nothing of the other player's score.
    GWClientApplicationService::getGameProfilePageComparisonInfo("", std::to_string(player("Ada Whitlock")), caller->success(),
                                                                 caller->failure());
    waitForCalls(3);
    EXPECT_EQ(lastPath(), "apps/1.xml");
    auto comparison = objectsOf<GWGameProfilePageComparisonInfo>(2);
    ASSERT_EQ(comparison.size(), 1u);
    ASSERT_TRUE(comparison[0]->gameProfilePageInfo());
    EXPECT_EQ(comparison[0]->gameProfilePageInfo()->name(), "Brainloaf");
    EXPECT_GT(comparison[0]->comparedUsersAchievementsScore(), 0);
    // Three calls but two requests: the first was answered from the stored info.
    EXPECT_EQ(gameweave->requestCount(), before + 2);
}

// Follows one review through being written, read and unfavoured, then reads a store description
// and the games of friends.
TEST_F(GamesTest, ReviewsFavouritesAndDescriptions) {
    GWClientApplicationService::makeGameFavorite("", std::string("Zombies!"), caller->success(), caller->failure());
    waitForCalls();
    GWClientApplicationService::getPlayerReviewForGame("", "", caller->success(), caller->failure());
    waitForCalls(2);
    // Here the path carries the player's real id, where the profile requests write "me".
    EXPECT_EQ(lastPath(), "client_applications/1/users/" + servicesHost.userId + ".xml");
    auto review = objectsOf<GWPlayerReview>(1);
    ASSERT_EQ(review.size(), 1u);
    EXPECT_TRUE(review[0]->favorite());
    EXPECT_EQ(review[0]->review(), "Zombies!");
    GWClientApplicationService::unfavoriteGame("", caller->success(), caller->failure());
    waitForCalls(3);
    // Unfavouring clears the mark and leaves the written review as it was, so the two must be
    // treated as separate facts.
    EXPECT_FALSE(objectsOf<GWPlayerReview>(2)[0]->favorite());
    EXPECT_EQ(objectsOf<GWPlayerReview>(2)[0]->review(), "Zombies!");

    GWApplicationDescriptionService::getDescription("1004", caller->success(), caller->failure());
    waitForCalls(4);
    auto description = objectsOf<GWApplicationDescription>(3);
    ASSERT_EQ(description.size(), 1u);
    EXPECT_EQ(description[0]->name(), "Pocket Galleon");
    EXPECT_EQ(description[0]->price(), "$2.99");
    // The id asked for comes back in the description, which ties the reply to its request.
    EXPECT_EQ(description[0]->applicationId(), "1004");

    // The games the player's friends play.
    server::follow(gameweave->state().database, userId, player("Ada Whitlock"), 1);
    GWClientApplicationService::getPlayedGamesForLocalUsersFriends(1, caller->success(), caller->failure());
    waitForCalls(5);
    EXPECT_EQ(objectsOf<GWPlayedGame>(4).size(), 4u);
    // Ada is the one friend made in this test, so the first game counts a single friend who has
    // it.
    EXPECT_EQ(objectsOf<GWPlayedGame>(4)[0]->friendsWithApp(), 1u);
}

// Discovery pages depend on the screen: the orientation is taken from the host's state when the
// request is made, and switching it later in the test changes the next request.
TEST_F(GamesTest, DiscoveryPagesForTheScreen) {
    GWGameDiscoveryService::getGameDiscoveryCategoriesOnSuccess(caller->success(), caller->failure());
    waitForCalls();
    EXPECT_EQ(lastPath(), "game_discovery_categories");
    // The call names no page, yet page 1 is sent.
    EXPECT_EQ(lastParameters().value("page"), "1");
    EXPECT_EQ(lastParameters().value("orientation"), "landscape");
    auto categories = objectsOf<GWGameDiscoveryCategory>();
    ASSERT_EQ(categories.size(), 4u);
    EXPECT_EQ(categories[0]->name(), "Puzzles");
    // The news item arrives in the same reply as the categories and is told apart by its type, not
    // by its position.
    EXPECT_EQ(objectsOf<GWGameDiscoveryNewsItem>().size(), 1u);

    // The name of the page to open comes from the category itself, and the server's path is built
    // from it, here "strategy" with ".xml" added.
    GWGameDiscoveryService::getDiscoveryPageNamed(categories[1]->targetDiscoveryActionName(), 1, caller->success(),
                                                  caller->failure());
    waitForCalls(2);
    EXPECT_EQ(lastPath(), "game_discovery_categories/strategy.xml");
    EXPECT_EQ(objectsOf<GWPlayedGame>(1).size(), 4u);

    social.landscape = false;
    GWGameDiscoveryService::getNowPlayingFeaturedPlacement(caller->success(), caller->failure());
    waitForCalls(3);
    EXPECT_EQ(lastParameters().value("orientation"), "portrait");
    auto banners = objectsOf<GWGameDiscoveryImageHyperlink>(2);
    ASSERT_EQ(banners.size(), 2u);
    // One reply brings both kinds of banner: the first leads to a category and the second to a
    // purchase, so a banner has to be asked what it is before it is followed.
    EXPECT_TRUE(banners[0]->isCategoryLink());
    EXPECT_FALSE(banners[0]->isIPurchaseLink());
    EXPECT_FLOAT_EQ(banners[0]->secondsToDisplay(), 4.5f);
    EXPECT_TRUE(banners[1]->isIPurchaseLink());

    // A page the server does not know is a failure, unlike a known page without games, which is an
    // empty success.
    GWGameDiscoveryService::getDiscoveryPageNamed(std::string("no_such_page"), 1, caller->success(), caller->failure());
    waitForCalls(4);
    EXPECT_EQ(caller->failures.size(), 1u);
}

TEST_F(GamesTest, FeaturedGamesReachTheClassDelegate) {
    // Notes the size of each delivery and keeps the objects of the latest one. The stored
    // references keep those objects alive after the callback has returned.
    struct Games : GWPlayedGameDelegate {
        void didGetFeaturedGames(const std::vector<Ref<Object>>& objects) override {
            got.push_back(objects.size());
            last = objects;
        }
        void didFailGetFeaturedGames() override { ++failed; }
        std::vector<size_t> got;
        std::vector<Ref<Object>> last;
        int failed = 0;
    } games;
    // The class holds a plain pointer to this local object, so it is cleared again before the test
    // ends.
    GWPlayedGame::setDelegate(&games);
    GWPlayedGame::getFeaturedGames();
    ASSERT_TRUE(loop().runUntil([&] { return games.got.size() == 1; }));
    EXPECT_EQ(games.got[0], 4u);
    EXPECT_EQ(lastPath(), "game_discovery_categories/developers_picks.xml");
    // An empty list is still a delivery: the delegate is called with no objects, and the failure
    // count stays at zero.
    answerNextWith("game_discovery_categories/developers_picks.xml", "<resources></resources>");
    GWPlayedGame::getFeaturedGames();
    ASSERT_TRUE(loop().runUntil([&] { return games.got.size() == 2; }));
    EXPECT_EQ(games.got[1], 0u);
    answerNextWith("game_discovery_categories/developers_picks.xml",
                   "<resources><played_game><id>3</id><name>X</name><client_application_id>3</client_application_id>"
                   "<total_gamerscore>-4</total_gamerscore><rating>5</rating></played_game>"
                   "<game_discovery_news_item><title>New</title></game_discovery_news_item></resources>");
    GWPlayedGame::getFeaturedGames();
    // The delegate hears every object of the reply, not only its games. A negative count reads as
    // none and a field of the server's own is passed over; the game stays.
    ASSERT_TRUE(loop().runUntil([&] { return games.got.size() == 3; }));
    // The game and the news item make two. Code behind this delegate must therefore check the type
    // of an object before using it as a game.
    ASSERT_EQ(games.got[2], 2u);
    auto* game = dynamic_cast<GWPlayedGame*>(games.last[0].get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->name(), "X");
    // The reply says -4, but the field cannot be negative, so it stays at 0 and the rest of the
    // game is kept.
    EXPECT_EQ(game->totalGamerscore(), 0u);
    EXPECT_NE(dynamic_cast<GWGameDiscoveryNewsItem*>(games.last[1].get()), nullptr);
    EXPECT_EQ(games.failed, 0);
    GWPlayedGame::setDelegate(nullptr);
}

// Shows the three ways an icon request can end: unusable bytes, a fresh picture, and a picture
// from the cache. The downloads are recorded by the fixture and completed by hand.
TEST_F(GamesTest, IconsComeFromTheCacheAtOnceOrFromDownloadsThatArePictures) {
    struct Icons : GWPlayedGameDelegate {
        void didGetGameIcon(const Ref<Picture>& icon, GWPlayedGame*) override { got.push_back(icon); }
        void didFailGetGameIconGWPlayedGame(GWPlayedGame*) override { ++failed; }
        std::vector<Ref<Picture>> got;
        int failed = 0;
    } icons;
    GWPlayedGame::setDelegate(&icons);
    Ref<GWPlayedGame> game = make<GWPlayedGame>();
    // Nothing is fetched from this address: the fixture records the request, and the test supplies
    // the bytes through its success handler.
    game->setIconUrl("http://images.invalid/galleon.png");

    // A download whose bytes are no picture fails; one that is a picture is cached and delivered.
    EXPECT_FALSE(game->getGameIcon());
    ASSERT_EQ(social.downloads.size(), 1u);
    // The download itself succeeds here. The failure arises afterwards, when the four bytes turn
    // out not to be a picture.
    social.downloads[0].onSuccess.invoke(make<GWDownloadedData>(std::vector<uint8_t>{'n', 'o', 'p', 'e'}));
    ASSERT_TRUE(loop().runUntil([&] { return icons.failed == 1; }));
    game->getGameIcon();
    // A second download shows that the failed attempt was not cached, so an icon can be asked for
    // again.
    ASSERT_EQ(social.downloads.size(), 2u);
    Image image(3, 2);
    std::fill(image.pixels.begin(), image.pixels.end(), 200);
    // The bytes are a JPEG although the address ends in .png: the content decides whether it is a
    // picture, not the name.
    social.downloads[1].onSuccess.invoke(make<GWDownloadedData>(encodeJpeg(image, 0.9f)));
    ASSERT_TRUE(loop().runUntil([&] { return icons.got.size() == 1; }));
    // The encoded image is 3 by 2, so a width of 3 shows that the delivered picture was decoded
    // from these bytes.
    EXPECT_EQ(icons.got[0]->width(), 3);
    // The cache is keyed by the icon's address, which is how the next call finds the picture.
    ASSERT_EQ(social.cache.count(game->iconUrl()), 1u);

    // Now cached: the delegate hears it before the call returns, and nothing is downloaded.
    EXPECT_FALSE(game->getGameIcon());
    EXPECT_EQ(icons.got.size(), 2u);
    EXPECT_EQ(social.downloads.size(), 2u);
    GWPlayedGame::setDelegate(nullptr);
}

}  // namespace
}  // namespace gw::testing
