/*
 * Binds the "user_id" and "key" fields of a blob resource to its setters and getters, through one
 * map built on first use and shared by all instances.
 */
#include "sdk/services/storage/GWCloudStorageBlob.h"

#include "sdk/core/GWResourceDataMap.h"

namespace gw {

GWPointer<GWResourceDataMap> GWCloudStorageBlob::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("user_id", &GWCloudStorageBlob::setUserId, &GWCloudStorageBlob::userId);
        m->addField("key", &GWCloudStorageBlob::setKeyStr, &GWCloudStorageBlob::keyStr);
        return m;
    }();
    return map;
}

}  // namespace gw
