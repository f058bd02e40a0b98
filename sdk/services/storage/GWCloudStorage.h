#pragma once
// The game's view of cloud storage: store a blob under a key, read it back, list the player's keys.
// Each operation answers a handle on its request (null when it was refused before leaving, or could
// not be sent) and reports to the one class-wide delegate; requests are registered under the module
// "GWCloudStorage", and setting no delegate drops them all. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

// What the game hears; every operation has a default that does nothing. Failures carry the status
// code of GWCloudStorageStatus_* (404, 406, 504, 507).
class GWCloudStorageDelegate {
public:
    virtual ~GWCloudStorageDelegate() = default;
    virtual void didUpload() {}
    virtual void didFailUpload(int32_t /*statusCode*/) {}
    virtual void didDownloadData(const std::vector<uint8_t>& /*data*/) {}
    virtual void didFailDownloadData(int32_t /*statusCode*/) {}
    // The keys of the player's blobs, in the server's order; never empty.
    virtual void didDownloadKeysForCurrentUser(const std::vector<std::string>& /*keys*/) {}
    // The keys could not be read, or the player has none.
    virtual void didFailDownloadKeysForCurrentUser() {}
};

class GWCloudStorage : public Object, public GWCallbackable {
public:
    static constexpr const char* kModule = "GWCloudStorage";

    // The delegate (not retained: it must outlive its setting or be replaced first). Null drops every
    // request of the module; their ends are then heard by nobody.
    static void setDelegate(GWCloudStorageDelegate* delegate);
    static GWCloudStorageDelegate* delegate();

    static Ref<GWRequestHandle> upload(const std::optional<std::vector<uint8_t>>& data, const std::string& key);
    static Ref<GWRequestHandle> downloadDataWithKey(const std::string& key);
    static Ref<GWRequestHandle> downloadKeysForCurrentUser();

    static bool canReceiveCallbacksNowForClass() { return true; }
    bool canReceiveCallbacksNow() const override { return true; }
    std::string className() const override { return "GWCloudStorage"; }

    // Reply handlers of the one instance the class answers through.
    void _uploadSucceeded(Object* status);
    void _uploadFailed(Object* status);
    void _downloadSucceeded(Object* data);
    void _downloadFailed(Object* status);
    void _keysSucceeded(Object* series);
    void _keysFailed(Object* ignored);

private:
    static GWCloudStorage* target();
};

}  // namespace gw
