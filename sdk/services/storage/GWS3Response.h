#pragma once
// The result of a transfer with the storage provider, handed to both delegates of a storage upload
// or download: the bytes (nothing on failure or when they cannot be read), the caller's pass-through
// object and the HTTP status (0 when no reply arrived).

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/kernel/GWBlobDownloadObserver.h"

namespace gw {

class GWS3Response : public Object {
public:
    using Bytes = std::vector<uint8_t>;

    GWS3Response(std::optional<Bytes> data, Object* userParam, int32_t statusCode)
        : mData(std::move(data)), mUserParam(userParam), mStatusCode(statusCode) {}
    static Ref<GWS3Response> initWithData(std::optional<Bytes> data, Object* userParam, int32_t statusCode) {
        return make<GWS3Response>(std::move(data), userParam, statusCode);
    }

    // Makes storage transfers (GWBlobDownloadObserver with the storage flag) report GWS3Response
    // objects, for the whole SDK. The services that start such transfers call it when made.
    static void installAsStorageResult() {
        GWBlobDownloadObserver::setStorageResultFactory([](std::optional<Bytes> data, Object* userParam, int status) -> Ref<Object> {
            return initWithData(std::move(data), userParam, status);
        });
    }

    const std::optional<Bytes>& data() const { return mData; }
    void setData(std::optional<Bytes> data) { mData = std::move(data); }
    Object* userParam() const { return mUserParam.get(); }
    int32_t statusCode() const { return mStatusCode; }

private:
    std::optional<Bytes> mData;
    Ref<Object> mUserParam;  // retained
    int32_t mStatusCode;
};

}  // namespace gw
