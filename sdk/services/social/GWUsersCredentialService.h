#pragma once
// The local player's credentials: the list of them (linked ones only, or those not linked, or the
// friends' networks), importing friends from a network, and the profile picture: which credentials
// offer one, refreshing them, choosing the source and uploading a picture of the player's own.
//
// Class operations on the shared instance; each answers its request's handle (null when the request
// could not be sent: without a shared instance no delegate runs; a refused action has run the
// failure delegate). Main thread only.

#include <string>

#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {

class Picture;

class GWUsersCredentialService : public GWSharedService<GWUsersCredentialService> {
public:
    // JPEG quality of an uploaded picture.
    static constexpr float kUploadQuality = 0.7f;

    // "users_credential" → GWUsersCredential.
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWUsersCredentialService"; }

    // GET "users_credentials" with "only_include_linked_credentials" and "user_id" "me".
    static Ref<GWRequestHandle> getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure,
                                                  bool onlyIncludeLinkedCredentials);
    // The same with "only_include_not_linked_credentials" and "only_include_friends_credentials",
    // under the banner "Downloaded".
    static Ref<GWRequestHandle> getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure,
                                                  bool onlyIncludeNotLinkedCredentials, bool onlyIncludeFriendsCredentials);
    // GET "users_credentials/import_friends" with "credential_name" and "user_id" "me".
    static Ref<GWRequestHandle> importFriendsFromCredentialType(const std::string& credentialType,
                                                                const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // GET "profile_picture": the credentials that offer a picture.
    static Ref<GWRequestHandle> getProfilePictureCredentialsForLocalUser(const GWDelegate& onSuccess,
                                                                         const GWDelegate& onFailure);
    // POST "profile_picture/refresh".
    static Ref<GWRequestHandle> requestProfilePictureUpdateForLocalUser(const GWDelegate& onSuccess,
                                                                        const GWDelegate& onFailure);
    // POST "profile_picture/select/<type>" ("http_basic" for an empty type).
    static Ref<GWRequestHandle> selectProfilePictureSourceForLocalUser(const std::string& credentialType,
                                                                       const GWDelegate& onSuccess,
                                                                       const GWDelegate& onFailure);
    // POST "profile_picture/select/http_basic" with the picture as a JPEG file part
    // "uploaded_profile_picture" (quality kUploadQuality); without a picture, or one that does not
    // encode, the part is an empty text.
    static Ref<GWRequestHandle> uploadProfilePictureLocalUser(const Ref<Picture>& picture, const GWDelegate& onSuccess,
                                                              const GWDelegate& onFailure);
    // The bytes an upload sends for `picture` (empty for none).
    static std::vector<uint8_t> uploadBytes(const Ref<Picture>& picture);
};

}  // namespace gw
