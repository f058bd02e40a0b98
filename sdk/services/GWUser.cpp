#include "sdk/services/GWUser.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWResourceDataMap.h"

namespace gw {

namespace {
ClassRegistrar<GWUser> registrar("GWUser");
constexpr const char* kArchiveClass = "GWUser";
}  // namespace

Ref<GWUser> GWUser::invalidUser() {
    Ref<GWUser> user = make<GWUser>();
    user->setResourceId(std::string(kInvalidUserId));
    return user;
}

GWPointer<GWResourceDataMap> GWUser::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("name", &GWUser::setName, &GWUser::name);
        m->addField("profile_picture_url", &GWUser::setProfilePictureUrl, &GWUser::profilePictureUrl);
        m->addField("uses_plaza_profile_picture", &GWUser::setUsesPlazaProfilePicture, &GWUser::usesPlazaProfilePicture);
        return m;
    }();
    return map;
}

Value GWUser::archive() const {
    return Value::dict({{"class", kArchiveClass},
                        {"resource_id", userId()},
                        {"name", mName},
                        {"profile_picture_url", mProfilePictureUrl},
                        {"uses_plaza_profile_picture", mUsesPlazaProfilePicture}});
}

Ref<GWUser> GWUser::unarchive(const Value& archive) {
    if (!archive.isDictionary() || archive["class"].asString() != kArchiveClass) return {};
    const Value& id = archive["resource_id"];
    if (!id.isString() || id.stringRef().empty()) return {};
    Ref<GWUser> user = make<GWUser>();
    user->setResourceId(id.stringRef());
    user->setName(archive["name"].asString());
    user->setProfilePictureUrl(archive["profile_picture_url"].asString());
    user->setUsesPlazaProfilePicture(archive["uses_plaza_profile_picture"].asBool());
    return user;
}

}  // namespace gw
