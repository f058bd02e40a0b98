/*
 * Builds and fills two kinds of achievement row: one sets two players' unlocks side by side, the
 * other shows the player's own progress as a bar with a percentage bubble. The views are created
 * once and filled again for each achievement the row is given, so a fill has to undo what the
 * previous one left. The comparison row works out its own height while it is filled. The
 * progression row keeps a fixed height and leaves the placing of texts, bar and bubble to
 * layoutSubviews, which relies on the percentage and flag stored by the fill.
 */
#include "sdk/dashboard/game/GWAchievementCells.h"

#include <algorithm>
#include <cmath>

#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/game/GWGamePageLinks.h"
#include "sdk/dashboard/game/GWGameViews.h"
#include "sdk/services/GWAchievement.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"

namespace gw {
namespace {

const Color kAchievementCellsDark = gwGameTitleColor();
const Color kAchievementCellsGrey = gwGameDetailColor();

// Views on the row's right keep their distance from its right edge as the row widens (landscape).
Ref<View> addContainer(View* parent, const Rect& frame, unsigned autoresizing = FlexibleLeftMargin) {
    auto v = make<View>(frame);
    v->setAutoresizingMask(autoresizing);
    v->setBackgroundColor(Color::clear());
    parent->addSubview(v);
    return v;
}

void place(View* view, double x, double y, double w, double h) { view->setFrame(Rect(x, y, w, h)); }

// The unlocked icon with the achievement's picture over it, or the locked icon alone.
void showUnlockState(GWImageView* icon, bool unlocked, const std::string& iconUrl, const char* unlockedDefault) {
    if (unlocked) {
        // The default goes in before the url, so the unlocked icon is already set when the
        // achievement's picture is asked for.
        icon->setDefaultImage(GWImageLoader::loadImage(unlockedDefault));
        icon->setImageUrl(iconUrl);
    } else {
        // The url is cleared first and the locked icon set after it, so the icon has the last word
        // over a picture from the row's earlier achievement. This branch does not read `iconUrl`
        // or `unlockedDefault`.
        icon->setImageUrl("");
        icon->setDefaultImage(GWImageLoader::loadImage("GWLockedAchievementIcon.png"));
        icon->setImage(GWImageLoader::loadImage("GWLockedAchievementIcon.png"));
    }
}

// The size `label`'s text needs within `width` × `maxHeight` (unbounded height when 0).
Size neededSize(const Label* label, double width, double maxHeight = 0) {
    if (label->text().empty()) return {0, 0};
    // Measured without a height limit and capped afterwards: a text that needs 40 with a
    // `maxHeight` of 27 comes back as 27, and with a `maxHeight` of 0 as 40.
    Size s = label->font().sizeOf(label->text(), width, 0);
    s.width = std::min(s.width, width);
    if (maxHeight > 0) s.height = std::min(s.height, maxHeight);
    return s;
}

}  // namespace

// Comparison row ----------------------------------------------------------------------------------------

void GWAchievementCompareListCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    place(this, 0, 0, 320, 70);
    View* c = contentView();
    mTitleLabel = gwAddLabel(c, Rect(10, 8, 170, 19), 14, true, kAchievementCellsDark);
    mDescriptionLabel = gwAddLabel(c, Rect(10, 28, 170, 30), 11, false, kAchievementCellsGrey);
    // No line limit: onResourceChanged fits the label's height to its text and the row's height to
    // the label.
    mDescriptionLabel->setNumberOfLines(0);
    mTitleLabel->setAutoresizingMask(FlexibleWidth);
    mDescriptionLabel->setAutoresizingMask(FlexibleWidth);
    mGamerScoreContainer = addContainer(c, Rect(190, 20, 40, 30));
    mGamerScoreLabel = gwAddLabel(mGamerScoreContainer.get(), Rect(0, 0, 40, 30), 14, true, kAchievementCellsDark);
    mGamerScoreLabel->setTextAlignment(TextAlignment::Center);
    mFirstIconContainer = addContainer(c, Rect(236, 10, 37, 50));
    mFirstUnlockedIcon = make<GWImageView>(Rect(0, 6, 37, 37));
    mFirstIconContainer->addSubview(mFirstUnlockedIcon);
    // The icon columns are 5 apart (236 + 37 = 273, then 278), and the second ends 5 before the
    // edge of a 320 wide row (278 + 37 = 315).
    mSecondIconContainer = addContainer(c, Rect(278, 10, 37, 50));
    mSecondUnlockedIcon = make<GWImageView>(Rect(0, 6, 37, 37));
    mSecondIconContainer->addSubview(mSecondUnlockedIcon);
}

void GWAchievementCompareListCell::onResourceChanged(Object* resource) {
    auto* a = dynamic_cast<GWAchievement*>(resource);
    if (!a) return;
    const std::string& other = a->comparedToUserId();
    // Comparing the local player with themselves counts as no comparison, as does an empty id.
    const bool comparing = !other.empty() && !GWGamePageLinks::isLocalUserId(other);
    mSecondIconContainer->setHidden(!comparing);
    // When comparing, the player's own state goes to the second icon and the first is left to the
    // other player; otherwise it takes the first icon and the second is hidden.
    GWImageView* mine = comparing ? mSecondUnlockedIcon.get() : mFirstUnlockedIcon.get();
    if (comparing) {
        if (a->isUnlockedByComparedToUser() && a->isUnlocked()) {
            // The achievement's picture appears for the other player only when the local player
            // has unlocked it too.
            showUnlockState(mFirstUnlockedIcon.get(), true, a->iconUrl(), "GWUnlockedAchievementIconNotSquare.png");
        } else if (a->isUnlockedByComparedToUser()) {
            // The other player's unlock shows no picture the player has not earned.
            mFirstUnlockedIcon->setImageUrl("");
            // Set both as default and as image after the url is cleared, in the order
            // showUnlockState uses for a locked icon, so that no earlier picture stays.
            mFirstUnlockedIcon->setDefaultImage(GWImageLoader::loadImage("GWUnlockedAchievementIconNotSquare.png"));
            mFirstUnlockedIcon->setImage(GWImageLoader::loadImage("GWUnlockedAchievementIconNotSquare.png"));
        } else {
            // The empty strings are not used: the locked branch reads neither of them.
            showUnlockState(mFirstUnlockedIcon.get(), false, "", "");
        }
    }
    showUnlockState(mine, a->isUnlocked(), a->iconUrl(), "GWUnlockedAchievementIconNotSquare.png");

    View* visible = comparing ? mSecondIconContainer.get() : mFirstIconContainer.get();
    Rect score = mGamerScoreContainer->frame();
    score.origin.x = visible->frame().origin.x - score.width() - 5;
    mGamerScoreContainer->setFrame(score);
    for (Label* l : {mTitleLabel.get(), mDescriptionLabel.get()}) {
        Rect f = l->frame();
        // Leaves 10 between text and score: with the score at 191 and a label at 10, the width is
        // 171. This must be settled before the description is measured, because its height depends
        // on the width.
        f.size.width = score.origin.x - f.origin.x - 10;
        l->setFrame(f);
    }
    // Only the local player's unlock reveals a secret; the other player's unlock leaves the
    // placeholder texts in place.
    const bool readable = !a->isSecret() || a->isUnlocked();
    mTitleLabel->setText(readable ? a->title() : kSecretTitle);
    mDescriptionLabel->setText(readable ? a->description() : kSecretDescription);
    if (!mDescriptionLabel->text().empty()) {
        Rect f = mDescriptionLabel->frame();
        // Rounded up, so that a fractional height such as 26.4 becomes 27 and does not cut the
        // last line.
        f.size.height = std::ceil(neededSize(mDescriptionLabel.get(), f.width()).height);
        mDescriptionLabel->setFrame(f);
    }
    const Rect icons = mFirstIconContainer->frame();
    Rect cell = frame();
    // The row is never lower than the icons with their margin above and below, 10 * 2 + 50 = 70.
    // The description starts at 28, so up to a height of 32 it fits in that; at 60 it ends at 88
    // and the row becomes 98.
    cell.size.height = std::max(mDescriptionLabel->frame().maxY() + 10, icons.origin.y * 2 + icons.height());
    setFrame(cell);
    setNeedsLayout();
    mGamerScoreLabel->setText(std::to_string(int32_t(a->gamerscore())));
}

// Progression row ---------------------------------------------------------------------------------------

void GWAchievementProgressionList::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    place(this, 0, 0, 320, 84);
    View* c = contentView();
    mUnlockedIcon = make<GWImageView>(Rect(10, 5, 40, 40));
    c->addSubview(mUnlockedIcon);
    mTitleLabel = gwAddLabel(c, Rect(65, 5, 200, 19), 14, true, kAchievementCellsDark);
    mDescriptionLabel = gwAddLabel(c, Rect(65, 50, 200, 27), 11, false, kAchievementCellsGrey);
    mDescriptionLabel->setNumberOfLines(2);
    mGamerScoreContainer = addContainer(c, Rect(275, 5, 40, 30));
    mGamerScoreLabel = gwAddLabel(mGamerScoreContainer.get(), Rect(0, 0, 40, 30), 14, true, kAchievementCellsDark);
    mGamerScoreLabel->setTextAlignment(TextAlignment::Center);
    mProgressBackground = make<GWImageView>(Rect(65, 30, 200, 12));
    mProgressBackground->setAutoresizingMask(FlexibleWidth);
    c->addSubview(mProgressBackground);
    // Has no autoresizing mask, unlike the background: layoutSubviews derives the bar's frame from
    // the background's, which does widen with the row.
    mProgressBar = make<GWImageView>(Rect(65, 30, 200, 12));
    c->addSubview(mProgressBar);
    // Its position follows the end of the bar, so layoutSubviews places it by hand and the 0, 0
    // here is provisional.
    mProgressionBubbleContainer = addContainer(c, Rect(0, 0, 34, 16), AutoresizingNone);
    mProgressionBubbleContainer->setBackgroundColor(Color::rgb(0.1, 0.35, 0.15, 0.9));
    mProgressAmountBubbleLabel = gwAddLabel(mProgressionBubbleContainer.get(), Rect(0, 0, 34, 16), 10, true, Color::rgb(1, 1, 1));
    mProgressAmountBubbleLabel->setTextAlignment(TextAlignment::Center);
    for (GWImageView* v : {mProgressBackground.get(), mProgressBar.get()}) {
        v->setContentMode(ContentMode::ScaleToFill);
        v->setUnframed(true);
        v->setUseSharpCorners(true);
    }
}

void GWAchievementProgressionList::onResourceChanged(Object* resource) {
    auto* a = dynamic_cast<GWAchievement*>(resource);
    if (!a) return;
    showUnlockState(mUnlockedIcon.get(), a->isUnlocked(), a->iconUrl(), "GWUnlockedAchievementIcon.png");
    // A secret achievement shows its texts as soon as the player has made any progress on it.
    const bool hidden = a->isSecret() && a->percentComplete() == 0.0;
    mTitleLabel->setText(hidden ? GWAchievementCompareListCell::kSecretTitle : a->title());
    mDescriptionLabel->setText(hidden ? GWAchievementCompareListCell::kSecretDescription : a->description());
    // Puts back the frames from initGWTableCellHelper. layoutSubviews shrinks both labels and, for
    // a row without a bar, moves the description up; a reused row that now has a bar would
    // otherwise keep the description where the bar is drawn.
    mDescriptionLabel->setFrame(Rect(65, 50, 200, 27));
    mTitleLabel->setFrame(Rect(65, 5, 200, 19));
    mGamerScoreLabel->setText(std::to_string(int32_t(a->gamerscore())));
    const double percent = a->percentComplete();
    // There is a bar from 1 percent up, except at exactly 100: 0.5 has none, 1.0 and 99.9 have
    // one. A secret achievement at 0.5 therefore shows its texts but no bar.
    const bool noBar = percent < 1.0 || percent == 100.0;
    mProgressBackground->setHidden(noBar);
    mProgressBar->setHidden(noBar);
    mProgressionBubbleContainer->setHidden(noBar);
    // Tells layoutSubviews to close the gap that the hidden bar leaves between title and
    // description.
    mTextNeedsRearrangement = noBar;
    if (!noBar) {
        if (Ref<Picture> p = GWImageLoader::loadImage("GWAchievementProgressBackground.png")) mProgressBackground->setImage(p->stretchable(10, 0));
        if (Ref<Picture> p = GWImageLoader::loadImage("GWAchievementProgressBar.png")) mProgressBar->setImage(p->stretchable(10, 0));
        // The fraction is cut off and not rounded: 99.9 reads "99%", so an achievement just short
        // of completion does not claim 100%.
        mProgressAmountBubbleLabel->setText(std::to_string(int(percent)) + "%");
        // Kept with its fraction for the bar's width. It is not updated for a row without a bar,
        // where layoutSubviews does not read it.
        mPercentComplete = percent;
    }
    // The row keeps its layout's height: the texts are capped to fit it (see layoutSubviews).
    setNeedsLayout();
}

void GWAchievementProgressionList::layoutSubviews() {
    GWTableCellHelper::layoutSubviews();
    const Rect icon = mUnlockedIcon->frame();
    // The space between icon and score with 15 free on both sides: in a 320 wide row 275 - 15 -
    // (10 + 40 + 15) = 195.
    const double width = mGamerScoreContainer->frame().origin.x - 15 - (icon.origin.x + icon.width() + 15);
    for (auto [label, maxHeight] : {std::pair{mDescriptionLabel.get(), 27.0}, std::pair{mTitleLabel.get(), 19.0}}) {
        // Measured against the row's free width and not the label's present one, so a later pass
        // in a wider row can enlarge a label that an earlier pass shrank. The caps of 27 and 19
        // are the heights the fixed layout has room for.
        Size s = neededSize(label, width, maxHeight);
        Rect f = label->frame();
        label->setFrame(Rect(f.origin.x, f.origin.y, s.width, s.height));
    }
    if (mTextNeedsRearrangement) {
        Rect t = mTitleLabel->frame();
        t.origin.y = icon.origin.y;
        mTitleLabel->setFrame(t);
        Rect d = mDescriptionLabel->frame();
        // Directly under the title, whose height was fitted above: with the full 19 the
        // description moves from 50 to 5 + 19 = 24. An empty title has no height, so the
        // description then starts level with the icon.
        d.origin.y = t.maxY();
        mDescriptionLabel->setFrame(d);
    }
    if (!mProgressBar->isHidden()) {
        // Starts from the background's full width on each pass; scaling the bar's own width would
        // shrink it again with every layout. At 40 percent of 200 the bar is 80 wide.
        Rect bar = mProgressBackground->frame();
        bar.size.width = bar.width() * mPercentComplete / 100.0;
        mProgressBar->setFrame(bar);
    }
    if (!mProgressionBubbleContainer->isHidden()) {
        // Needs the bar's final frame, so this step has to follow the one above.
        const Rect bar = mProgressBar->frame();
        Rect b = mProgressionBubbleContainer->frame();
        // Centres the bubble on the bar's end and rests its lower edge on the bar's middle. With a
        // bar at 65, 30 that is 80 wide and 12 high, the 34 by 16 bubble lands at x = 145 - 17 =
        // 128 and y = 36 - 16 = 20.
        b.origin.x = bar.origin.x + bar.width() - b.width() * 0.5;
        b.origin.y = bar.origin.y + bar.height() * 0.5 - b.height();
        mProgressionBubbleContainer->setFrame(b);
    }
}

}  // namespace gw
