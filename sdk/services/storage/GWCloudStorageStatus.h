#pragma once
// The outcome of a cloud-storage request as its callers see it: an HTTP-like status code. The service
// keeps one object of each class and hands them to failure delegates (and Ok to the success of an
// upload); callers compare codes, never identities.

#include <cstdint>

#include "platform/foundation/Object.h"

namespace gw {

class GWCloudStorageStatus_Object : public Object {
public:
    virtual int32_t getStatusCode() const { return 0; }
    // The request never got an answer (the gateway time-out code).
    bool isNetworkError() const { return getStatusCode() == 504; }
    bool isAnyError() const { return getStatusCode() != 200; }
};

class GWCloudStorageStatus_Ok : public GWCloudStorageStatus_Object {
public:
    int32_t getStatusCode() const override { return 200; }
};

// The server has no such blob, or refused the request for a reason of its own.
class GWCloudStorageStatus_NotFound : public GWCloudStorageStatus_Object {
public:
    int32_t getStatusCode() const override { return 404; }
};

// The request was refused before it left: no data, a key that breaks the key rule, or data that
// cannot be read back.
class GWCloudStorageStatus_NotAcceptable : public GWCloudStorageStatus_Object {
public:
    int32_t getStatusCode() const override { return 406; }
};

// No HTTP reply arrived.
class GWCloudStorageStatus_GatewayTimeout : public GWCloudStorageStatus_Object {
public:
    int32_t getStatusCode() const override { return 504; }
};

// The blob is larger than the server keeps.
class GWCloudStorageStatus_InsufficientStorage : public GWCloudStorageStatus_Object {
public:
    int32_t getStatusCode() const override { return 507; }
};

}  // namespace gw
