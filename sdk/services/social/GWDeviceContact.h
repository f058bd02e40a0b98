#pragma once
// A person of the device's address book whom the player chose to invite by text message or e-mail:
// the address-book record, the display name, the number or address to use, and the person's picture.
// Made on the device, never read from or written to a reply (no element name, no fields). The
// invitation service sends a contact with a number as a text-message receiver, else one with an
// address as an e-mail receiver. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceDataMap.h"

namespace gw {

class GWDeviceContact : public GWResource {
public:
    std::string getResourceName() const override { return {}; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWPointer<GWResourceDataMap> getDataMap() const override { return {}; }
    std::string className() const override { return "GWDeviceContact"; }

    int32_t recordId() const { return mRecordId; }
    void setRecordId(int32_t v) { mRecordId = v; }
    const std::string& name() const { return mName; }
    void setName(const std::string& v) { mName = v; }
    // "" when the person is not invited by text message.
    const std::string& number() const { return mNumber; }
    void setNumber(const std::string& v) { mNumber = v; }
    // "" when the person is not invited by e-mail.
    const std::string& email() const { return mEmail; }
    void setEmail(const std::string& v) { mEmail = v; }
    // The address book's picture of the person (encoded), empty when none.
    const std::vector<uint8_t>& imageData() const { return mImageData; }
    void setImageData(std::vector<uint8_t> v) { mImageData = std::move(v); }

private:
    int32_t mRecordId = 0;
    std::string mName;
    std::string mNumber;
    std::string mEmail;
    std::vector<uint8_t> mImageData;
};

}  // namespace gw
