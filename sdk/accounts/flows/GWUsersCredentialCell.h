#pragma once
// The list cell of a player's credential (GWUsersCredential) and the table of the credential types the
// account pages know: each type's button picture, the page that links it and the cell's text. The
// cell shows the picture in its image view (tag 1) and the text in its label (tag 2, hidden when the
// type has none). Main thread only.

#include <optional>
#include <string>

#include "sdk/ui/tables/GWTableCellHelper.h"

namespace gw {

class GWTableSequenceControllerHelper;

// One row of the known-credential table; an empty string is a column the type lacks.
struct GWKnownCredential {
    std::string credentialType;
    std::string imageName;
    std::string controllerName;
    std::string cellText;
};

class GWUsersCredentialCell : public GWTableCellHelper {
public:
    static constexpr int kImageTag = 1;
    static constexpr int kTextTag = 2;

    GWUsersCredentialCell();

    // The row of "twitter", "plazaconnect" or "http_basic"; null for any other type.
    static const GWKnownCredential* getKnownCredential(const std::string& credentialType);
    // A column of the type's row; nullopt when the type is unknown or the row has nothing there.
    static std::optional<std::string> getCredentialImage(const std::string& credentialType);
    static std::optional<std::string> getCredentialControllerName(const std::string& credentialType);
    static std::optional<std::string> getCredentialCellText(const std::string& credentialType);

    // The list the cell belongs to (not retained).
    GWTableSequenceControllerHelper* owner() const { return mOwner; }
    void setOwner(GWTableSequenceControllerHelper* owner) { mOwner = owner; }

    void onResourceChanged(Object* resource) override;
    std::string className() const override { return "GWUsersCredentialCell"; }

private:
    GWTableSequenceControllerHelper* mOwner = nullptr;  // not retained
};

}  // namespace gw
