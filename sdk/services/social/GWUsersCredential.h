#pragma once
// One credential of a player: the e-mail-and-password one ("http_basic") or a linked social network
// ("twitter", "plazaconnect"), with the network's picture of the player and whether the SDK may post
// on the player's behalf. Reply element "users_credential"; served by GWUsersCredentialService.
// Main thread only, like every resource.

#include <string>

#include "sdk/core/GWResource.h"

namespace gw {

// One row of the known credential types: the type and the name a page shows for it.
struct GWKnownCredentialDisplayName {
    const char* credentialType;
    const char* displayName;
};

class GWUsersCredential : public GWResource {
public:
    static constexpr const char* kResourceName = "users_credential";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_users_credential_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWUsersCredentialService"; }
    std::string className() const override { return "GWUsersCredential"; }

    // The display name of a credential type ("twitter" → "Twitter", "plazaconnect" → "Plaza",
    // "http_basic" → "Email & Password"); "" for any other type.
    static std::string getDisplayNameForCredentialType(const std::string& credentialType);
    // The known credential types, in the order they are looked up.
    static const GWKnownCredentialDisplayName sKnownCredentials[3];

    bool isHttpBasic() const { return mCredentialType == "http_basic"; }
    bool isTwitter() const { return mCredentialType == "twitter"; }
    bool isPlaza() const { return mCredentialType == "plazaconnect"; }

    const std::string& credentialType() const { return mCredentialType; }
    void setCredentialType(const std::string& v) { mCredentialType = v; }
    const std::string& credentialProfilePictureUrl() const { return mCredentialProfilePictureUrl; }
    void setCredentialProfilePictureUrl(const std::string& v) { mCredentialProfilePictureUrl = v; }
    const std::string& profilePictureUpdatedAt() const { return mProfilePictureUpdatedAt; }
    void setProfilePictureUpdatedAt(const std::string& v) { mProfilePictureUpdatedAt = v; }
    // Set only by the exact text "true".
    bool hasGlobalPermissions() const { return mHasGlobalPermissions; }
    void setHasGlobalPermissions(const std::string& text) { mHasGlobalPermissions = text == "true"; }
    bool isLinked() const { return mIsLinked; }
    void setIsLinked(bool v) { mIsLinked = v; }

private:
    std::string mCredentialType;
    std::string mCredentialProfilePictureUrl;
    std::string mProfilePictureUpdatedAt;
    bool mHasGlobalPermissions = false;
    bool mIsLinked = false;
};

}  // namespace gw
