/*
 * Shows an announcement as a forum thread whose header carries the announcement's own text. The
 * factory sets the thread and topic on the loaded page, outlets from the layout fill the view
 * members, and buildHeader() lays the header out from whatever has arrived by then. It runs when
 * the header view is created and again when the first post is downloaded, so it must stay
 * repeatable. The locked state is read afresh from the announcement wherever it matters: header,
 * empty page, footer and navigation bar buttons.
 */
#include "sdk/dashboard/social/announcements/GWAnnouncementDetailController.h"

#include <algorithm>

#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/shell/GWFramedContentWrapperView.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/services/community/GWAnnouncement.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWForumTopic.h"

namespace gw {

Ref<GWAnnouncementDetailController> GWAnnouncementDetailController::announcementDetail(const Ref<GWAnnouncement>& announcement) {
    auto page = dynamicRefCast<GWAnnouncementDetailController>(GWControllerLoader::load("AnnouncementDetail", nullptr));
    // Null when the page could not be loaded or is of another class, so callers must be ready for
    // a null page.
    if (!page) return nullptr;
    page->setThread(announcement);
    page->setTopic(GWForumTopic::announcementsTopic());
    return page;
}

// Null when there is no thread or the thread is not a GWAnnouncement; the callers here test for
// that before using it.
GWAnnouncement* GWAnnouncementDetailController::announcement() const { return dynamic_cast<GWAnnouncement*>(mThread.get()); }

bool GWAnnouncementDetailController::connectOutlet(const std::string& name, Object* object) {
    auto* view = dynamic_cast<View*>(object);
    if (!view) return false;
    // Fills the slot only when the object really is a Label. On a mismatch the outlet keeps its
    // old value and connectOutlet returns false, as it does for an unknown name.
    auto label = [&](Ref<Label>& slot) {
        auto* l = dynamic_cast<Label*>(object);
        if (l) slot = Ref<Label>(l);
        return l != nullptr;
    };
    if (name == "titleLabel") return label(mTitleLabel);
    if (name == "bodyLabel") return label(mBodyLabel);
    if (name == "discussionLabel") return label(mDiscussionLabel);
    if (name == "bodyWrapperView") return (mBodyWrapperView = Ref<View>(view)), true;
    if (name == "detailWrapperView") return (mDetailWrapperView = Ref<View>(view)), true;
    if (name == "headerToolbarView") return (mHeaderToolbarView = Ref<View>(view)), true;
    if (name == "buyButton") {
        auto* b = dynamic_cast<Button*>(object);
        if (b) mBuyButton = Ref<Button>(b);
        return b != nullptr;
    }
    return false;
}

Control::Action GWAnnouncementDetailController::actionNamed(const std::string& name) {
    if (name == "pressedBuy") return [this](Control&) { pressedBuy(); };
    return {};
}

void GWAnnouncementDetailController::onHeaderResourceDownloaded(Object* header) {
    // Anything other than a forum post leaves this null, and buildHeader() then falls back to the
    // announcement's own body.
    mFirstPost = Ref<GWForumPost>(dynamic_cast<GWForumPost*>(header));
    if (mTableHeaderView) {
        buildHeader();
        // The header's height may just have changed with the new text, so it is handed to the
        // table again after the rebuild.
        mMyTableView->setTableHeaderView(mTableHeaderView);
    }
}

void GWAnnouncementDetailController::onTableHeaderCreated(Object*) { buildHeader(); }

void GWAnnouncementDetailController::buildHeader() {
    View* header = mTableHeaderView.get();
    GWAnnouncement* shown = announcement();
    // These four are required; the body wrapper, toolbar and buy button are optional and tested
    // where they are used.
    if (!header || !mTitleLabel || !mBodyLabel || !mDetailWrapperView) return;
    // On a framed stack the page's view is the inset wrapper: the header is as wide as the page inside it.
    auto* wrapper = dynamic_cast<GWFramedContentWrapperView*>(view());
    const double width = (wrapper && wrapper->wrappedView() ? wrapper->wrappedView() : view())->bounds().width();
    mTitleLabel->setText(mThread ? mThread->title() : std::string());
    const std::string body = mFirstPost ? mFirstPost->body() : (shown ? shown->body() : std::string());
    // The text is measured at the page width less 24, and the resulting height drives all the
    // frames below.
    const double textHeight = mBodyLabel->font().sizeOf(body, width - 24).height;
    const bool locked = shown && shown->isLocked();
    if (mHeaderToolbarView) mHeaderToolbarView->setHidden(locked);
    const double bodyTop = mBodyWrapperView ? mBodyWrapperView->frame().y() : 0;
    // With the body starting at 30, text 200 high gives 200 + 12 + 30 = 242, while text 40 high
    // gives 82 and is raised to the minimum of 124.
    const double detailHeight = std::max(textHeight + 12 + bodyTop, kMinimumDetailHeight);
    double headerHeight = detailHeight;
    // The toolbar overlaps the detail area by one unit: a detail height of 242 and a toolbar of 44
    // make a header of 285, with the toolbar placed at 241 below. A locked announcement adds no
    // toolbar height.
    if (!locked && mHeaderToolbarView) headerHeight += mHeaderToolbarView->frame().height() - 1;
    Rect h = header->frame();
    header->setFrame(Rect(h.x(), h.y(), width, headerHeight));
    Rect b = mBodyLabel->frame();
    mBodyLabel->setFrame(Rect(b.x(), b.y(), b.width(), textHeight));
    mBodyLabel->setText(body);
    Rect d = mDetailWrapperView->frame();
    mDetailWrapperView->setFrame(Rect(d.x(), d.y(), d.width(), detailHeight));
    if (mHeaderToolbarView) {
        Rect t = mHeaderToolbarView->frame();
        mHeaderToolbarView->setFrame(Rect(t.x(), detailHeight - 1, t.width(), t.height()));
    }
    if (mBuyButton) mBuyButton->setHidden(!shown || shown->linkedClientApplicationId().empty());
}

void GWAnnouncementDetailController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    // Without a thread id there is nothing to ask the server for, so the failure delegate is told
    // at once and the caller still gets an answer.
    if (!mThread || !mThread->resourceId()) return failure.invoke();
    GWAnnouncementService::getPostsForAnnouncement(*mThread->resourceId(), page, success, failure);
}

Object* GWAnnouncementDetailController::getService() { return GWAnnouncementService::sharedInstance(); }

std::string GWAnnouncementDetailController::getNoDataFoundMessage() {
    GWAnnouncement* shown = announcement();
    return shown && shown->isLocked() ? "Discussion has been disabled for this announcement." : "No one is discussing this announcement.";
}

// A locked announcement gets an empty view of zero size in place of the usual "no data" page. Null
// is returned for the others, including when there is no announcement.
Ref<ViewController> GWAnnouncementDetailController::getNoDataFoundViewController() {
    GWAnnouncement* shown = announcement();
    if (!shown || !shown->isLocked()) return nullptr;
    auto empty = make<ViewController>();
    empty->setView(make<View>(Rect()));
    return empty;
}

void GWAnnouncementDetailController::onTableFooterCreated(ViewController*) {
    GWAnnouncement* shown = announcement();
    if (shown && shown->isLocked()) mMyTableView->setTableFooterView(nullptr);
}

bool GWAnnouncementDetailController::shouldEnableNextButtonWithSection(GWTableSectionDescription* section, IndexPath path) {
    return section && section->isRowLastObject(path.row + 1);
}

void GWAnnouncementDetailController::viewWillAppear(bool animated) {
    // Set before the base's viewWillAppear so that the flag is already in place while that runs;
    // this page puts its own control in the navigation bar instead.
    setHideSubscribeAndReplyButtons(true);
    GWForumThreadViewController::viewWillAppear(animated);
    GWAnnouncement* shown = announcement();
    const bool locked = shown && shown->isLocked();
    std::vector<SegmentedControl::Item> items;
    if (!locked) items.push_back({"", GWImageLoader::loadImage("GWButtonReplyToThread.png")});
    if (mShowCloseButton) items.push_back({"Close", nullptr});
    // Rebuilt on each appearance, since the locked state and the close wish may have changed. The
    // old control is dropped before the early return, so segments() is null when there is nothing
    // to show.
    mSegments.reset();
    if (items.empty()) return setRightBarButton(nullptr);
    mSegments = make<SegmentedControl>(std::move(items));
    mSegments->setMomentary(true);
    mSegments->setSegmentedControlStyle(SegmentedControlStyle::Bar);
    // The cast in the action holds because it is registered on this SegmentedControl alone.
    mSegments->addTarget(this, [this](Control& sender) {
        segmentTapped(static_cast<SegmentedControl&>(sender).selectedSegmentIndex());
    }, ValueChanged);
    setRightBarButton(make<BarButton>(Ref<View>(mSegments)));
}

void GWAnnouncementDetailController::segmentTapped(int index) {
    GWAnnouncement* shown = announcement();
    // Positions depend on which items were added. Unlocked, reply is 0 and "Close" is 1; locked,
    // "Close" moves to 0, so the lock has to be tested as well as the index.
    if ((shown && shown->isLocked()) || index != 0) return GameweaveLogin::dismissRootControllerOrItsModal();
    _reply();
}

void GWAnnouncementDetailController::pressedBuy() {
    GWAnnouncement* shown = announcement();
    // The same condition that hides the button in buildHeader(), tested again because this method
    // is public and can be called without a tap.
    if (!shown || shown->linkedClientApplicationId().empty()) return;
    GWSocialPages::pushPageWithParameters(
        navigationController(), "ApplicationDescription",
        Value::dict({{"resourceId", shown->linkedClientApplicationId()}, {"appBannerPlacement", "announcementDetailBuy"}}));
}

}  // namespace gw
