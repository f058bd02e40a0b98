/*
 * Shows a player as a table row: picture, name, score, last game and online mark, with a variant
 * that has a check box in place of the score. The constructors make the subviews once;
 * onResourceChanged then fills them for whichever resource the row is given, and layoutSubviews
 * places them from the row's width. The two are linked, because the game line starts further right
 * while the online label is visible, so a change of resource has to ask for a new layout. The
 * selectable row extends the same layout pass and hides the score there.
 */
#include "sdk/ui/widgets/GWUserCell.h"

#include "platform/ui/ViewAnimation.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "sdk/ui/widgets/GWSelectUserWidget.h"
#include "sdk/ui/widgets/GWUserRelationshipIndicator.h"

namespace gw {
namespace {

Ref<Label> label(double size, bool bold, Color color) {
    auto l = make<Label>();
    l->setFont(bold ? Font::boldSystem(size) : Font::system(size));
    l->setTextColor(color);
    l->setBackgroundColor(Color::clear());
    return l;
}

}  // namespace

GWUserCell::GWUserCell() {
    // A starting size only; layoutSubviews works from the content view's actual width.
    setFrame(Rect(0, 0, 320, kHeight));
    mProfilePictureView = make<GWImageView>(Rect(8, 7, 40, 40));
    mNameLabel = label(15, true, Color::black());
    mLastPlayedGameLabel = label(12, false, Color::rgb(0.3, 0.3, 0.3));
    mGamerScoreLabel = label(13, true, Color::rgb(0.094, 0.318, 0.314));
    mGamerScoreLabel->setTextAlignment(TextAlignment::Right);
    mRelationshipDescription = label(11, false, Color::rgb(0.3, 0.3, 0.3));
    mOnlineLabel = label(11, true, Color::rgb(0.2, 0.6, 0.2));
    mOnlineLabel->setText("ONLINE");
    mRelationshipIndicator = make<GWUserRelationshipIndicator>(Rect());
    mRelationshipIndicator->setHidden(true);
    mWeaveScoreIconImageView = make<ImageView>(GWImageLoader::loadImage("GWWeaveScoreIcon.png"));
    mPresenceIcon = make<ImageView>(Rect());
    mPresenceIcon->setHidden(true);
    // The order is also the drawing order: later views lie over earlier ones.
    for (View* v : std::initializer_list<View*>{mProfilePictureView.get(), mNameLabel.get(), mLastPlayedGameLabel.get(),
                                                mGamerScoreLabel.get(), mRelationshipDescription.get(), mOnlineLabel.get(),
                                                mRelationshipIndicator.get(), mWeaveScoreIconImageView.get(),
                                                mPresenceIcon.get()})
        contentView()->addSubview(Ref<View>(v));
}

void GWUserCell::layoutSubviews() {
    GWTableCellHelper::layoutSubviews();
    const double w = contentView()->bounds().width();
    const double left = 56;
    mProfilePictureView->setFrame(Rect(8, 7, 40, 40));
    mGamerScoreLabel->setFrame(Rect(w - 70, 8, 50, 18));
    mWeaveScoreIconImageView->setFrame(Rect(w - 18, 10, 14, 14));
    mRelationshipIndicator->setFrame(Rect(w - 18, 32, 14, 14));
    // At a width of 320 the name is 188 wide and ends at 244, just before the score at 250. In a
    // very narrow row the width stops at 0 instead of going negative.
    mNameLabel->setFrame(Rect(left, 6, std::max(0.0, w - left - 76), 20));
    mOnlineLabel->setFrame(Rect(left, 28, 50, 18));
    // The game line starts at 56, or at 108 after a visible online label. At a width of 320 it
    // ends at 296 either way, left of the relationship indicator at 302.
    double lineX = mOnlineLabel->isHidden() ? left : left + 52;
    mLastPlayedGameLabel->setFrame(Rect(lineX, 28, std::max(0.0, w - lineX - 24), 18));
}

void GWUserCell::onResourceChanged(Object* resource) {
    // A null resource fails both casts and gives an empty name; a GWNamedUser supplies only its
    // name.
    auto* user = dynamic_cast<GWUser*>(resource);
    if (!user) {
        auto* named = dynamic_cast<GWNamedUser*>(resource);
        mNameLabel->setText(named ? named->userName() : std::string());
        mProfilePictureView->useProfilePictureFromUser(nullptr);
        mRelationshipIndicator->setUser(nullptr);
        return;
    }
    mNameLabel->setText(user->name());
    mProfilePictureView->useProfilePictureFromUser(user);
    mGamerScoreLabel->setText(std::to_string(user->gamerScore()));
    std::string prefix;
    if (user->online()) {
        mOnlineLabel->setHidden(false);
        // Read together with the label before it, as in "ONLINE playing" and the game's name.
        prefix = "playing";
    } else {
        mOnlineLabel->setHidden(true);
        prefix = user->isLocalUser() ? "You are playing" : "Last played";
    }
    // A player whose last game the server does not name gets no line: "Last played" with nothing after
    // it told of a game the player has not played (a new account, as in the login's account choice).
    const std::string& game = user->lastPlayedGameName();
    mLastPlayedGameLabel->setText(game.empty() ? std::string() : prefix + " " + game);
    mRelationshipIndicator->setUser(user);
    // The online label may just have been shown or hidden, which moves the start of the game line.
    setNeedsLayout();
}

// Fades the score and its icon by alpha, not by the hidden flag. The selectable row hides them
// with that flag, so leaving edit mode, which sets alpha back to 1, does not bring them back
// there.
void GWUserCell::setEditing(bool editing, bool animated) {
    GWTableCellHelper::setEditing(editing, animated);
    const double alpha = editing ? 0 : 1;
    auto apply = [this, alpha] {
        mWeaveScoreIconImageView->setAlpha(alpha);
        mGamerScoreLabel->setAlpha(alpha);
    };
    if (!animated) return apply();
    // The alpha changes made between begin and commit run as one animation of 0.3 seconds.
    ViewAnimation::begin();
    ViewAnimation::setDuration(0.3);
    apply();
    ViewAnimation::commit();
}

GWSelectableUserCell::GWSelectableUserCell() {
    mCheckbox = make<ImageView>(Rect());
    contentView()->addSubview(mCheckbox);
    // Loads the unchecked image, so it has to come after the check box is made.
    setChecked(false);
}

void GWSelectableUserCell::setChecked(bool checked) {
    mChecked = checked;
    mCheckbox->setImage(GWImageLoader::loadImage(checked ? "GWCheckBoxSelected.png" : "GWCheckBox.png"));
}

void GWSelectableUserCell::layoutSubviews() {
    // The base goes first: it places the common views, and the check box is then added to that
    // layout. At a width of 320 the box spans 276 to 306, across the score's 250 to 300.
    GWUserCell::layoutSubviews();
    mCheckbox->setFrame(Rect(contentView()->bounds().width() - 44, 12, 30, 30));
    // The check box stands where the row's score is: shown both, the score and its icon were drawn
    // through the box, and neither could be read.
    gamerScoreLabel()->setHidden(true);
    weaveScoreIconImageView()->setHidden(true);
}

}  // namespace gw
