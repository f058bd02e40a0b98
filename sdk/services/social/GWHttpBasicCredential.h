#pragma once
// The e-mail-and-password credential of a player, as "http_basic_credentials/<id>.xml" sends it (the
// change-e-mail page reads its `email`). Flags are written back "1" and "0". Keeps an archive of its
// fields. Reply element "http_basic_credential". Main thread only, like every resource.

#include <string>

#include "platform/foundation/Value.h"
#include "sdk/core/GWResource.h"

namespace gw {

class GWHttpBasicCredential : public GWResource {
public:
    static constexpr const char* kResourceName = "http_basic_credential";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWHttpBasicCredential"; }

    const std::string& userId() const { return mUserId; }
    void setUserId(const std::string& v) { mUserId = v; }
    const std::string& email() const { return mEmail; }
    void setEmail(const std::string& v) { mEmail = v; }
    const std::string& cryptedPassword() const { return mCryptedPassword; }
    void setCryptedPassword(const std::string& v) { mCryptedPassword = v; }
    const std::string& salt() const { return mSalt; }
    void setSalt(const std::string& v) { mSalt = v; }
    bool rememberToken() const { return mRememberToken; }
    void setRememberToken(bool v) { mRememberToken = v; }
    bool verified() const { return mVerified; }
    void setVerified(bool v) { mVerified = v; }
    // The reply's texts: a flag read through GWResourceFieldCodec, written "1" or "0".
    void setRememberTokenAsString(const std::string& text);
    std::string getRememberTokenAsString() const { return mRememberToken ? "1" : "0"; }
    void setVerifiedAsString(const std::string& text);
    std::string getVerifiedAsString() const { return mVerified ? "1" : "0"; }
    const std::string& rememberTokenExpiresAt() const { return mRememberTokenExpiresAt; }
    void setRememberTokenExpiresAt(const std::string& v) { mRememberTokenExpiresAt = v; }
    const std::string& createdAt() const { return mCreatedAt; }
    void setCreatedAt(const std::string& v) { mCreatedAt = v; }
    const std::string& updatedAt() const { return mUpdatedAt; }
    void setUpdatedAt(const std::string& v) { mUpdatedAt = v; }
    const std::string& lastLoginAt() const { return mLastLoginAt; }
    void setLastLoginAt(const std::string& v) { mLastLoginAt = v; }

    // Every field by name, and back; a value that is not such an archive reads as null.
    Value archive() const;
    static Ref<GWHttpBasicCredential> unarchive(const Value& archive);

private:
    std::string mUserId;
    std::string mEmail;
    std::string mCryptedPassword;
    std::string mSalt;
    bool mRememberToken = false;
    bool mVerified = false;
    std::string mRememberTokenExpiresAt;
    std::string mCreatedAt;
    std::string mUpdatedAt;
    std::string mLastLoginAt;
};

}  // namespace gw
