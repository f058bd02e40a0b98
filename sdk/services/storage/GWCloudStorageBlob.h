#pragma once
// One entry of the player's cloud-storage index: the key a blob is stored under and its owner. Read
// from "cloud_store" elements; the bytes themselves are fetched by key.

#include <string>

#include "sdk/core/GWResource.h"

namespace gw {

class GWCloudStorageBlob : public GWResource {
public:
    std::string getResourceName() const override { return "cloud_store"; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_cloud_storage_blob_discovered"; }
    GWServiceClass getService() const override { return "GWCloudStorageService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;

    const std::string& userId() const { return mUserId; }
    void setUserId(const std::string& v) { mUserId = v; }
    const std::string& keyStr() const { return mKeyStr; }
    void setKeyStr(const std::string& v) { mKeyStr = v; }

private:
    std::string mUserId;  // the owning player's id
    std::string mKeyStr;  // the key the blob is stored under
};

}  // namespace gw
