/*
 * Looks up credential types in a fixed table and shows the matching picture or text in a list
 * cell. The static look-ups go through column, and onResourceChanged uses two of them to fill the
 * views the constructor made.
 */
#include "sdk/accounts/flows/GWUsersCredentialCell.h"

#include <array>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/services/social/GWUsersCredential.h"

namespace gw {
namespace {

// The e-mail-and-password row names the new-password form by the short name it is loaded under,
// "HttpCredentialsCreate": the name "GWHttpCredentialCreate" would have the loader look for the class
// "GWGWHttpCredentialCreateController", which no page is, so the row would name a page that cannot
// be opened.
const std::array<GWKnownCredential, 3> kKnownCredentials{{
    {"twitter", "GameweaveAccountSetupTwitterConnectButton.png", "TwitterAccountLogin", ""},
    {"plazaconnect", "GameweaveAccountSetupPlazaConnectButton.png", "PlazaAccountLogin", ""},
    {"http_basic", "", "HttpCredentialsCreate", "Create New Password"},
}};

// The pointer to member lets one function serve all three text columns. For "http_basic" and
// cellText it gives "Create New Password"; an unknown type stops at the null row.
std::optional<std::string> column(const std::string& type, std::string GWKnownCredential::*field) {
    const GWKnownCredential* row = GWUsersCredentialCell::getKnownCredential(type);
    if (!row || (row->*field).empty()) return std::nullopt;
    return row->*field;
}

}  // namespace

// The cell keeps no members for its two views, so the tags set here are what onResourceChanged
// finds them by. Both start at the same point, so a type with both a picture and a text would show
// them overlapping.
GWUsersCredentialCell::GWUsersCredentialCell() {
    View* content = contentView();
    auto image = make<ImageView>(Rect(10, 7, 160, 30));
    image->setTag(kImageTag);
    image->setContentMode(ContentMode::ScaleAspectFit);
    content->addSubview(image);
    auto text = make<Label>(Rect(10, 7, 280, 30));
    text->setTag(kTextTag);
    text->setFont(Font::boldSystem(16));
    text->setBackgroundColor(Color::clear());
    content->addSubview(text);
}

// The match is exact, so "Twitter" finds nothing. The pointer leads into the static table: callers
// do not own it and must not delete it.
const GWKnownCredential* GWUsersCredentialCell::getKnownCredential(const std::string& credentialType) {
    for (const GWKnownCredential& row : kKnownCredentials)
        if (row.credentialType == credentialType) return &row;
    return nullptr;
}

std::optional<std::string> GWUsersCredentialCell::getCredentialImage(const std::string& credentialType) {
    return column(credentialType, &GWKnownCredential::imageName);
}

std::optional<std::string> GWUsersCredentialCell::getCredentialControllerName(const std::string& credentialType) {
    return column(credentialType, &GWKnownCredential::controllerName);
}

std::optional<std::string> GWUsersCredentialCell::getCredentialCellText(const std::string& credentialType) {
    return column(credentialType, &GWKnownCredential::cellText);
}

// A null resource or one of another class gives an empty type, which matches no row, so the
// picture is cleared and the label hidden. Both views are written on every change, so a cell given
// a new resource keeps nothing of the previous one.
void GWUsersCredentialCell::onResourceChanged(Object* resource) {
    auto* credential = dynamic_cast<GWUsersCredential*>(resource);
    std::string type = credential ? credential->credentialType() : std::string();
    if (auto* image = dynamic_cast<ImageView*>(viewWithTag(kImageTag))) {
        std::optional<std::string> name = getCredentialImage(type);
        image->setImage(name ? GWImageLoader::loadImage(*name) : nullptr);
    }
    if (auto* label = dynamic_cast<Label*>(viewWithTag(kTextTag))) {
        std::optional<std::string> text = getCredentialCellText(type);
        label->setText(text.value_or(""));
        label->setHidden(!text);
    }
}

}  // namespace gw
