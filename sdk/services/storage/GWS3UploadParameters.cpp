/*
 * Reads the server's upload parameters from a resource and builds the multipart form that posts a
 * blob to the storage provider. The data map fills the fields; createS3HttpBodyForBlob then writes
 * them as form parts, followed by the blob as the file part. The action is not part of the body:
 * it is the URL that GWCloudStorageService::uploadS3Blob posts to.
 */
#include "sdk/services/storage/GWS3UploadParameters.h"

#include "sdk/core/GWResourceDataMap.h"

namespace gw {
namespace {

void append(GWS3UploadParameters::Bytes& body, const std::string& text) { body.insert(body.end(), text.begin(), text.end()); }
}  // namespace

GWPointer<GWResourceDataMap> GWS3UploadParameters::getDataMap() const {
    // Built on the first call and shared by all instances, since it holds only member functions
    // and no values.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("action", &GWS3UploadParameters::setAction, &GWS3UploadParameters::action);
        m->addField("key", &GWS3UploadParameters::setKey, &GWS3UploadParameters::key);
        m->addField("AWSAccessKeyId", &GWS3UploadParameters::setAWSAccessKeyId, &GWS3UploadParameters::AWSAccessKeyId);
        m->addField("acl", &GWS3UploadParameters::setAcl, &GWS3UploadParameters::acl);
        m->addField("policy", &GWS3UploadParameters::setPolicy, &GWS3UploadParameters::policy);
        m->addField("signature", &GWS3UploadParameters::setSignature, &GWS3UploadParameters::signature);
        return m;
    }();
    return map;
}

// Used for the body and also handed to the HTTP service, so both must take it from here. A
// multipart boundary must not occur inside the content it separates.
const std::string& GWS3UploadParameters::getMultiPartBoundary() {
    static const std::string boundary = "8b1b0390bf21a96d7f9b6d9ef5d3438ae3556eff";
    return boundary;
}

std::string GWS3UploadParameters::getBoundaryMarkerStart() { return "--" + getMultiPartBoundary() + "\r\n"; }
std::string GWS3UploadParameters::getBoundaryMarkerEnd() { return "--" + getMultiPartBoundary() + "--"; }
std::string GWS3UploadParameters::getHeaderSpacer() { return "\r\n"; }

// Writes one complete part: marker, disposition header, empty line, value, line end. The empty
// line is what separates headers from value.
void GWS3UploadParameters::addParamToData(Bytes& body, const std::string& boundary, const std::string& paramName,
                                          const std::string& paramValue) {
    append(body, "--" + boundary + "\r\n");
    append(body, "Content-Disposition: form-data; name=\"" + paramName + "\"\r\n");
    append(body, getHeaderSpacer());
    append(body, paramValue);
    append(body, "\r\n");
}

GWS3UploadParameters::Bytes GWS3UploadParameters::createS3HttpBodyForBlob(const Bytes& blob) const {
    const std::string& boundary = getMultiPartBoundary();
    Bytes body;
    // Only a size hint to avoid regrowing: 1024 bytes are set aside for the markup and the shorter
    // fields.
    body.reserve(blob.size() + 1024 + mPolicy.size() + mSignature.size());
    addParamToData(body, boundary, "key", mKey);
    addParamToData(body, boundary, "AWSAccessKeyId", mAWSAccessKeyId);
    addParamToData(body, boundary, "acl", mAcl);
    addParamToData(body, boundary, "policy", mPolicy);
    addParamToData(body, boundary, "signature", mSignature);
    // The file part comes last because S3 ignores form fields that follow the file.
    append(body, getBoundaryMarkerStart());
    append(body, "Content-Disposition: form-data; name=\"file\"; filename=\"test.blob\"\r\n");
    append(body, "Content-Type: \"application/octet-stream\"\r\n");
    append(body, getHeaderSpacer());
    body.insert(body.end(), blob.begin(), blob.end());
    // This line break belongs to the closing marker, not to the blob, so the stored bytes stay
    // exact.
    append(body, "\r\n");
    append(body, getBoundaryMarkerEnd());
    return body;
}

}  // namespace gw
