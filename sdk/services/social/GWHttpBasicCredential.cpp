/*
 * Moves a credential between three forms: reply fields, the object itself and a dictionary Value.
 * getDataMap() pairs each field with both a setter and a getter, so its table describes reading
 * and writing alike. archive() and unarchive() are the two halves of the dictionary form and must
 * stay in step: a new member needs a line in both, or it is lost on a round trip.
 */
#include "sdk/services/social/GWHttpBasicCredential.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceFieldCodec.h"
#include "sdk/services/GWArchivedValue.h"

namespace gw {
namespace {

// Written by archive() and checked by unarchive(); changing this text would make dictionaries
// archived earlier come back as null.
constexpr const char* kHttpBasicCredentialArchiveClass = "GWHttpBasicCredential";

}  // namespace

void GWHttpBasicCredential::setRememberTokenAsString(const std::string& text) {
    // Despite its name, the member is a yes/no flag and not the text of a token, so it goes
    // through the bool codec.
    mRememberToken = GWResourceFieldCodec<bool>::fromText(text);
}

void GWHttpBasicCredential::setVerifiedAsString(const std::string& text) { mVerified = GWResourceFieldCodec<bool>::fromText(text); }

GWPointer<GWResourceDataMap> GWHttpBasicCredential::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        using C = GWHttpBasicCredential;
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("user_id", &C::setUserId, &C::userId);
        m->addField("email", &C::setEmail, &C::email);
        m->addField("crypted_password", &C::setCryptedPassword, &C::cryptedPassword);
        m->addField("salt", &C::setSalt, &C::salt);
        // The flags are bound through their text setters and getters, while archive() stores the
        // same members directly as booleans.
        m->addField("remember_token", &C::setRememberTokenAsString, &C::getRememberTokenAsString);
        m->addField("verified", &C::setVerifiedAsString, &C::getVerifiedAsString);
        m->addField("remember_token_expires_at", &C::setRememberTokenExpiresAt, &C::rememberTokenExpiresAt);
        m->addField("created_at", &C::setCreatedAt, &C::createdAt);
        m->addField("updated_at", &C::setUpdatedAt, &C::updatedAt);
        m->addField("last_login_at", &C::setLastLoginAt, &C::lastLoginAt);
        return m;
    }();
    return map;
}

Value GWHttpBasicCredential::archive() const {
    // An absent resource id is written as an empty string, which unarchive() turns back into no
    // id.
    return Value::dict({{"class", kHttpBasicCredentialArchiveClass},
                        {"resourceId", resourceId().value_or("")},
                        {"userId", mUserId},
                        {"email", mEmail},
                        {"cryptedPassword", mCryptedPassword},
                        {"salt", mSalt},
                        {"rememberToken", mRememberToken},
                        {"verified", mVerified},
                        {"rememberTokenExpiresAt", mRememberTokenExpiresAt},
                        {"createdAt", mCreatedAt},
                        {"updatedAt", mUpdatedAt},
                        {"lastLoginAt", mLastLoginAt}});
}

Ref<GWHttpBasicCredential> GWHttpBasicCredential::unarchive(const Value& archive) {
    // The dictionary test runs first, so nothing but a dictionary is indexed; a wrong shape or
    // class tag gives a null reference, not a half-filled object.
    if (!archive.isDictionary() || archive["class"].asString() != kHttpBasicCredentialArchiveClass) return {};
    Ref<GWHttpBasicCredential> credential = make<GWHttpBasicCredential>();
    // GWArchivedValue is given two spellings of the key: the camelCase one that archive() writes
    // and a snake_case one. The keys "email", "salt" and "verified" are the same in both styles
    // and are looked up directly.
    const std::string id = GWArchivedValue(archive, "resourceId", "resource_id").asString();
    if (!id.empty()) credential->setResourceId(id);
    credential->setUserId(GWArchivedValue(archive, "userId", "user_id").asString());
    credential->setEmail(archive["email"].asString());
    credential->setCryptedPassword(GWArchivedValue(archive, "cryptedPassword", "crypted_password").asString());
    credential->setSalt(archive["salt"].asString());
    credential->setRememberToken(GWArchivedValue(archive, "rememberToken", "remember_token").asBool());
    credential->setVerified(archive["verified"].asBool());
    credential->setRememberTokenExpiresAt(
        GWArchivedValue(archive, "rememberTokenExpiresAt", "remember_token_expires_at").asString());
    credential->setCreatedAt(GWArchivedValue(archive, "createdAt", "created_at").asString());
    credential->setUpdatedAt(GWArchivedValue(archive, "updatedAt", "updated_at").asString());
    credential->setLastLoginAt(GWArchivedValue(archive, "lastLoginAt", "last_login_at").asString());
    return credential;
}

}  // namespace gw
