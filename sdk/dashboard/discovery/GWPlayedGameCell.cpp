/*
 * Lays out a game's row once and then refills it for each game the row is given.
 * initGWTableCellHelper() makes the views, with one column per player on the right;
 * onResourceChanged() hides the optional ones first and shows those the game's stats call for, so
 * a reused row keeps nothing of the game before. The stats decide between one score, two compared
 * scores and a cart in place of the local player's score. The cart's touch leads to
 * showIPurchasePage(), which uses the id stored by the last refill.
 */
#include "sdk/dashboard/discovery/GWPlayedGameCell.h"

#include <cstdio>

#include "platform/foundation/ExternalURLOpener.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/discovery/GWDiscoveryPageLinks.h"
#include "sdk/dashboard/discovery/GWDiscoveryViews.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/social/GWPlayedGame.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"

namespace gw {
namespace {

constexpr double kPlayedGameCellHeight = 56;

Ref<GWImageView> addIcon(View* parent, const Rect& frame) {
    auto icon = make<GWImageView>(frame);
    parent->addSubview(icon);
    return icon;
}

// The players' columns stand under the pictures of the list's leading row (GWDefaultLeadingCell): the
// compared player's (the first stat view) under the right-hand picture, the local player's (the
// second, or the cart that takes its place) under the picture beside it. With one entry the first
// column is the local player's, whose picture the leading row then shows on the right.
constexpr double kPlayedGameColumnWidth = 38;
// The two columns touch: the second runs from 241 to 279, where the first begins and runs to 317.
constexpr double kPlayedGameFirstColumnX = 279;   // under the right icon (282 - 320)
constexpr double kPlayedGameSecondColumnX = 241;  // under the second-from-right icon (244 - 276)

// One player's column: the points icon, the score under it and the favourite mark under that.
Ref<View> addStatView(View* parent, double x, Ref<GWImageView>& pointsIcon, Ref<Label>& score, Ref<GWImageView>& favourite) {
    const double w = kPlayedGameColumnWidth;
    // The column is 40 points high from y 8, which centres it in the 56-point row (8 + 40 + 8).
    // Its parts stack without overlap: icon 0 to 16, score 17 to 31, favourite mark 31 to 40.
    auto v = make<View>(Rect(x, 8, w, 40));
    v->setBackgroundColor(Color::clear());
    // A flexible left margin keeps the column at the right edge when the row is wider than 320,
    // while the name takes up the added width.
    v->setAutoresizingMask(FlexibleLeftMargin);
    parent->addSubview(v);
    pointsIcon = addIcon(v.get(), Rect((w - 16) / 2, 0, 16, 16));
    score = gwDiscoveryLabel(v.get(), Rect(0, 17, w, 14), 11, true);
    score->setTextAlignment(TextAlignment::Center);
    favourite = addIcon(v.get(), Rect((w - 12) / 2, 31, 12, 9));
    // Small marks, not pictures: a picture's frame would reach over the score under them.
    pointsIcon->setUnframed(true);
    favourite->setUnframed(true);
    return v;
}

std::string number(uint32_t n) {
    // The largest 32-bit value, 4294967295, has ten digits, so sixteen bytes leave room for it and
    // the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u", n);
    return buf;
}

}  // namespace

void GWPlayedGameCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    setFrame(Rect(0, 0, 320, kPlayedGameCellHeight));
    View* c = contentView();
    mIconView = addIcon(c, Rect(8, 6, 44, 44));
    mNameLabel = gwDiscoveryLabel(c, Rect(60, 9, 150, 20), 14, true);
    mNameLabel->setAutoresizingMask(FlexibleWidth);
    mFriendsWithAppLabel = gwDiscoveryLabel(c, Rect(60, 29, 150, 16), 11, false);
    mFriendsWithAppLabel->setAutoresizingMask(FlexibleWidth);
    mFirstStatView = addStatView(c, kPlayedGameFirstColumnX, mFirstGamerScoreIcon, mFirstGamerScoreLabel, mFirstFavoritedIcon);
    mSecondStatView = addStatView(c, kPlayedGameSecondColumnX, mSecondGamerScoreIcon, mSecondGamerScoreLabel, mSecondFavoritedIcon);
    // The divider covers 278 to 280, one point on either side of the line where the columns meet.
    mComparisonDividerIcon = addIcon(c, Rect(kPlayedGameFirstColumnX - 1, 10, 2, 36));
    mComparisonDividerIcon->setAutoresizingMask(FlexibleLeftMargin);
    mComparisonDividerIcon->setUnframed(true);
    mComparisonDividerIcon->setImage(GWImageLoader::loadImage("GWComparisonDivider.png"));
    mFirstFavoritedIcon->setImage(GWImageLoader::loadImage("GWFavoriteGameIcon.png"));
    mSecondFavoritedIcon->setImage(GWImageLoader::loadImage("GWFavoriteGameIcon.png"));
    // The cart is 40 wide over a 38-point column, so it starts one point to the left: 241 + (38 -
    // 40) / 2 = 240. It reaches 280 and thus overlaps the divider.
    mShoppingCartButton = make<Button>(Rect(kPlayedGameSecondColumnX + (kPlayedGameColumnWidth - 40) / 2, 12, 40, 32));
    mShoppingCartButton->setAutoresizingMask(FlexibleLeftMargin);
    mShoppingCartButton->setImage(GWImageLoader::loadImage("GWShoppingCart.png"), StateNormal);
    mShoppingCartButton->addTarget(this, [this](Control&) { showIPurchasePage(); }, TouchUpInside);
    c->addSubview(mShoppingCartButton);
    mMiniScreenshotOneView = addIcon(c, Rect(60, 30, 30, 20));
    mMiniScreenshotTwoView = addIcon(c, Rect(94, 30, 30, 20));
}

GWPlayedGame* GWPlayedGameCell::game() const { return dynamic_cast<GWPlayedGame*>(resource()); }

void GWPlayedGameCell::onResourceChanged(Object* resource) {
    auto* g = dynamic_cast<GWPlayedGame*>(resource);
    // A resource of another type, or none, leaves the row as it was.
    if (!g) return;
    mClientApplicationId = g->clientApplicationId();
    mNameLabel->setText(g->name());
    const uint32_t friends = g->friendsWithApp();
    mFriendsWithAppLabel->setHidden(friends == 0);
    // One friend gives "1 friend has this game", three give "3 friends have this game"; with none
    // the label is hidden, so its old text does not show.
    if (friends > 0) mFriendsWithAppLabel->setText(number(friends) + (friends == 1 ? " friend has" : " friends have") + " this game");
    mIconView->setDefaultImage(GWImageLoader::loadImage("GWDefaultApplicationIcon.png"));
    mIconView->setImageUrl(g->iconUrl());

    // Everything that depends on the stats starts hidden. The branches below only reveal, so a
    // part that a branch leaves out stays away.
    mFirstStatView->setHidden(true);
    mSecondStatView->setHidden(true);
    mShoppingCartButton->setHidden(true);
    mFirstFavoritedIcon->setHidden(true);
    mSecondFavoritedIcon->setHidden(true);
    mComparisonDividerIcon->setHidden(true);

    bool cartOffered = false;
    const auto& stats = g->userGameStats();
    if (!stats.empty()) {
        // The player's own entry is one of the first two; the other one is the compared player's.
        const std::string me = GameweaveUserOptions::lastLoggedInUserId();
        // A single entry is taken as the local player's whatever its user id. With two or more, an
        // entry 0 with another id makes entry 1 the local player's.
        const bool firstIsMine = stats[0]->userId() == me || stats.size() < 2;
        GWUserGameStat* mine = firstIsMine ? stats[0].get() : stats[1].get();
        GWUserGameStat* theirs = stats.size() < 2 ? nullptr : (firstIsMine ? stats[1].get() : stats[0].get());
        // Both icons go back to the plain picture each time, because a reused row may still carry
        // the winner's picture from another game.
        mFirstGamerScoreIcon->setImage(GWImageLoader::loadImage("GWTableWeavePoints.png"));
        mSecondGamerScoreIcon->setImage(GWImageLoader::loadImage("GWTableWeavePoints.png"));
        mFirstStatView->setHidden(false);
        if (!theirs) {
            mFirstGamerScoreLabel->setText(number(mine->userGamerScore()));
            mFirstFavoritedIcon->setHidden(!mine->userFavoritedGame());
        } else {
            // The cart needs a compared player, an icon address and a local player without the
            // game. It then hides the second column, its favourite mark included.
            cartOffered = !g->iconUrl().empty() && !mine->userHasGame();
            mSecondStatView->setHidden(cartOffered);
            mFirstGamerScoreLabel->setText(number(theirs->userGamerScore()));
            mSecondGamerScoreLabel->setText(number(mine->userGamerScore()));
            mComparisonDividerIcon->setHidden(false);
            // The cart was added after the divider and overlaps it, so the divider has to be
            // raised to stay visible.
            contentView()->bringSubviewToFront(mComparisonDividerIcon.get());
            mFirstFavoritedIcon->setHidden(!theirs->userFavoritedGame());
            mSecondFavoritedIcon->setHidden(!mine->userFavoritedGame());
            // With 120 for the compared player and 80 for the local one, the first icon gets the
            // winner's picture. Equal scores mark nobody, and with a cart there is no second score
            // to beat.
            if (!cartOffered && theirs->userGamerScore() != mine->userGamerScore()) {
                GWImageView* winner = theirs->userGamerScore() > mine->userGamerScore() ? mFirstGamerScoreIcon.get()
                                                                                        : mSecondGamerScoreIcon.get();
                winner->setImage(GWImageLoader::loadImage("GWTableWeavePointsWin.png"));
            }
        }
    }
    mMiniScreenshotOneView->setHidden(true);
    mMiniScreenshotTwoView->setHidden(true);
    // Position and width stay as the table set them; only the height goes back to 56.
    Rect f = frame();
    setFrame(Rect(f.x(), f.y(), f.width(), kPlayedGameCellHeight));

    mShoppingCartButton->setHidden(!cartOffered);
    mShoppingCartButton->setUserInteractionEnabled(cartOffered);
    // Any stats entry shows the first column, so the arrow is left to games without stats. The
    // icon address is required because GWPlayedGameController opens no description page for a game
    // without one.
    const bool disclosure = !cartOffered && mFirstStatView->isHidden() && !g->iconUrl().empty();
    setAccessoryType(disclosure ? TableViewCell::Accessory::DisclosureIndicator : TableViewCell::Accessory::None);
}

void GWPlayedGameCell::showIPurchasePage() {
    GWTableControllerHelper* owner = owningTable();
    // The page is pushed on the table owner's stack, so a cell without an owner, or an owner
    // outside a navigation controller, does nothing.
    if (!owner || !owner->navigationController()) return;
    if (Ref<ViewController> page = GWDiscoveryPageLinks::applicationDescription(mClientApplicationId, "playedGameCell"))
        owner->navigationController()->pushViewController(page, true);
}

void GWPlayedGameCell::showAppStorePage() {
    if (GWPlayedGame* g = game(); g && !g->iTunesAppStoreUrl().empty()) ExternalURLOpener::openURL(g->iTunesAppStoreUrl());
}

}  // namespace gw
