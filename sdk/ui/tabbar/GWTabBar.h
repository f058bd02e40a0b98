#pragma once
// The dashboard's own tab bar: a row of GWTabBarItem views, each a plain segment or a tab owning a
// page that it loads by short name when first shown (and drops again on memory warnings or when
// asked). Style 0: labelled tabs with icons; 1: labelled segments (the segmented header); 2: image
// tabs, the active image fading in over the inactive one. The bar's delegate hears of loads,
// selections, disables and unloads; each operation of GWTabBarDelegate is optional. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "sdk/ui/GWPageContext.h"

namespace gw {

class GWBadgeView;
class GWTabBar;
class GWTabBarItem;

class GWTabBarDelegate {
public:
    virtual ~GWTabBarDelegate() = default;
    // The page for a tab; nullopt: the delegate does not make pages (the controller loader does).
    virtual std::optional<Ref<ViewController>> tabBarLoadViewController(GWTabBar& bar, const std::string& name,
                                                                        GWTabBarItem& tab) {
        (void)bar, (void)name, (void)tab;
        return std::nullopt;
    }
    virtual void tabBarDidLoadViewController(GWTabBar& bar, ViewController* page, GWTabBarItem& tab) { (void)bar, (void)page, (void)tab; }
    virtual void tabBarDidSelectViewController(GWTabBar& bar, ViewController* page) { (void)bar, (void)page; }
    virtual void tabBarDidSelectTabItem(GWTabBar& bar, GWTabBarItem& tab) { (void)bar, (void)tab; }
    virtual void tabBarDidSelectTabNamed(GWTabBar& bar, const std::string& name) { (void)bar, (void)name; }
    virtual void tabBarDidSelectTabAtIndex(GWTabBar& bar, int index) { (void)bar, (void)index; }
    virtual void tabBarWillUnloadViewController(GWTabBar& bar, ViewController* page, GWTabBarItem& tab) { (void)bar, (void)page, (void)tab; }
    virtual void tabBarDidDisableTabItem(GWTabBar& bar, GWTabBarItem& tab) { (void)bar, (void)tab; }
    virtual void tabBarDidDisableTabNamed(GWTabBar& bar, const std::string& name) { (void)bar, (void)name; }
    virtual void tabBarDidDisableTabAtIndex(GWTabBar& bar, int index) { (void)bar, (void)index; }
};

class GWTabBarItem : public View, public GWBadgeTarget {
public:
    // An item as wide and high as `parent` (not retained), with its page's short name (empty for a
    // plain segment), name and images (each may be null).
    GWTabBarItem(GWTabBar* parent, std::string viewControllerName, std::string name, Ref<Picture> activeImage,
                 Ref<Picture> inactiveImage, Ref<Picture> disabledImage);
    ~GWTabBarItem() override;

    const std::string& name() const { return mName; }
    const std::string& viewControllerName() const { return mViewControllerName; }
    const std::string& gameweaveDisabledViewControllerName() const { return mDisabledControllerName; }
    void setGameweaveDisabledViewControllerName(std::string name) { mDisabledControllerName = std::move(name); }
    // The loaded page, or null until first shown and after unloading.
    ViewController* viewController() const { return mViewController.get(); }
    bool isActive() const { return mActive; }
    bool isDisabled() const { return mDisabled; }
    // Activating loads the page when needed and shows it below the bar; a disabled item ignores it.
    void setActive(bool active);
    void setDisabled(bool disabled);
    // The badge shows the string's integer value ("0" hides it).
    void setBadgeValue(const std::string& value) override;
    GWBadgeView* badgeView() const { return mBadgeView.get(); }
    Label* nameLabel() const { return mNameLabel.get(); }
    ImageView* imageView() const { return mImageView.get(); }
    ImageView* itemBackgroundView() const { return mBackgroundView.get(); }
    Button* button() const { return mButton.get(); }
    // Drops the page (popping a navigation page to its root first, telling the delegate).
    void unloadViewController();

    void didHit();
    void didCancelHit();
    void didTapTabItem();

    void layoutSubviews() override;

private:
    friend class GWTabBar;
    void applyLook();
    void addDisabledOverlay();
    void removeDisabledOverlay();
    void animatePulse();

    GWTabBar* mParent;  // not retained
    std::string mViewControllerName, mDisabledControllerName, mName;
    Ref<Picture> mActiveImage, mInactiveImage, mDisabledImage;
    Ref<ViewController> mViewController;
    Ref<Button> mButton;
    Ref<ImageView> mImageView, mBorderImageView, mBackgroundView, mHitImageView;
    Ref<Label> mNameLabel;
    Ref<GWBadgeView> mBadgeView;
    Ref<View> mOverlayView;
    bool mActive = false, mDisabled = false;
};

class GWTabBar : public View {
public:
    explicit GWTabBar(const Rect& frame = {});
    ~GWTabBar() override;

    // Items --------------------------------------------------------------------------------------
    GWTabBarItem* addViewController(const std::string& pageName, const std::string& disabledPageName,
                                    const std::string& name, Ref<Picture> active, Ref<Picture> inactive,
                                    Ref<Picture> disabled);
    GWTabBarItem* addSegmentNamed(const std::string& name, Ref<Picture> active, Ref<Picture> inactive, Ref<Picture> disabled);
    const std::vector<Ref<GWTabBarItem>>& items() const { return mItems; }
    GWTabBarItem* selectedTab() const { return mSelectedTab; }
    ViewController* selectedViewController() const { return mSelectedTab ? mSelectedTab->viewController() : nullptr; }

    // Selecting: every form ends in showTab(item, showAtRoot, notifyDelegate).
    void showTab(GWTabBarItem* item, bool showAtRoot = false, bool notifyDelegate = true);
    void showTabAtIndex(size_t index, bool showAtRoot = false, bool notifyDelegate = true);
    void showTabNamed(const std::string& name, bool showAtRoot = false, bool notifyDelegate = true);
    void showTabViewControllerNamed(const std::string& pageName, bool showAtRoot = false, bool notifyDelegate = true);

    // Disabling.
    void disableTab(GWTabBarItem* item, bool notifyDelegate = true);
    void disableTabAtIndex(size_t index, bool notifyDelegate = true);
    void disableTabNamed(const std::string& name, bool notifyDelegate = true);
    void disableTabViewControllerNamed(const std::string& pageName, bool notifyDelegate = true);
    void enableAllTabs();

    // Unloading.
    void unloadTabBarItem(GWTabBarItem* item);
    void unloadTabBarItemNamed(const std::string& pageName);
    void forceUnloadAllTabs();
    void unloadAllInactiveTabs();

    void setBadgeValue(int value, const std::string& itemName);
    void hideTabBar();
    void showTabBar();

    // The page of `name` for `tab`: the delegate's, else the controller loader's.
    Ref<ViewController> loadTabItemViewController(const std::string& name, GWTabBarItem& tab);
    void updateZOrder();
    void layoutSubviews() override;

    // Settings (read by the items) ------------------------------------------------------------------
    GWTabBarDelegate* delegate = nullptr;  // not retained
    int style = 0;
    Color inactiveTextColor = Color::white(0.5), activeTextColor = Color::white(1), disabledTextColor = Color::white(0.25);
    Color inactiveShadowColor = Color::clear(), activeShadowColor = Color::clear(), disabledShadowColor = Color::clear();
    Point badgeOffset{20, -15};
    bool placeBadgeTopRight = true;
    Ref<Picture> dividerImage, activeItemBackgroundImage, inactiveItemBackgroundImage, disabledItemBackgroundImage;
    Ref<Picture> hitOverlayImage, disabledOverlayIconImage;
    double leftPadding = 0, rightPadding = 0, overlap = 0;
    Rect labelPadding;
    bool pulse = false;
    TextAlignment textAlignment = TextAlignment::Center;
    bool changeZOrderOnTap = true;

    Picture* backgroundImage() const { return mBackgroundImageView->image(); }
    void setBackgroundImage(const Ref<Picture>& image) { mBackgroundImageView->setImage(image); }
    ImageView* backgroundImageView() const { return mBackgroundImageView.get(); }

private:
    GWTabBarItem* append(Ref<GWTabBarItem> item);
    void transitionEnded(const std::string& animation);

    Ref<ImageView> mBackgroundImageView;
    std::vector<Ref<GWTabBarItem>> mItems;
    GWTabBarItem* mSelectedTab = nullptr;  // not retained
};

// The view a tab bar controller's pages and bar stand in.
class GWTabBarContainer : public View {
public:
    using View::View;
    static Ref<GWTabBarContainer> containerWithFrame(const Rect& frame);
};

}  // namespace gw
