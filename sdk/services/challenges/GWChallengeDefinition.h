#pragma once
// A kind of challenge the game defines ("challenge_definition"): its title, game, icon and whether a
// recipient may attempt it more than once; and the public operations that download definitions,
// reporting to the one class-wide delegate (module "GWChallengeDefinition"). Main thread only.

#include <string>
#include <vector>

#include "sdk/core/GWResource.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/services/social/GWPictureDownload.h"

namespace gw {

class GWChallengeDefinition;
class Picture;

class GWChallengeDefinitionDelegate {
public:
    virtual ~GWChallengeDefinitionDelegate() = default;
    virtual void didDownloadChallengeDefinition(GWChallengeDefinition* /*definition*/) {}
    virtual void didFailDownloadChallengeDefinition() {}
    virtual void didDownloadAllChallengeDefinitions(const std::vector<Ref<GWChallengeDefinition>>& /*definitions*/) {}
    virtual void didFailDownloadChallengeDefinitions() {}
    virtual void didGetIcon(Picture* /*icon*/, GWChallengeDefinition* /*definition*/) {}
    virtual void getFailGetIconGWChallengeDefinition(GWChallengeDefinition* /*definition*/) {}
};

class GWChallengeDefinition : public GWResource, public GWCallbackable {
public:
    static constexpr const char* kModule = "GWChallengeDefinition";

    std::string getResourceName() const override { return "challenge_definition"; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_challenge_definition_discovered"; }
    GWServiceClass getService() const override { return "GWChallengeDefinitionService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWChallengeDefinition"; }

    // The delegate (not retained); null drops the module's requests.
    static void setDelegate(GWChallengeDefinitionDelegate* delegate);
    static Ref<GWRequestHandle> downloadChallengeDefinitionWithId(const std::string& definitionId);
    static Ref<GWRequestHandle> downloadAllChallengeDefinitions();

    const std::string& title() const { return mTitle; }
    void setTitle(const std::string& v) { mTitle = v; }
    const std::string& clientApplicationId() const { return mClientApplicationId; }
    void setClientApplicationId(const std::string& v) { mClientApplicationId = v; }
    const std::string& iconUrl() const { return mIconUrl; }
    void setIconUrl(const std::string& v) { mIconUrl = v; }
    bool multiAttempt() const { return mMultiAttempt; }
    void setMultiAttempt(bool v) { mMultiAttempt = v; }
    // The flag as written back: "1" or "0".
    std::string getMultiAttemptAsString() const { return mMultiAttempt ? "1" : "0"; }
    // The icon at iconUrl: didGetIcon (at once, answer null, when the image cache holds it) or, for a
    // failed download or data that is not a picture, getFailGetIconGWChallengeDefinition; nothing when
    // no download could start (answer null).
    Ref<GWRequestHandle> getIcon();
    void _getIconSuccess(Object* data);
    void _getIconFailure(Object*);

private:
    std::string mTitle, mClientApplicationId, mIconUrl;
    bool mMultiAttempt = false;
    GWPictureDownload mIconDownload;
};

}  // namespace gw
