#pragma once
// A game's store description: name, icon, price, store id, version, short and long text, and the
// game's client application id ("application_description"); and the service that fetches it.
// Main thread only.

#include <string>

#include "sdk/core/GWResource.h"
#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {

class GWApplicationDescription : public GWResource {
public:
    static constexpr const char* kResourceName = "application_description";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWApplicationDescriptionService"; }
    std::string className() const override { return "GWApplicationDescription"; }

    const std::string& name() const { return mName; }
    void setName(const std::string& v) { mName = v; }
    // "" when none.
    const std::string& iconUrl() const { return mIconUrl; }
    void setIconUrl(const std::string& v) { mIconUrl = v; }
    const std::string& price() const { return mPrice; }
    void setPrice(const std::string& v) { mPrice = v; }
    const std::string& itunesId() const { return mItunesId; }
    void setItunesId(const std::string& v) { mItunesId = v; }
    const std::string& currentVersion() const { return mCurrentVersion; }
    void setCurrentVersion(const std::string& v) { mCurrentVersion = v; }
    const std::string& briefDescription() const { return mBriefDescription; }
    void setBriefDescription(const std::string& v) { mBriefDescription = v; }
    const std::string& extendedDescription() const { return mExtendedDescription; }
    void setExtendedDescription(const std::string& v) { mExtendedDescription = v; }
    const std::string& applicationId() const { return mApplicationId; }
    void setApplicationId(const std::string& v) { mApplicationId = v; }

private:
    std::string mName;
    std::string mIconUrl;
    std::string mPrice;
    std::string mItunesId;
    std::string mCurrentVersion;
    std::string mBriefDescription;
    std::string mExtendedDescription;
    std::string mApplicationId;
};

// Class operations on the shared instance; the answer is the request's handle (null when it could
// not be sent).
class GWApplicationDescriptionService : public GWSharedService<GWApplicationDescriptionService> {
public:
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWApplicationDescriptionService"; }

    // GET "client_applications/<id>/application_descriptions.xml" under the foreground banner.
    Ref<GWRequestHandle> getShowWithId(const std::string& clientApplicationId, const GWDelegate& onSuccess,
                                       const GWDelegate& onFailure) override;
    static Ref<GWRequestHandle> getDescription(const std::string& clientApplicationId, const GWDelegate& onSuccess,
                                               const GWDelegate& onFailure);
};

}  // namespace gw
