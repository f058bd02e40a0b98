/*
 * Lays out and runs a row of tab items and swaps the page behind them. A tap goes from an item's
 * button to showTab, which deactivates the other items, activates the chosen one and tells the
 * delegate. Activation loads the page when needed, through the delegate or GWControllerLoader, and
 * inserts its view below the bar. Items hold an unretained pointer to the bar, cleared by the
 * bar's destructor, and read some settings, such as the style and divider, only at construction,
 * so those must be set before items are added. The item list's order is also the order on screen.
 */
#include "sdk/ui/tabbar/GWTabBar.h"

#include <cmath>
#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/widgets/GWBadgeView.h"

namespace gw {
namespace {

void fade(View* view, double alpha, double seconds) {
    ViewAnimation::begin("tabFade");
    ViewAnimation::setDuration(seconds);
    // Starting from the alpha now on screen keeps a fade that interrupts another one, or a pulse,
    // from jumping.
    ViewAnimation::setBeginsFromCurrentState(true);
    view->setAlpha(alpha);
    ViewAnimation::commit();
}

}  // namespace

// Item ---------------------------------------------------------------------------------------------

GWTabBarItem::GWTabBarItem(GWTabBar* parent, std::string viewControllerName, std::string name, Ref<Picture> activeImage,
                           Ref<Picture> inactiveImage, Ref<Picture> disabledImage)
    : View(Rect(0, 0, parent->bounds().width(), parent->bounds().height())),
      mParent(parent),
      mViewControllerName(std::move(viewControllerName)),
      mName(std::move(name)),
      mActiveImage(std::move(activeImage)),
      mInactiveImage(std::move(inactiveImage)),
      mDisabledImage(std::move(disabledImage)) {
    setBackgroundColor(Color::clear());
    double w = bounds().width(), h = bounds().height();
    mButton = make<Button>(bounds());
    mButton->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The style chosen here fixes which subviews exist. Style 2 creates neither mNameLabel nor
    // mHitImageView, so code that touches them has to test the pointer or leave early for that
    // style.
    if (parent->style == 2) {
        mBackgroundView = make<ImageView>(bounds());
        mBackgroundView->setContentMode(ContentMode::Center);
        mBackgroundView->setImage(mInactiveImage);
        addSubview(mBackgroundView);
        addSubview(mButton);
        mImageView = make<ImageView>(bounds());
        mImageView->setContentMode(ContentMode::Center);
        mImageView->setImage(mActiveImage);
        // The image lies above the button, so it must let touches through or the tab could not be
        // tapped.
        mImageView->setUserInteractionEnabled(false);
        // The active image waits invisible over the inactive one; setActive only fades it in and
        // out.
        mImageView->setAlpha(0);
        addSubview(mImageView);
    } else {
        mBackgroundView = make<ImageView>(Rect(0, 0, w + parent->overlap, h));
        mBackgroundView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        mBackgroundView->setImage(parent->inactiveItemBackgroundImage);
        addSubview(mBackgroundView);
        addSubview(mButton);
        mHitImageView = make<ImageView>(parent->hitOverlayImage);
        mHitImageView->setHidden(true);
        addSubview(mHitImageView);
        mImageView = make<ImageView>(Rect(0, 0, w, h - 12));
        mImageView->setContentMode(ContentMode::Center);
        mImageView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        mImageView->setUserInteractionEnabled(false);
        mImageView->setImage(mInactiveImage);
        addSubview(mImageView);
        mNameLabel = make<Label>(Rect(0, h - 20, w, 20));
        mNameLabel->setText(mName);
        mNameLabel->setTextAlignment(parent->textAlignment);
        if (parent->style == 0) mNameLabel->setFont(Font::boldSystem(10));
        if (parent->style == 1) mNameLabel->setFont(Font::boldSystem(14));
        mNameLabel->setTextColor(parent->inactiveTextColor);
        mNameLabel->setShadowColor(parent->inactiveShadowColor);
        if (!parent->inactiveShadowColor.isClear()) mNameLabel->setShadowOffset({0, 1});
        mNameLabel->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
        mNameLabel->setBackgroundColor(Color::clear());
        if (parent->style == 1) {
            // The padding rectangle is read as left, top, and amounts taken off the width and
            // height. With padding (31, 1, 0, 0), a 320 by 33 item and overlap -1, the label gets
            // x 31, y 1, width 319 and height 33.
            const Rect& p = parent->labelPadding;
            mNameLabel->setFrame(Rect(p.x(), p.y(), w - p.width() + parent->overlap, h - p.height()));
        }
        addSubview(mNameLabel);
    }
    double dividerWidth = parent->dividerImage ? parent->dividerImage->size().width : 0;
    // Each item draws the divider at its own left edge; the bar's layout hides the first item's,
    // which has no neighbour on that side. Without a divider picture the width is 0.
    mBorderImageView = make<ImageView>(Rect(-1, 0, dividerWidth, h));
    mBorderImageView->setImage(parent->dividerImage);
    mBorderImageView->setAutoresizingMask(FlexibleRightMargin | FlexibleHeight);
    addSubview(mBorderImageView);
    mBadgeView = GWBadgeView::redBadge();
    addSubview(mBadgeView);

    // The handlers capture a plain pointer because the item owns the button; a counted reference
    // here would make a cycle. A tap inside needs no explicit cancel of the hit overlay, since
    // setActive ends with one.
    mButton->addTarget(this, [this](Control&) { didTapTabItem(); }, TouchUpInside);
    mButton->addTarget(this, [this](Control&) { didHit(); }, TouchDown);
    mButton->addTarget(this, [this](Control&) { didCancelHit(); }, TouchUpOutside | TouchDragExit);
}

GWTabBarItem::~GWTabBarItem() = default;

void GWTabBarItem::didHit() {
    if (mDisabled || !mHitImageView) return;
    mHitImageView->setHidden(false);
    mHitImageView->setAlpha(1);
}

void GWTabBarItem::didCancelHit() {
    if (!mHitImageView) return;
    ViewAnimation::begin("fadeTabBarHit");
    mHitImageView->setAlpha(0);
    ViewAnimation::commit();
}

void GWTabBarItem::didTapTabItem() {
    // The disabled test has to come before the bar is asked: showTab would still mark the item as
    // selected and tell the delegate.
    if (mDisabled || !mParent) return;
    mParent->showTab(this);
}

void GWTabBarItem::setBadgeValue(const std::string& value) {
    // Text that does not start with a number gives 0, and trailing text is dropped, so "12+" shows
    // 12.
    mBadgeView->setValue(std::atoi(value.c_str()));
}

void GWTabBarItem::applyLook() {
    // Style 2 shows its state through the image's alpha and has no label to recolour.
    if (!mParent || mParent->style == 2) return;
    mBackgroundView->setImage(mActive ? mParent->activeItemBackgroundImage : mParent->inactiveItemBackgroundImage);
    mImageView->setImage(mActive ? mActiveImage : mInactiveImage);
    mNameLabel->setTextColor(mActive ? mParent->activeTextColor : mParent->inactiveTextColor);
    mNameLabel->setShadowColor(mActive ? mParent->activeShadowColor : mParent->inactiveShadowColor);
}

void GWTabBarItem::setActive(bool active) {
    if (mDisabled) return;
    // Compared before the flag is overwritten, so that selecting an already active tab does not
    // start a second pulse chain.
    bool changed = mActive != active;
    mActive = active;
    if (active) {
        if (!mViewControllerName.empty()) {
            if (!mViewController) {
                std::string name = mViewControllerName;
                // The replacement page is chosen only when a page is loaded. If the approval
                // changes later, the page already loaded stays until it is unloaded and the tab is
                // shown again.
                if (!mDisabledControllerName.empty() && !GWDashboardHost::current().hasUserApprovedWeave())
                    name = mDisabledControllerName;
                mViewController = mParent->loadTabItemViewController(name, *this);
            }
            if (mViewController) {
                mViewController->viewWillAppear(false);
                mViewController->view()->setHidden(false);
                mViewController->viewDidAppear(false);
                // The view is inserted once, on the first activation that finds the bar in a
                // superview; later activations only unhide it. Placing it below the bar keeps the
                // bar visible and tappable.
                if (!mViewController->view()->superview() && mParent->superview())
                    mParent->superview()->insertSubviewBelow(mViewController->view(), mParent);
            }
        }
        if (mViewController && mViewController->view()->superview()) {
            View* super = mViewController->view()->superview();
            // Recomputed on every activation, because the superview may have changed size while
            // the page was hidden. A superview 480 points high and a bar of 49 leave the page 431.
            mViewController->view()->setFrame(
                Rect(0, 0, super->bounds().width(), super->bounds().height() - mParent->bounds().height()));
        }
        if (mParent->style == 2) {
            fade(mImageView.get(), 1, 0.1);
        } else {
            applyLook();
            if (mParent->pulse && changed) animatePulse();
        }
    } else {
        if (mParent->style == 2) {
            fade(mImageView.get(), 0, 0.1);
        } else {
            applyLook();
            // A pulse may have left the icon at half opacity, so it is brought back to full.
            // mActive is already false here, which keeps the pulse from starting another
            // half-cycle.
            fade(mImageView.get(), 1, 0.1);
        }
        if (mViewController) {
            mViewController->viewWillDisappear(false);
            mViewController->view()->setHidden(true);
            mViewController->viewDidDisappear(false);
        }
    }
    // Clears the touch-down overlay on the tapped item and on the others that showTab passes
    // through here.
    didCancelHit();
}

void GWTabBarItem::animatePulse() {
    // Each call runs one half-cycle, choosing the opposite end from the alpha last set: 1 goes to
    // 0.5, anything else to 1. A full pulse therefore takes 3.5 seconds.
    double target = mImageView->alpha() == 1 ? 0.5 : 1.0;
    ViewAnimation::begin("tabPulse");
    ViewAnimation::setDuration(1.75);
    ViewAnimation::setBeginsFromCurrentState(true);
    // The counted reference keeps the item alive until the animation reports its end, even if the
    // bar has gone by then.
    Ref<GWTabBarItem> self(this);
    ViewAnimation::setDidStop([self](const std::string&, bool finished, void*) {
        // Not after a half-cycle cut short by another animation of the icon's alpha: two pulses started
        // over each other would each start the next on being cut short by the other, without end (a
        // recursion that overflows the stack).
        if (finished && self->mActive) self->animatePulse();
    });
    mImageView->setAlpha(target);
    ViewAnimation::commit();
}

void GWTabBarItem::setDisabled(bool disabled) {
    // mActive is left as it was, so enabling the item again can restore the right look through
    // applyLook.
    mDisabled = disabled;
    if (!mParent) return;
    if (mParent->style == 2) {
        // Without a disabled picture a disabled image tab keeps its inactive one. Returning here
        // also keeps style 2 away from the label it does not have.
        mBackgroundView->setImage(disabled && mDisabledImage ? mDisabledImage : mInactiveImage);
        return;
    }
    if (disabled) {
        mBackgroundView->setImage(mParent->disabledItemBackgroundImage);
        mNameLabel->setTextColor(mParent->disabledTextColor);
        mNameLabel->setShadowColor(mParent->disabledShadowColor);
        if (mDisabledImage) {
            mImageView->setImage(mDisabledImage);
        } else {
            mImageView->setImage(mInactiveImage);
            // The grey overlay stands in for a missing disabled picture, laid over the ordinary
            // inactive icon.
            addDisabledOverlay();
        }
    } else {
        removeDisabledOverlay();
        applyLook();
    }
}

void GWTabBarItem::addDisabledOverlay() {
    // Removing the old overlay first keeps repeated disabling from stacking several on top of each
    // other.
    removeDisabledOverlay();
    mOverlayView = make<View>(mBackgroundView->frame());
    mOverlayView->setBackgroundColor(Color::white(47 / 255.0, 91 / 255.0));
    mOverlayView->setOpaque(false);
    mOverlayView->setAutoresizesSubviews(false);
    if (Picture* icon = mParent->disabledOverlayIconImage.get()) {
        auto iconView = make<ImageView>(Ref<Picture>(icon));
        Rect f = iconView->frame();
        iconView->setFrame(Rect((mOverlayView->bounds().width() - f.width()) / 2, 5, f.width(), f.height()));
        iconView->setContentMode(ContentMode::Center);
        mOverlayView->addSubview(iconView);
        // The overlay's icon replaces the tab's own, which would otherwise show through the
        // translucent cover; removeDisabledOverlay unhides it again.
        mImageView->setHidden(true);
    }
    addSubview(mOverlayView);
}

void GWTabBarItem::removeDisabledOverlay() {
    mImageView->setHidden(false);
    if (mOverlayView) mOverlayView->removeFromSuperview();
    mOverlayView.reset();
}

void GWTabBarItem::unloadViewController() {
    if (!mViewController) return;
    // Popping and the delegate's notice come before the release, so both still work with a live
    // page that the item owns.
    if (auto* navigation = dynamic_cast<NavigationController*>(mViewController.get())) navigation->popToRootViewController(false);
    if (mParent && mParent->delegate) mParent->delegate->tabBarWillUnloadViewController(*mParent, mViewController.get(), *this);
    // The released page's view leaves the dashboard's view tree too. Left there, every unload would
    // leave one more dead page behind (hidden, never freed), and the selected tab's page would stay
    // on screen after forceUnloadAllTabs with its controller gone and its controls answering nothing.
    if (mViewController->isViewLoaded()) mViewController->view()->removeFromSuperview();
    mViewController.reset();
}

void GWTabBarItem::layoutSubviews() {
    if (!mParent) return;
    const auto& items = mParent->items();
    size_t n = items.size(), i = 0;
    while (i < n && items[i].get() != this) ++i;
    // Style 2 packs items by picture width, adding up the frames to the left, so those must have
    // been laid out already. The other styles share the bar's width equally.
    double width, x;
    if (mParent->style == 2) {
        width = mActiveImage ? mActiveImage->size().width : 0;
        x = mParent->leftPadding;
        for (size_t k = 0; k < i; ++k) x += items[k]->frame().width();
    } else {
        // With a bar of 320 points, paddings -1 and -3, overlap -1 and three items, each gets 325
        // / 3 = 108.33 points. The second starts at -1 + 108.33 = 107.33 and is placed at 107 with
        // width 108. An empty list divides by 1 instead of 0.
        width = (mParent->bounds().width() - mParent->leftPadding - mParent->rightPadding - mParent->overlap) / double(n ? n : 1);
        x = mParent->leftPadding + double(i) * width;
    }
    Rect f = frame();
    View::setFrame(Rect(std::round(x), 0, std::round(width), f.height()));
    double w = bounds().width(), h = bounds().height();
    if (mOverlayView) {
        mOverlayView->setFrame(bounds());
        for (const Ref<View>& sub : mOverlayView->subviews()) {
            Rect s = sub->frame();
            sub->setFrame(Rect((w - s.width()) / 2, -5, s.width(), s.height()));
        }
        // Needed because the overlay must cover the icon and label whatever the order of the
        // subviews has become.
        bringSubviewToFront(mOverlayView.get());
    }
    if (mHitImageView) mHitImageView->setCenter({w / 2, h / 2 - 5});
    Size icon = mImageView->image() ? mImageView->image()->size() : Size{};
    if (mParent->style == 0) {
        // The icon sits above the middle to leave room for the label. With a height of 49 and an
        // icon of 30, (49 - 30 - 4) / 2 = 7.5 rounds to 8, and taking off 5 puts its top at 3.
        mImageView->setFrame(Rect(std::round(w / 2 - icon.width / 2), std::round((h - icon.height - 4) / 2) - 5, icon.width, icon.height));
    } else if (mParent->style == 1) {
        mImageView->setFrame(Rect(std::round(w / 2 - icon.width / 2), std::round((h - icon.height - 12) / 2), icon.width, icon.height));
    } else if (mParent->style == 2) {
        mImageView->setFrame(bounds());
        mBackgroundView->setFrame(bounds());
    }
    // At the top right the badge keeps its right edge, a longer count growing towards the name.
    Rect b = mBadgeView->frame();
    // With an item 108 wide, a badge of 21 by 21 and offset (-10, 2), the centre is x 108 - 10.5 -
    // 10 = 87.5 and y 10.5 + 2 = 12.5.
    Point c = mParent->placeBadgeTopRight
                  ? Point{w - b.width() / 2 + mParent->badgeOffset.x, b.height() / 2 + mParent->badgeOffset.y}
                  : Point{w / 2 + mParent->badgeOffset.x, h / 2 + mParent->badgeOffset.y};
    // A centre on a half point gives a badge of odd size edges on whole points, which keeps it
    // sharp.
    mBadgeView->setCenter({std::floor(c.x) + 0.5, std::floor(c.y) + 0.5});
    if (mNameLabel && mParent->textAlignment == TextAlignment::Center) {
        Rect l = mNameLabel->frame();
        // Centred text uses the item's whole width, so the x and width derived from labelPadding
        // are replaced; only its top and height remain in effect.
        mNameLabel->setFrame(Rect(0, l.y(), w, l.height()));
    }
}

// Bar ----------------------------------------------------------------------------------------------

GWTabBar::GWTabBar(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
    // A flexible top margin keeps the bar at the bottom of its superview when that changes height.
    setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    mBackgroundImageView = make<ImageView>(bounds());
    mBackgroundImageView->setContentMode(ContentMode::ScaleToFill);
    mBackgroundImageView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mBackgroundImageView->setBackgroundColor(Color::clear());
    mBackgroundImageView->setOpaque(false);
    addSubview(mBackgroundImageView);
}

GWTabBar::~GWTabBar() {
    for (const auto& item : mItems) {
        // Deactivating hides the page and sends it the disappearing calls. It reads the parent's
        // style, so the parent pointer may be cleared only afterwards; an item still referenced
        // elsewhere is then left without a dangling pointer.
        item->setActive(false);
        item->mParent = nullptr;
    }
}

GWTabBarItem* GWTabBar::append(Ref<GWTabBarItem> item) {
    mItems.push_back(item);
    // Every new item goes directly above the background and so beneath the items added earlier,
    // until updateZOrder rearranges them.
    insertSubviewAbove(item.get(), mBackgroundImageView.get());
    return item.get();
}

GWTabBarItem* GWTabBar::addViewController(const std::string& pageName, const std::string& disabledPageName,
                                          const std::string& name, Ref<Picture> active, Ref<Picture> inactive,
                                          Ref<Picture> disabled) {
    auto item = make<GWTabBarItem>(this, pageName, name, std::move(active), std::move(inactive), std::move(disabled));
    // Must be set before the item is first shown, because setActive reads it when it loads the
    // page.
    item->setGameweaveDisabledViewControllerName(disabledPageName);
    GWTabBarItem* added = append(item);
    setNeedsLayout();
    return added;
}

GWTabBarItem* GWTabBar::addSegmentNamed(const std::string& name, Ref<Picture> active, Ref<Picture> inactive,
                                        Ref<Picture> disabled) {
    // The empty page name marks a plain segment: activating it loads nothing, and the page notices
    // are skipped. No layout is requested here; GWTabbedPageHeaderController::addTab asks for it
    // itself.
    return append(make<GWTabBarItem>(this, "", name, std::move(active), std::move(inactive), std::move(disabled)));
}

// Items are handled in row order, so the delegate hears of the chosen item before those to its
// right are deactivated. A false notifyDelegate silences only the three item notices; the loading
// and selection of a page are still reported.
void GWTabBar::showTab(GWTabBarItem* chosen, bool showAtRoot, bool notifyDelegate) {
    if (!chosen) return;
    // A delegate may release the bar while handling a notice, and the loop still needs it.
    Ref<GWTabBar> keep(this);
    for (size_t index = 0; index < mItems.size(); ++index) {
        GWTabBarItem* item = mItems[index].get();
        if (item != chosen) {
            item->setActive(false);
            continue;
        }
        // Both flags must be read before the selection and activation below, which change them.
        bool wasLoaded = item->viewController() != nullptr;
        bool wasSelected = mSelectedTab == item;
        // Set before activation and the notices, so that selectedViewController already answers
        // with the new page.
        mSelectedTab = item;
        item->setActive(true);
        if (!item->viewControllerName().empty()) {
            if (!wasLoaded && item->viewController() && delegate)
                delegate->tabBarDidLoadViewController(*this, item->viewController(), *item);
            if (delegate) delegate->tabBarDidSelectViewController(*this, selectedViewController());
            // Choosing the selected tab again returns its navigation page to the root, whereas
            // switching to another tab keeps that tab's depth unless showAtRoot is set.
            if (showAtRoot || (wasLoaded && wasSelected))
                if (auto* navigation = dynamic_cast<NavigationController*>(item->viewController()))
                    navigation->popToRootViewController(true);
        }
        if (notifyDelegate && delegate) {
            delegate->tabBarDidSelectTabItem(*this, *item);
            delegate->tabBarDidSelectTabNamed(*this, item->name());
            delegate->tabBarDidSelectTabAtIndex(*this, int(index));
        }
    }
    updateZOrder();
}

void GWTabBar::showTabAtIndex(size_t index, bool showAtRoot, bool notifyDelegate) {
    if (index < mItems.size()) showTab(mItems[index].get(), showAtRoot, notifyDelegate);
}

void GWTabBar::showTabNamed(const std::string& name, bool showAtRoot, bool notifyDelegate) {
    // Every item of that name is shown in turn, so with duplicates the last one ends up selected.
    // An unknown name changes nothing.
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i]->name() == name) showTab(mItems[i].get(), showAtRoot, notifyDelegate);
}

void GWTabBar::showTabViewControllerNamed(const std::string& pageName, bool showAtRoot, bool notifyDelegate) {
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i]->viewControllerName() == pageName) showTab(mItems[i].get(), showAtRoot, notifyDelegate);
}

void GWTabBar::disableTab(GWTabBarItem* item, bool notifyDelegate) {
    for (size_t i = 0; i < mItems.size(); ++i) {
        // An item that is not in this bar, or null, matches nothing and is left alone.
        if (mItems[i].get() != item) continue;
        item->setDisabled(true);
        // The notices describe the item just disabled.
        if (notifyDelegate && delegate) {
            delegate->tabBarDidDisableTabItem(*this, *item);
            delegate->tabBarDidDisableTabNamed(*this, item->name());
            delegate->tabBarDidDisableTabAtIndex(*this, int(i));
        }
    }
    updateZOrder();
}

void GWTabBar::disableTabAtIndex(size_t index, bool notifyDelegate) {
    if (index < mItems.size()) disableTab(mItems[index].get(), notifyDelegate);
}

void GWTabBar::disableTabNamed(const std::string& name, bool notifyDelegate) {
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i]->name() == name) disableTab(mItems[i].get(), notifyDelegate);
}

void GWTabBar::disableTabViewControllerNamed(const std::string& pageName, bool notifyDelegate) {
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i]->viewControllerName() == pageName) disableTab(mItems[i].get(), notifyDelegate);
}

void GWTabBar::enableAllTabs() {
    for (const auto& item : mItems) item->setDisabled(false);
    updateZOrder();
}

void GWTabBar::unloadTabBarItem(GWTabBarItem* item) {
    if (item) item->unloadViewController();
}

void GWTabBar::unloadTabBarItemNamed(const std::string& pageName) {
    for (size_t i = 0; i < mItems.size(); ++i) {
        Ref<GWTabBarItem> item = mItems[i];
        if (item->viewControllerName() != pageName || !item->viewController()) continue;
        // An unselected page can simply be dropped. The selected one is swapped out for another
        // tab first, so that its item is deactivated before the page goes.
        if (item.get() != mSelectedTab) {
            unloadTabBarItem(item.get());
            continue;
        }
        GWTabBarItem* other = nullptr;
        for (const auto& candidate : mItems)
            if (candidate != item) {
                other = candidate.get();
                break;
            }
        if (!other) {
            logf("Couldn't unload GWTabBarItem %s because it's the only one!", pageName.c_str());
            continue;
        }
        showTab(other);
        unloadTabBarItem(item.get());
        // Showing the item again loads a fresh page. With tabs A and B and A selected, the
        // sequence is show B, unload A, show A, and the delegate hears of both switches.
        showTab(item.get());
    }
}

// The selected tab is unloaded too but stays selected, so selectedViewController is null until
// showTab loads its page again.
void GWTabBar::forceUnloadAllTabs() {
    for (const auto& item : mItems)
        if (!item->viewControllerName().empty() && item->viewController()) unloadTabBarItem(item.get());
}

void GWTabBar::unloadAllInactiveTabs() {
    for (const auto& item : mItems)
        if (item.get() != mSelectedTab && !item->viewControllerName().empty() && item->viewController())
            unloadTabBarItem(item.get());
}

// Only the first item of that name gets the badge, unlike showTabNamed, which visits all matches.
void GWTabBar::setBadgeValue(int value, const std::string& itemName) {
    for (const auto& item : mItems)
        if (item->name() == itemName) {
            item->badgeView()->setValue(value);
            return;
        }
}

void GWTabBar::hideTabBar() {
    if (isHidden()) return;
    ViewAnimation::begin("hideGWTabBar");
    ViewAnimation::setCurve(AnimationCurve::EaseIn);
    Ref<GWTabBar> self(this);
    ViewAnimation::setDidStop([self](const std::string& name, bool, void*) { self->transitionEnded(name); });
    // The bar slides down by its own height while the page grows to the full superview in the same
    // animation. The bar counts as hidden only when transitionEnded runs.
    setTransform(AffineTransform::translation(0, bounds().height()));
    if (ViewController* page = selectedViewController(); page && page->isViewLoaded() && page->view()->superview()) {
        View* super = page->view()->superview();
        page->view()->setFrame(Rect(0, 0, super->bounds().width(), super->bounds().height()));
    }
    ViewAnimation::commit();
}

void GWTabBar::showTabBar() {
    if (!isHidden()) return;
    // Unhidden before the animation, or the slide back up could not be seen.
    setHidden(false);
    ViewAnimation::begin("showGWTabBar");
    ViewAnimation::setCurve(AnimationCurve::EaseOut);
    Ref<GWTabBar> self(this);
    ViewAnimation::setDidStop([self](const std::string& name, bool, void*) { self->transitionEnded(name); });
    setTransform(AffineTransform::identity());
    if (ViewController* page = selectedViewController(); page && page->isViewLoaded() && page->view()->superview()) {
        View* super = page->view()->superview();
        page->view()->setFrame(Rect(0, 0, super->bounds().width(), super->bounds().height() - bounds().height()));
    }
    ViewAnimation::commit();
}

// The animation's name alone decides the final state, so it has to match the string passed to
// begin in hideTabBar.
void GWTabBar::transitionEnded(const std::string& animation) { setHidden(animation == "hideGWTabBar"); }

Ref<ViewController> GWTabBar::loadTabItemViewController(const std::string& name, GWTabBarItem& tab) {
    if (delegate)
        if (auto page = delegate->tabBarLoadViewController(*this, name, tab)) return *page;
    return GWControllerLoader::load(name, nullptr);
}

// Stacks the items so that each overlaps its neighbour farther from the selected one. For A to E
// with C selected, the order from back to front is E, D, A, B, C, with the background behind them
// all.
void GWTabBar::updateZOrder() {
    if (!changeZOrderOnTap) return;
    bool beforeSelected = true;
    for (const auto& item : mItems) {
        if (item.get() == mSelectedTab) beforeSelected = false;
        if (beforeSelected) bringSubviewToFront(item.get());
        else sendSubviewToBack(item.get());
    }
    if (mSelectedTab) bringSubviewToFront(mSelectedTab);
    sendSubviewToBack(mBackgroundImageView.get());
}

void GWTabBar::layoutSubviews() {
    // Row order matters: in style 2 an item's position is the sum of the frames to its left.
    for (const auto& item : mItems) item->layoutSubviews();
    if (!mItems.empty()) mItems.front()->mBorderImageView->setHidden(true);
}

Ref<GWTabBarContainer> GWTabBarContainer::containerWithFrame(const Rect& frame) {
    auto container = make<GWTabBarContainer>(frame);
    container->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    container->setAutoresizesSubviews(true);
    return container;
}

}  // namespace gw
