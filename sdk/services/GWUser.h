#pragma once
// A player of the network as the server describes them: id, name, profile picture and whether that
// picture comes from the Plaza social network. The facade keeps the logged-in player in the user
// defaults as an archive (a dictionary of these fields); `invalidUser` is the placeholder with no id
// that stands for nobody logged in.
//
// Reply element "user". Main thread only, like every resource.

#include <string>

#include "platform/foundation/Value.h"
#include "sdk/core/GWResource.h"

namespace gw {

class GWUser : public GWResource {
public:
    static constexpr const char* kResourceName = "user";
    // The id the invalid user answers: the server's "nobody".
    static constexpr const char* kInvalidUserId = "0";

    // A new placeholder user with id "0" and no name.
    static Ref<GWUser> invalidUser();

    std::string getResourceName() const override { return kResourceName; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWUserService"; }
    std::string className() const override { return "GWUser"; }

    const std::string& name() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    const std::string& profilePictureUrl() const { return mProfilePictureUrl; }
    void setProfilePictureUrl(const std::string& url) { mProfilePictureUrl = url; }
    bool usesPlazaProfilePicture() const { return mUsesPlazaProfilePicture; }
    void setUsesPlazaProfilePicture(bool uses) { mUsesPlazaProfilePicture = uses; }
    // The resource id, or "0" when there is none.
    std::string userId() const { return resourceId().value_or(kInvalidUserId); }

    // The archive kept in the user defaults, and back. A value that is not an archive of a user (a
    // damaged or foreign entry) reads as null; the caller falls back to the invalid user.
    Value archive() const;
    static Ref<GWUser> unarchive(const Value& archive);

private:
    std::string mName;
    std::string mProfilePictureUrl;
    bool mUsesPlazaProfilePicture = false;
};

}  // namespace gw
