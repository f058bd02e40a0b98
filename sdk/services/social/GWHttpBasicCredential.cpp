#include "sdk/services/social/GWHttpBasicCredential.h"

#include "sdk/core/GWResourceDataMap.h"

namespace gw {
namespace {

constexpr const char* kHttpBasicCredentialArchiveClass = "GWHttpBasicCredential";

template <bool (GWHttpBasicCredential::*Get)() const>
GWResourceDataMap::FieldValue httpBasicCredentialFlagField(const GWResource& resource) {
    GWResourceDataMap::FieldValue value;
    value.text = (static_cast<const GWHttpBasicCredential&>(resource).*Get)() ? "1" : "0";
    return value;
}

}  // namespace

GWPointer<GWResourceDataMap> GWHttpBasicCredential::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        using C = GWHttpBasicCredential;
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("user_id", &C::setUserId, &C::userId);
        m->addField("email", &C::setEmail, &C::email);
        m->addField("crypted_password", &C::setCryptedPassword, &C::cryptedPassword);
        m->addField("salt", &C::setSalt, &C::salt);
        m->addFieldWrittenAs("remember_token", &C::setRememberToken, httpBasicCredentialFlagField<&C::rememberToken>);
        m->addFieldWrittenAs("verified", &C::setVerified, httpBasicCredentialFlagField<&C::verified>);
        m->addField("remember_token_expires_at", &C::setRememberTokenExpiresAt, &C::rememberTokenExpiresAt);
        m->addField("created_at", &C::setCreatedAt, &C::createdAt);
        m->addField("updated_at", &C::setUpdatedAt, &C::updatedAt);
        m->addField("last_login_at", &C::setLastLoginAt, &C::lastLoginAt);
        return m;
    }();
    return map;
}

Value GWHttpBasicCredential::archive() const {
    return Value::dict({{"class", kHttpBasicCredentialArchiveClass},
                        {"resource_id", resourceId().value_or("")},
                        {"user_id", mUserId},
                        {"email", mEmail},
                        {"crypted_password", mCryptedPassword},
                        {"salt", mSalt},
                        {"remember_token", mRememberToken},
                        {"verified", mVerified},
                        {"remember_token_expires_at", mRememberTokenExpiresAt},
                        {"created_at", mCreatedAt},
                        {"updated_at", mUpdatedAt},
                        {"last_login_at", mLastLoginAt}});
}

Ref<GWHttpBasicCredential> GWHttpBasicCredential::unarchive(const Value& archive) {
    if (!archive.isDictionary() || archive["class"].asString() != kHttpBasicCredentialArchiveClass) return {};
    Ref<GWHttpBasicCredential> credential = make<GWHttpBasicCredential>();
    const std::string id = archive["resource_id"].asString();
    if (!id.empty()) credential->setResourceId(id);
    credential->setUserId(archive["user_id"].asString());
    credential->setEmail(archive["email"].asString());
    credential->setCryptedPassword(archive["crypted_password"].asString());
    credential->setSalt(archive["salt"].asString());
    credential->setRememberToken(archive["remember_token"].asBool());
    credential->setVerified(archive["verified"].asBool());
    credential->setRememberTokenExpiresAt(archive["remember_token_expires_at"].asString());
    credential->setCreatedAt(archive["created_at"].asString());
    credential->setUpdatedAt(archive["updated_at"].asString());
    credential->setLastLoginAt(archive["last_login_at"].asString());
    return credential;
}

}  // namespace gw
