/*
 * Supplies the table of known credential types, the display-name lookup over it, and the map that
 * fills a credential from its reply element.
 */
#include "sdk/services/social/GWUsersCredential.h"

#include "sdk/core/GWResourceDataMap.h"

namespace gw {

// The header repeats the bound 3, so adding a row means changing both; a bound larger than the
// number of rows would leave null pointers for the lookup to compare.
const GWKnownCredentialDisplayName GWUsersCredential::sKnownCredentials[3] = {
    {"twitter", "Twitter"}, {"plazaconnect", "Plaza"}, {"http_basic", "Email & Password"}};

// The comparison is exact, case included, so "Twitter" passed as a type gives an empty string.
std::string GWUsersCredential::getDisplayNameForCredentialType(const std::string& credentialType) {
    for (const auto& known : sKnownCredentials)
        if (credentialType == known.credentialType) return known.displayName;
    return {};
}

GWPointer<GWResourceDataMap> GWUsersCredential::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("credential_type", &GWUsersCredential::setCredentialType);
        m->addField("profile_picture_url", &GWUsersCredential::setCredentialProfilePictureUrl);
        m->addField("profile_picture_updated_at", &GWUsersCredential::setProfilePictureUpdatedAt);
        m->addField("has_global_permissions", &GWUsersCredential::setHasGlobalPermissions);
        m->addField("is_linked", &GWUsersCredential::setIsLinked);
        return m;
    }();
    return map;
}

}  // namespace gw
