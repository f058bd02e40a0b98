/*
 * Holds three passive records into which parts of a discovery reply are decoded. Each class names
 * its element in kResourceName and supplies, through getDataMap(), the table that leads field
 * names to its setters; callers then read the values back. The setters store what they are given
 * without checking it, so a text member stays empty, and the display time zero, until its setter
 * runs. The records do not point to each other: a target is only a name or id that the caller has
 * to resolve.
 */
#pragma once
// What a discovery page of the network's game catalogue holds besides games (GWPlayedGame): a
// category of games ("game_discovery_category"), an image banner that links to a category or to a
// game in the store ("game_discovery_image_hyperlink") and a news item ("game_discovery_news_item").
// Served by GWGameDiscoveryService. Main thread only, like every resource.

#include <string>

#include "sdk/core/GWResource.h"

namespace gw {

class GWGameDiscoveryCategory : public GWResource {
public:
    // The service registers the class under this same constant, so the name an object reports and
    // the name its element is registered by cannot drift apart.
    static constexpr const char* kResourceName = "game_discovery_category";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    // The service is named by text, which keeps this header free of the service's own header.
    GWServiceClass getService() const override { return "GWGameDiscoveryService"; }
    std::string className() const override { return "GWGameDiscoveryCategory"; }

    const std::string& iconUrl() const { return mIconUrl; }
    void setIconUrl(const std::string& v) { mIconUrl = v; }
    const std::string& name() const { return mName; }
    void setName(const std::string& v) { mName = v; }
    const std::string& subtext() const { return mSubtext; }
    void setSubtext(const std::string& v) { mSubtext = v; }
    const std::string& secondaryText() const { return mSecondaryText; }
    void setSecondaryText(const std::string& v) { mSecondaryText = v; }
    // The discovery page the category opens, and its title.
    const std::string& targetDiscoveryActionName() const { return mTargetDiscoveryActionName; }
    void setTargetDiscoveryActionName(const std::string& v) { mTargetDiscoveryActionName = v; }
    const std::string& targetDiscoveryPageTitle() const { return mTargetDiscoveryPageTitle; }
    void setTargetDiscoveryPageTitle(const std::string& v) { mTargetDiscoveryPageTitle = v; }

private:
    std::string mIconUrl;
    std::string mName;
    std::string mSubtext;
    std::string mSecondaryText;
    std::string mTargetDiscoveryActionName;
    std::string mTargetDiscoveryPageTitle;
};

// Unlike a category, a banner has two possible kinds of target, told apart by which target text is
// non-empty; the page title and the placement play no part in that.
class GWGameDiscoveryImageHyperlink : public GWResource {
public:
    static constexpr const char* kResourceName = "game_discovery_image_hyperlink";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWGameDiscoveryService"; }
    std::string className() const override { return "GWGameDiscoveryImageHyperlink"; }

    // Whether the banner links to a game in the store, and to a discovery page.
    bool isIPurchaseLink() const { return !mTargetApplicationIPurchaseId.empty(); }
    // The two tests are independent: a banner with both targets answers true to both, and one with
    // neither answers false to both, so a caller must decide which to try first and handle a
    // banner that leads nowhere.
    bool isCategoryLink() const { return !mTargetDiscoveryActionName.empty(); }

    float secondsToDisplay() const { return mSecondsToDisplay; }
    // Takes a ready number; the data map binds the text version below instead.
    void setSecondsToDisplay(float v) { mSecondsToDisplay = v; }
    // The reply's text read as a number ("2.5"), through GWResourceFieldCodec.
    void setSecondsToDisplayFromString(const std::string& text);
    const std::string& imageUrl() const { return mImageUrl; }
    void setImageUrl(const std::string& v) { mImageUrl = v; }
    const std::string& targetApplicationIPurchaseId() const { return mTargetApplicationIPurchaseId; }
    // Setting an empty text makes isIPurchaseLink() false again, since the kind of link is derived
    // on each call and not stored.
    void setTargetApplicationIPurchaseId(const std::string& v) { mTargetApplicationIPurchaseId = v; }
    const std::string& targetDiscoveryPageTitle() const { return mTargetDiscoveryPageTitle; }
    void setTargetDiscoveryPageTitle(const std::string& v) { mTargetDiscoveryPageTitle = v; }
    const std::string& targetDiscoveryActionName() const { return mTargetDiscoveryActionName; }
    void setTargetDiscoveryActionName(const std::string& v) { mTargetDiscoveryActionName = v; }
    const std::string& appBannerPlacement() const { return mAppBannerPlacement; }
    void setAppBannerPlacement(const std::string& v) { mAppBannerPlacement = v; }

private:
    float mSecondsToDisplay = 0.0f;
    std::string mImageUrl;
    std::string mTargetApplicationIPurchaseId;
    std::string mTargetDiscoveryPageTitle;
    std::string mTargetDiscoveryActionName;
    std::string mAppBannerPlacement;
};

// Carries display texts and an icon address only: with no target member, it gives a caller nothing
// to open, as a category or banner can.
class GWGameDiscoveryNewsItem : public GWResource {
public:
    static constexpr const char* kResourceName = "game_discovery_news_item";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWGameDiscoveryService"; }
    std::string className() const override { return "GWGameDiscoveryNewsItem"; }

    const std::string& iconUrl() const { return mIconUrl; }
    void setIconUrl(const std::string& v) { mIconUrl = v; }
    const std::string& title() const { return mTitle; }
    void setTitle(const std::string& v) { mTitle = v; }
    const std::string& subtitle() const { return mSubtitle; }
    void setSubtitle(const std::string& v) { mSubtitle = v; }

private:
    std::string mIconUrl;
    std::string mTitle;
    std::string mSubtitle;
};

}  // namespace gw
