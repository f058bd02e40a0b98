/*
 * Shows an address-book contact as a table row, plain or with a check box. The constructors create
 * the views once. layoutSubviews then places them from the content view's current width, and
 * onResourceChanged fills them from the bound contact. The check box state is kept apart from the
 * contact: binding another contact leaves mChecked as it was, so only setChecked changes it.
 */
#include "sdk/dashboard/invites/GWContactCell.h"

#include <algorithm>

#include "platform/ui/Picture.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/services/social/GWDeviceContact.h"

namespace gw {

GWContactCell::GWContactCell() {
    setFrame(Rect(0, 0, 320, kHeight));
    mProfilePictureView = make<GWImageView>(Rect(8, 7, 40, 40));
    mNameLabel = make<Label>();
    mNameLabel->setFont(Font::boldSystem(15));
    mNumberOrEmail = make<Label>();
    mNumberOrEmail->setFont(Font::system(12));
    mNumberOrEmail->setTextColor(Color::rgb(0.3, 0.3, 0.3));
    mPhoneOrEmailIcon = make<ImageView>(Rect());
    mPhoneOrEmailIcon->setContentMode(ContentMode::Center);
    for (Label* label : {mNameLabel.get(), mNumberOrEmail.get()}) label->setBackgroundColor(Color::clear());
    for (View* v : std::initializer_list<View*>{mProfilePictureView.get(), mNameLabel.get(), mNumberOrEmail.get(),
                                                mPhoneOrEmailIcon.get()})
        contentView()->addSubview(Ref<View>(v));
}

void GWContactCell::layoutSubviews() {
    GWTableCellHelper::layoutSubviews();
    const double w = contentView()->bounds().width();
    const double left = 56;
    mProfilePictureView->setFrame(Rect(8, 7, 40, 40));
    // The widths keep the right edge free for the check box. At a width of 320 the name gets 320 -
    // 56 - 50 = 214 and ends at 270, as does the number (74 + 196). The max stops a very narrow
    // row from giving a negative width.
    mNameLabel->setFrame(Rect(left, 6, std::max(0.0, w - left - 50), 20));
    mPhoneOrEmailIcon->setFrame(Rect(left, 29, 14, 14));
    mNumberOrEmail->setFrame(Rect(left + 18, 27, std::max(0.0, w - left - 68), 18));
}

void GWContactCell::onResourceChanged(Object* resource) {
    auto* contact = dynamic_cast<GWDeviceContact*>(resource);
    // Null or another type of resource leaves the previous contents showing.
    if (!contact) return;
    mNameLabel->setText(contact->name());
    // The phone number wins when a contact has both.
    if (!contact->number().empty()) {
        mNumberOrEmail->setText(contact->number());
        mPhoneOrEmailIcon->setImage(GWImageLoader::loadImage("GWSelectInviteContactPhoneSmall.png"));
    } else if (!contact->email().empty()) {
        mNumberOrEmail->setText(contact->email());
        mPhoneOrEmailIcon->setImage(GWImageLoader::loadImage("GWSelectInviteContactMailSmall.png"));
    } else {
        // Cleared explicitly so that a row bound before does not keep the last contact's number
        // and mark.
        mNumberOrEmail->setText("");
        mPhoneOrEmailIcon->setImage(nullptr);
    }
    // The address book's picture when it decodes; a broken one shows the default.
    Ref<Picture> picture = contact->imageData().empty() ? nullptr : Picture::decode(contact->imageData());
    if (picture) {
        mProfilePictureView->setDefaultImage(picture);
    } else {
        mProfilePictureView->useOtherPlayerProfilePictureDefault();
    }
}

GWSelectableContactCell::GWSelectableContactCell() {
    mCheckbox = make<ImageView>(Rect());
    contentView()->addSubview(mCheckbox);
    // Must follow the creation of mCheckbox, which setChecked dereferences; it also loads the
    // first image.
    setChecked(false);
}

void GWSelectableContactCell::setChecked(bool checked) {
    mChecked = checked;
    mCheckbox->setImage(GWImageLoader::loadImage(checked ? "GWCheckBoxSelected.png" : "GWCheckBox.png"));
}

void GWSelectableContactCell::layoutSubviews() {
    GWContactCell::layoutSubviews();
    // At a width of 320 the box spans 276 to 306, clear of the text that ends at 270; its middle,
    // 12 + 15 = 27, is half of kHeight.
    mCheckbox->setFrame(Rect(contentView()->bounds().width() - 44, 12, 30, 30));
}

}  // namespace gw
