#pragma once
// The answer of the friend picker (GWFriendPickerController): the friend chosen, or nothing.

namespace gw {

class GWUser;

class GWFriendPickerDelegate {
public:
    virtual ~GWFriendPickerDelegate() = default;
    // The player picked `user` (not null); the picker has gone already.
    virtual void pickerFinishedWithSelectedUser(GWUser* user) = 0;
    // The player closed the picker without a choice.
    virtual void pickerCancelled() {}
};

}  // namespace gw
