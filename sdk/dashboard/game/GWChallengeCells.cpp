/*
 * Builds and fills four kinds of challenge row. Each cell creates its views once in
 * initGWTableCellHelper, and onResourceChanged fills them whenever a resource is assigned,
 * returning early if the resource has another type. Three of the cells find their views again by
 * tag, while the statistics cell keeps references because it moves and recolours its views. Cells
 * are reused, so state left by the previous resource, such as a visible icon, has to be reset on
 * each fill. Filling a received challenge can also change state outside the cell: the unviewed
 * count in GameweaveUserOptions.
 */
#include "sdk/dashboard/game/GWChallengeCells.h"

#include <algorithm>
#include <cmath>

#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/game/GWGamePageLinks.h"
#include "sdk/dashboard/game/GWGameViews.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/challenges/GWChallenge.h"
#include "sdk/services/challenges/GWChallengeService.h"
#include "sdk/services/challenges/GWChallengeToUser.h"

namespace gw {
namespace {

const Color kChallengeCellsDark = gwGameTitleColor();
const Color kChallengeCellsGrey = gwGameDetailColor();

Ref<GWImageView> addPicture(View* parent, int tag, const Rect& frame) {
    auto v = make<GWImageView>(frame);
    v->setTag(tag);
    parent->addSubview(v);
    return v;
}

Ref<ImageView> addIcon(View* parent, int tag, const Rect& frame) {
    auto v = make<ImageView>(frame);
    v->setTag(tag);
    parent->addSubview(v);
    return v;
}

template <typename T>
T* tagged(TableViewCell* cell, int tag) {
    // Gives null when no view has the tag or the view is not a T. The callers use the result
    // without a check, so a tag or view type changed in an initGWTableCellHelper must be changed
    // in the matching onResourceChanged as well.
    return dynamic_cast<T*>(cell->contentView()->viewWithTag(tag));
}

void setCellHeight(TableViewCell* cell, double height) {
    Rect f = cell->frame();
    f.size.height = height;
    cell->setFrame(f);
}

void showIcon(ImageView* view, const std::optional<std::string>& name) {
    // No name clears the image and hides the view, so a reused cell does not keep the previous
    // row's icon.
    view->setImage(name ? GWImageLoader::loadImage(*name) : nullptr);
    view->setHidden(!name);
}

std::string definitionTitle(GWChallenge* challenge) {
    // A missing challenge or definition gives an empty title, so callers need not check for
    // either.
    GWChallengeDefinition* d = challenge ? challenge->challengeDefinition() : nullptr;
    return d ? d->title() : "";
}

std::string definitionIconUrl(GWChallenge* challenge) {
    GWChallengeDefinition* d = challenge ? challenge->challengeDefinition() : nullptr;
    return d ? d->iconUrl() : "";
}

}  // namespace

// Challenge to user -----------------------------------------------------------------------------------------

void GWChallengeToUserCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    // The frames below are laid out for this height: the picture takes 10 to 60 of the 70 points,
    // which leaves 10 above and below.
    setCellHeight(this, 70);
    View* c = contentView();
    addPicture(c, 4, Rect(8, 10, 50, 50));
    gwAddLabel(c, Rect(66, 6, 200, 20), 15, true, kChallengeCellsDark, 2);
    gwAddLabel(c, Rect(66, 26, 220, 18), 12, false, kChallengeCellsGrey, 3);
    gwAddLabel(c, Rect(66, 46, 200, 18), 12, false, kChallengeCellsDark, 8);
    Ref<Label> sent = gwAddLabel(c, Rect(250, 48, 60, 16), 10, true, kChallengeCellsGrey, 1);
    sent->setText("Sent");
    sent->setTextAlignment(TextAlignment::Right);
    // The mark ends at 250 + 60 = 310, as does the status icon at 282 + 28. The flexible left
    // margin keeps both at the same distance from the right edge when the row gets wider.
    sent->setAutoresizingMask(FlexibleLeftMargin);
    addIcon(c, 5, Rect(282, 8, 28, 28))->setAutoresizingMask(FlexibleLeftMargin);
}

void GWChallengeToUserCell::onResourceChanged(Object* resource) {
    auto* copy = dynamic_cast<GWChallengeToUser*>(resource);
    if (!copy) return;
    GWChallenge* challenge = copy->challenge();
    GWUser* challenger = challenge ? challenge->challenger() : nullptr;
    GWUser* recipient = copy->recipient();
    // Both flags can be true, when the player is challenger and recipient at once. The result and
    // the name are then shown as for a received challenge, though the "Sent" mark still appears.
    const bool sentByMe = challenger && GWGamePageLinks::isLocalUserId(challenger->userId());
    const bool sentToMe = recipient && GWGamePageLinks::isLocalUserId(recipient->userId());
    auto* status = tagged<ImageView>(this, 5);
    // Hidden first because some cases below show no icon: an open challenge the player sent, or a
    // received one that is open and already viewed.
    status->setHidden(true);
    tagged<View>(this, 1)->setHidden(!sentByMe);
    if (copy->isCompleted()) {
        // For a challenge sent to someone else, a stored 1 is shown as 2 and a 2 as 1, while other
        // values, such as a tie, pass unchanged. A challenge the player sent to themselves is not
        // swapped.
        int result = copy->result();
        // A challenge the player sent is seen from the sender's side: the recipient's win is a loss.
        if (sentByMe && !sentToMe) result = result == 1 ? 2 : result == 2 ? 1 : result;
        showIcon(status, GWChallengeToUser::getChallengeResultIconName(result));
    } else if (!sentByMe && !copy->hasBeenViewed()) {
        showIcon(status, std::string("GWChallengeIconNew.png"));
        GWChallengeDefinition* definition = challenge ? challenge->challengeDefinition() : nullptr;
        // The same row is filled again when the list scrolls or reloads, so the flag on the
        // resource, not on the cell, keeps one challenge from being counted twice.
        if (!copy->hasDecrementedChallengeCount() && definition &&
            definition->clientApplicationId() == GameweaveUserOptions::clientApplicationId()) {
            copy->setHasDecrementedChallengeCount(true);
            const uint32_t unviewed = GameweaveUserOptions::unviewedChallengesCount();
            // The count is unsigned, so taking 1 from 0 would wrap round to 4294967295. A count of
            // 3 becomes 2, and 0 stays 0.
            GameweaveUserOptions::setUnviewedChallengesCount(unviewed > 0 ? unviewed - 1 : 0);
        }
    }
    tagged<Label>(this, 2)->setText(definitionTitle(challenge));
    std::string message = challenge ? challenge->userMessage() : "";
    // The sender's own message takes precedence; the generated description stands in when it is
    // empty, and without a challenge the line is blank.
    tagged<Label>(this, 3)->setText(!message.empty() ? message : challenge ? challenge->challengeDescription() : "");
    auto* who = tagged<Label>(this, 8);
    auto* picture = tagged<GWImageView>(this, 4);
    // Uses the same test as the result swap above, so the name and the result are told from the
    // same side.
    if (sentByMe && !sentToMe) {
        who->setText("To " + (recipient ? recipient->name() : std::string()));
        GWGamePageLinks::useProfilePictureFromUser(picture, recipient);
    } else {
        who->setText("From " + (challenger ? challenger->name() : std::string()));
        GWGamePageLinks::useProfilePictureFromUser(picture, challenger);
    }
}

// Sent challenge --------------------------------------------------------------------------------------------

void GWChallengeSentCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    // Ten points lower than the challenge-to-user row, as there is no third line of text; the
    // 44-point picture leaves 8 above and below.
    setCellHeight(this, 60);
    View* c = contentView();
    addPicture(c, 1, Rect(8, 8, 44, 44));
    gwAddLabel(c, Rect(60, 8, 250, 20), 15, true, kChallengeCellsDark, 2);
    gwAddLabel(c, Rect(60, 30, 250, 20), 12, false, kChallengeCellsGrey, 3);
}

void GWChallengeSentCell::onResourceChanged(Object* resource) {
    auto* challenge = dynamic_cast<GWChallenge*>(resource);
    if (!challenge) return;
    auto* icon = tagged<GWImageView>(this, 1);
    // The default image is set before the URL, so it is already in place for a challenge whose
    // definition has no icon.
    icon->setDefaultImage(GWImageLoader::loadImage("GWMultiPeopleChallengeIcon.png"));
    icon->setImageUrl(definitionIconUrl(challenge));
    tagged<Label>(this, 2)->setText(definitionTitle(challenge));
    tagged<Label>(this, 3)->setText(challenge->challengeDescription());
}

// Recipient of the detail page ------------------------------------------------------------------------------

void GWChallengeDetailCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    setCellHeight(this, 60);
    View* c = contentView();
    addPicture(c, 1, Rect(8, 8, 44, 44));
    gwAddLabel(c, Rect(60, 8, 200, 20), 15, true, kChallengeCellsDark, 2);
    gwAddLabel(c, Rect(60, 30, 200, 20), 12, false, kChallengeCellsGrey, 5);
    // The attempts sit under the result icon, which ends at y 6 + 28 = 34, and both end at x 310.
    // Their flexible left margins keep them in line at the right edge.
    Ref<Label> attempts = gwAddLabel(c, Rect(240, 34, 70, 16), 11, false, kChallengeCellsGrey, 7);
    attempts->setTextAlignment(TextAlignment::Right);
    attempts->setAutoresizingMask(FlexibleLeftMargin);
    addIcon(c, 4, Rect(282, 6, 28, 28))->setAutoresizingMask(FlexibleLeftMargin);
}

void GWChallengeDetailCell::onResourceChanged(Object* resource) {
    auto* copy = dynamic_cast<GWChallengeToUser*>(resource);
    if (!copy) return;
    GWUser* recipient = copy->recipient();
    tagged<Label>(this, 2)->setText(recipient ? recipient->name() : "");
    tagged<Label>(this, 5)->setText(copy->isCompleted() ? copy->formattedResultDescription() : "Challenge not completed yet.");
    GWChallenge* challenge = copy->challenge();
    GWChallengeDefinition* definition = challenge ? challenge->challengeDefinition() : nullptr;
    auto* attempts = tagged<Label>(this, 7);
    const uint32_t n = copy->attempts();
    // Attempts are shown only for a challenge type that allows several and once at least one was
    // made. A missing definition counts as single-attempt.
    attempts->setHidden(!(definition && definition->multiAttempt() && n > 0));
    // 1 gives "1 try" and 2 gives "2 tries". The text for 0 would read "0 try", but the label is
    // hidden then.
    attempts->setText(std::to_string(n) + (n < 2 ? " try" : " tries"));
    GWGamePageLinks::useProfilePictureFromUser(tagged<GWImageView>(this, 1), recipient);
    auto* icon = tagged<ImageView>(this, 4);
    // Unlike in the challenge-to-user row, the result is shown as stored, since this row is about
    // the recipient.
    if (copy->isCompleted())
        showIcon(icon, GWChallengeToUser::getChallengeResultIconName(copy->result()));
    else
        icon->setHidden(true);
}

// Challenge type --------------------------------------------------------------------------------------------

void GWChallengeDefinitionStatsCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    setCellHeight(this, 64);
    View* c = contentView();
    // The views here carry tag 0 and are reached through the members, not through tagged.
    mChallengeIcon = addPicture(c, 0, Rect(8, 8, 48, 48));
    mTitleLabel = gwAddLabel(c, Rect(64, 6, 246, 20), 15, true, kChallengeCellsDark);
    const double y = 40;
    mWinsHeader = gwAddLabel(c, Rect(110, 26, 50, 14), 10, false, kChallengeCellsGrey);
    mWinsLabel = gwAddLabel(c, Rect(110, y, 50, 18), 14, true, kChallengeCellsGrey);
    mLossesOrComparisonHeader = gwAddLabel(c, Rect(180, 26, 50, 14), 10, false, kChallengeCellsGrey);
    mLossesOrComparisonLabel = gwAddLabel(c, Rect(180, y, 50, 18), 14, true, kChallengeCellsGrey);
    mTiesHeader = gwAddLabel(c, Rect(250, 26, 50, 14), 10, false, kChallengeCellsGrey);
    mTiesLabel = gwAddLabel(c, Rect(250, y, 50, 18), 14, true, kChallengeCellsGrey);
    // The numbers are centred in 50-point columns whose middles lie at x 135, 205 and 275.
    // onResourceChanged centres the headers on the same points.
    for (Label* l : {mWinsLabel.get(), mLossesOrComparisonLabel.get(), mTiesLabel.get()}) l->setTextAlignment(TextAlignment::Center);
    mWinsHeader->setText("Wins");
    mTiesHeader->setText("Ties");
    // Saved before onResourceChanged resizes and shifts the headers, so that each fill can start
    // from these frames.
    mWinsHeaderFrame = mWinsHeader->frame();
    mSecondHeaderFrame = mLossesOrComparisonHeader->frame();
    mWinnerIcon = addIcon(c, 0, Rect(0, 0, 13, 13));
    mWinnerIcon->setImage(GWImageLoader::loadImage("GWChallengeWinnerIcon.png"));
}

// The order matters: frames and colours are reset, then the texts are set, then the headers are
// sized to their texts and centred, and last the leader's header is shifted to make room for the
// mark. Centring after the shift would undo it.
void GWChallengeDefinitionStatsCell::onResourceChanged(Object* resource) {
    auto* stats = dynamic_cast<GWChallengeDefinitionStats*>(resource);
    if (!stats) return;
    auto* definition = dynamic_cast<GWChallengeDefinition*>(stats->challengeDefinition());
    mChallengeIcon->setDefaultImage(GWImageLoader::loadImage("GWDefaultChallengeIcon.png"));
    mChallengeIcon->setImageUrl(definition ? definition->iconUrl() : "");
    mTitleLabel->setText(definition ? definition->title() : "");
    mTiesLabel->setText(std::to_string(stats->localUsersTies()));
    mWinnerIcon->setHidden(true);
    // A reused cell starts from the headers' own places and the plain colour.
    mWinsHeader->setFrame(mWinsHeaderFrame);
    mLossesOrComparisonHeader->setFrame(mSecondHeaderFrame);
    // The ties number is never recoloured, so it serves as the source of the plain colour.
    mWinsLabel->setTextColor(mTiesLabel->textColor());
    mLossesOrComparisonLabel->setTextColor(mTiesLabel->textColor());
    Label* leaderHeader = nullptr;
    Label* leaderLabel = nullptr;
    if (!stats->comparison()) {
        mWinsLabel->setText(std::to_string(stats->localUsersWins()));
        mLossesOrComparisonHeader->setText("Losses");
        mLossesOrComparisonLabel->setText(std::to_string(stats->localUsersLosses()));
    } else {
        // When comparing, the left column holds the compared player's wins and the middle one the
        // local player's, so both headers read "Wins". Equal wins set no leader, and the mark
        // stays hidden.
        mWinsLabel->setText(std::to_string(stats->comparedUsersWins()));
        mLossesOrComparisonHeader->setText("Wins");
        mLossesOrComparisonLabel->setText(std::to_string(stats->localUsersWins()));
        if (stats->comparedUsersWins() > stats->localUsersWins()) {
            leaderHeader = mWinsHeader.get();
            leaderLabel = mWinsLabel.get();
        } else if (stats->localUsersWins() > stats->comparedUsersWins()) {
            leaderHeader = mLossesOrComparisonHeader.get();
            leaderLabel = mLossesOrComparisonLabel.get();
        }
    }
    // Each header centred over its number.
    for (auto [header, number] : {std::pair{mWinsHeader.get(), mWinsLabel.get()}, std::pair{mLossesOrComparisonHeader.get(), mLossesOrComparisonLabel.get()},
                                  std::pair{mTiesHeader.get(), mTiesLabel.get()}}) {
        // The middle header changes between "Losses" and "Wins", so its width has to be measured
        // anew. A 24-point header over the left number, whose middle is 135, starts at 135 - 12 =
        // 123.
        header->sizeToFit();
        Rect f = header->frame();
        f.origin.x = number->frame().midX() - f.width() / 2;
        header->setFrame(f);
    }
    if (leaderHeader) {
        // For the 13-point mark, 6.5 rounds up to 7 and d is 10. A header at x 123 moves by 8 to
        // 131, and the mark is centred at 131 - 20 = 111. It spans 104.5 to 117.5, clear of the
        // header's text.
        const double d = std::round(mWinnerIcon->frame().width() * 0.5) + 3;
        Rect f = leaderHeader->frame();
        f.origin.x += d - 2;
        leaderHeader->setFrame(f);
        mWinnerIcon->setCenter(Point{f.origin.x - 2 * d, f.midY()});
        mWinnerIcon->setHidden(false);
        leaderLabel->setTextColor(winnerColor());
    }
}

}  // namespace gw
