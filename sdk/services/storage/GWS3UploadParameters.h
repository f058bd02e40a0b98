#pragma once
// Where and how to post one blob to the storage provider: the form fields the server hands out (in
// "blob_upload_parameters" elements, also nested in other resources such as a high score) and the
// multipart body built from them.

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/core/GWResource.h"

namespace gw {

class GWS3UploadParameters : public GWResource {
public:
    using Bytes = std::vector<uint8_t>;

    std::string getResourceName() const override { return "blob_upload_parameters"; }
    std::string getResourceDiscoveredNotification() const override { return "s3_upload_parameters_discovered"; }
    GWServiceClass getService() const override { return "GWCloudStorageService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;

    // The multipart/form-data body posting `blob`: the fields key, AWSAccessKeyId, acl, policy and
    // signature in that order, then the file part "file" ("test.blob", application/octet-stream),
    // then the closing boundary with no line break after it.
    Bytes createS3HttpBodyForBlob(const Bytes& blob) const;
    // The fixed boundary of every storage body (40 characters).
    static const std::string& getMultiPartBoundary();
    static std::string getBoundaryMarkerStart();  // "--" + boundary + CRLF
    static std::string getBoundaryMarkerEnd();    // "--" + boundary + "--"
    static std::string getHeaderSpacer();         // CRLF
    // Appends one text field's part to `body`.
    static void addParamToData(Bytes& body, const std::string& boundary, const std::string& paramName,
                               const std::string& paramValue);

    const std::string& action() const { return mAction; }
    void setAction(const std::string& v) { mAction = v; }
    const std::string& key() const { return mKey; }
    void setKey(const std::string& v) { mKey = v; }
    const std::string& AWSAccessKeyId() const { return mAWSAccessKeyId; }
    void setAWSAccessKeyId(const std::string& v) { mAWSAccessKeyId = v; }
    const std::string& acl() const { return mAcl; }
    void setAcl(const std::string& v) { mAcl = v; }
    const std::string& policy() const { return mPolicy; }
    void setPolicy(const std::string& v) { mPolicy = v; }
    const std::string& signature() const { return mSignature; }
    void setSignature(const std::string& v) { mSignature = v; }

private:
    std::string mAction;          // the whole URL to post to
    std::string mKey;             // the storage key the provider files the blob under
    std::string mAWSAccessKeyId;  // the provider's account name
    std::string mAcl;             // who may read the stored blob
    std::string mPolicy;          // the server's signed permission for this one upload
    std::string mSignature;       // the server's signature of `policy`
};

}  // namespace gw
