/*
 * Sends the requests about the local player's credentials and profile picture. The static
 * operations fetch the shared instance, fill in parameters or a path, and pass the caller's
 * delegates on to a GET or POST action; only the index with two flags shows a banner notice. An
 * uploaded picture first goes through uploadBytes, which turns its pixels into a JPEG, and is then
 * posted to the same path that selects "http_basic" as the picture source.
 */
#include "sdk/services/social/GWUsersCredentialService.h"

#include "platform/media/JpegEncoder.h"
#include "platform/ui/Picture.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/services/social/GWHttpBasicCredential.h"
#include "sdk/services/social/GWSocialClasses.h"
#include "sdk/services/social/GWUsersCredential.h"

namespace gw {
namespace {

constexpr const char* kUploadParameter = "uploaded_profile_picture";

}  // namespace

void GWUsersCredentialService::populateKnownResources(GWResourceNameMap* map) {
    GWSocialClasses::link();
    map->addResource(GWUsersCredential::kResourceName, "GWUsersCredential");
}

// The number of flags picks the overload: one bool lands here, two land in the index below, which
// asks the same path with different filters. Adding or dropping an argument at a call site
// therefore changes the filter names sent and whether a banner is shown.
Ref<GWRequestHandle> GWUsersCredentialService::getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure,
                                                                 bool onlyIncludeLinkedCredentials) {
    GWUsersCredentialService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    GWAddFlag(params, "only_include_linked_credentials", onlyIncludeLinkedCredentials);
    GWAddText(params, "user_id", "me");
    return self->getAction("users_credentials", params, onSuccess, onFailure, 0, nullptr);
}

Ref<GWRequestHandle> GWUsersCredentialService::getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure,
                                                                 bool onlyIncludeNotLinkedCredentials,
                                                                 bool onlyIncludeFriendsCredentials) {
    GWUsersCredentialService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    // Both filters are sent even when false, as "0", so the server receives an explicit value for
    // each.
    GWAddFlag(params, "only_include_not_linked_credentials", onlyIncludeNotLinkedCredentials);
    GWAddFlag(params, "only_include_friends_credentials", onlyIncludeFriendsCredentials);
    GWAddText(params, "user_id", "me");
    return self->getAction("users_credentials", params, onSuccess, onFailure, 2, GWBannerNotice("Downloaded").get());
}

Ref<GWRequestHandle> GWUsersCredentialService::importFriendsFromCredentialType(const std::string& credentialType,
                                                                               const GWDelegate& onSuccess,
                                                                               const GWDelegate& onFailure) {
    GWUsersCredentialService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    // The network's type travels under the name "credential_name" here, whereas the picture source
    // selection puts it into the path.
    GWAddText(params, "credential_name", credentialType);
    GWAddText(params, "user_id", "me");
    return self->getAction("users_credentials/import_friends", params, onSuccess, onFailure, 0, nullptr);
}

Ref<GWRequestHandle> GWUsersCredentialService::getProfilePictureCredentialsForLocalUser(const GWDelegate& onSuccess,
                                                                                        const GWDelegate& onFailure) {
    GWUsersCredentialService* self = sharedInstance();
    if (!self) return {};
    return self->getAction("profile_picture", GWService::newParameters(), onSuccess, onFailure, 0, nullptr);
}

Ref<GWRequestHandle> GWUsersCredentialService::requestProfilePictureUpdateForLocalUser(const GWDelegate& onSuccess,
                                                                                       const GWDelegate& onFailure) {
    GWUsersCredentialService* self = sharedInstance();
    if (!self) return {};
    return self->postAction("profile_picture/refresh", GWService::newParameters(), onSuccess, onFailure, 0, nullptr);
}

Ref<GWRequestHandle> GWUsersCredentialService::selectProfilePictureSourceForLocalUser(const std::string& credentialType,
                                                                                      const GWDelegate& onSuccess,
                                                                                      const GWDelegate& onFailure) {
    GWUsersCredentialService* self = sharedInstance();
    if (!self) return {};
    // An empty type falls back to the e-mail credential, so "" posts to
    // "profile_picture/select/http_basic" and "twitter" to "profile_picture/select/twitter".
    // Without the fallback the path would end in a bare slash.
    const std::string type = credentialType.empty() ? "http_basic" : credentialType;
    return self->postAction("profile_picture/select/" + type, GWService::newParameters(), onSuccess, onFailure, 0, nullptr);
}

// Copies the picture into an Image of the same size and encodes that copy, leaving the caller's
// picture untouched. An empty result tells the upload that there is nothing to attach.
std::vector<uint8_t> GWUsersCredentialService::uploadBytes(const Ref<Picture>& picture) {
    // The size test comes before the Image is made, so a zero or negative width or height never
    // reaches its constructor or the encoder.
    if (!picture || picture->width() <= 0 || picture->height() <= 0) return {};
    Image image(picture->width(), picture->height());
    // The Image's own buffer sets how many elements are copied, so the picture must hold at least
    // that many, in the same pixel layout.
    std::copy(picture->pixels(), picture->pixels() + image.pixels.size(), image.pixels.begin());
    return encodeJpeg(image, kUploadQuality);
}

Ref<GWRequestHandle> GWUsersCredentialService::uploadProfilePictureLocalUser(const Ref<Picture>& picture,
                                                                             const GWDelegate& onSuccess,
                                                                             const GWDelegate& onFailure) {
    GWUsersCredentialService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    std::vector<uint8_t> jpeg = uploadBytes(picture);
    // No picture and a failed encoding look the same here: the request still goes out, with the
    // upload parameter present but empty, and the delegates hear the outcome of that request
    // rather than of the encoding.
    if (jpeg.empty()) {
        GWAddText(params, kUploadParameter, "");
    } else {
        // The JPEG is binary, so it goes in as a blob built from the whole byte range instead of
        // as a text parameter.
        params->addBlobParameter(kUploadParameter, GWData(jpeg.begin(), jpeg.end()));
    }
    return self->postAction("profile_picture/select/http_basic", params, onSuccess, onFailure, 0, nullptr);
}

}  // namespace gw
