/*
 * Fills a query dictionary with the fields that identify and sign a request, and separately with
 * those that describe the device.
 */
#include "promo/util/MQIdentity.h"

#include "platform/foundation/Device.h"
#include "promo/util/MQClientConstants.h"
#include "promo/util/MQDeviceType.h"
#include "promo/util/MQStringUtil.h"

namespace gw {

void MQIdentity::authorizeQuery(Value& query, std::string_view publisherToken,
                                const std::optional<std::string>& bundleToken, bool testing) {
    // Device and nonce are held in locals because the hash must cover the very values sent: a
    // second uuid() call would give another nonce.
    const std::string device = Device::deviceId();
    const std::string nonce = MQStringUtil::uuid();
    query.set("publisher", Value(publisherToken));
    query.set("device", Value(device));
    query.set("nonce", Value(nonce));
    query.set("hash", Value(queryHash(publisherToken, device, nonce)));
    query.set("v", Value(kMQClientVersion));
    // Without a token or testing, a "bundle" or "test" already in the query stays.
    if (bundleToken) query.set("bundle", Value(*bundleToken));
    if (testing) query.set("test", Value("1"));
}

std::string MQIdentity::queryHash(std::string_view publisherToken, std::string_view deviceId,
                                  std::string_view nonce) {
    std::string text;
    // The 3 counts the ":" separators.
    text.reserve(publisherToken.size() + deviceId.size() + nonce.size() + kMQSharedSecret.size() + 3);
    text.append(publisherToken).append(":").append(deviceId).append(":").append(nonce).append(":");
    text.append(kMQSharedSecret);
    // The SHA-1 digest of 20 bytes becomes 27 characters of unpadded URL-safe base64.
    return MQStringUtil::b64DigestForString(text);
}

void MQIdentity::describeDevice(Value& query) {
    query.set("hardware", Value(MQDeviceType::currentDeviceType().name()));
    query.set("sysname", Value(Device::systemName()));
    query.set("sysver", Value(Device::systemVersion()));
}

}  // namespace gw
