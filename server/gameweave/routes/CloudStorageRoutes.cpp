// Cloud storage: the player's blobs under keys (POST cloud_stores, GET cloud_stores.xml, GET and
// DELETE cloud_stores/<key>.blob), and the storage provider's bucket (POST storage, a multipart form
// proven by a grant; GET storage/<key>). Blobs are kept byte for byte.

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// Takes the content by value and moves it into the reply, so a caller that moves its string in
// avoids a copy. getFromBucket passes an empty string and uses only the content type.
ServerReply bytes(std::string content) {
    ServerReply reply;
    reply.contentType = "application/octet-stream";
    reply.body = std::move(content);
    return reply;
}

// The part named `name`: a file part, else a text parameter.
std::optional<std::string> partNamed(const ServerRequest& request, const std::string& name) {
    // A file part wins over a text parameter of the same name, and the first matching file is
    // taken. With neither, the result is empty, which differs from a part that is present but has
    // no bytes.
    for (const UploadedFile& file : request.files)
        if (file.name == name) return file.content;
    return request.params.get(name);
}

void writeBlob(XmlReplyWriter& xml, int64_t userId, const std::string& key) {
    xml.open("cloud_store").field("user_id", userId).field("key", key).close();
}

// Checks the key, the presence of the blob and its size before the store is touched, so a refused
// request leaves an earlier blob under that key as it was.
ServerReply putBlob(ServerRequest& request) {
    std::string key = request.params.get("key").value_or("");
    if (!CloudStore::keyIsValid(key)) return ServerReply::error(406, "the key breaks the key rule");
    std::optional<std::string> blob = partNamed(request, "blob");
    if (!blob) return ServerReply::error(406, "no blob");
    // A blob of exactly kMaxBlobSize is still accepted. One of zero bytes passes too, since only
    // an absent part counts as no blob.
    if (blob->size() > CloudStore::kMaxBlobSize) return ServerReply::error(507, "the blob is too large");
    request.state->cloud.put(request.userId, key, *blob);
    XmlReplyWriter xml;
    xml.open("resources");
    writeBlob(xml, request.userId, key);
    return ServerReply::xml(xml.finish());
}

ServerReply listBlobs(ServerRequest& request) {
    XmlReplyWriter xml;
    xml.open("resources");
    // The list gives keys only; the content of each blob is fetched through getBlob.
    for (const std::string& key : request.state->cloud.keys(request.userId)) writeBlob(xml, request.userId, key);
    return ServerReply::xml(xml.finish());
}

ServerReply getBlob(ServerRequest& request) {
    // The lookup takes the player's id together with the key, so two players can use the same key
    // for different blobs.
    std::optional<std::string> blob = request.state->cloud.get(request.userId, request.capture("key"));
    if (!blob) return ServerReply::error(404, "no such blob");
    return bytes(std::move(*blob));
}

ServerReply deleteBlob(ServerRequest& request) {
    // The store reports whether there was something to remove, so deleting the same key twice
    // answers 404 the second time.
    if (!request.state->cloud.remove(request.userId, request.capture("key"))) return ServerReply::error(404, "no such blob");
    return ServerReply::xml("<resources></resources>");
}

// This route has no access token, so the grant stands in for the player. It is checked before the
// file part is looked for, and the object is stored under the key that was checked.
ServerReply postToBucket(ServerRequest& request) {
    std::string key = request.params.get("key").value_or("");
    std::string why = request.state->cloud.checkGrant(key, request.params.get("AWSAccessKeyId").value_or(""),
                                                      request.params.get("policy").value_or(""),
                                                      request.params.get("signature").value_or(""));
    // The store answers with a reason for refusal, and an empty string means that the grant holds.
    if (!why.empty()) return ServerReply::error(403, why);
    const UploadedFile* file = nullptr;
    // The loop does not stop at a match, so the last part named "file" is used. The pointer refers
    // into request.files and is valid only as long as that list is unchanged.
    for (const UploadedFile& part : request.files)
        if (part.name == "file") file = &part;
    if (!file) return ServerReply::error(400, "no file part");
    // Storing takes the policy again and can refuse on its own account, so its answer needs the
    // same test as the first check.
    why = request.state->cloud.putGrantedObject(key, request.params.get("policy").value_or(""), file->content);
    if (!why.empty()) return ServerReply::error(403, why);
    ServerReply reply = ServerReply::text("", 201);
    return reply;
}

ServerReply getFromBucket(ServerRequest& request) {
    // Sent in pieces as the client reads them: an object may be megabytes, and many may read it.
    std::shared_ptr<HttpBodySource> content = request.state->cloud.objectBody(request.capture("key"));
    if (!content) return ServerReply::error(404, "no such object");
    // The body stays empty and the source supplies the content. The source is held by a shared
    // pointer, so it outlives this handler for as long as the reply is being sent.
    ServerReply reply = bytes({});
    reply.source = std::move(content);
    return reply;
}

}  // namespace

// Hands the client the form it must send to postToBucket, which reads key, AWSAccessKeyId, policy
// and signature under these same names; renaming one here means renaming it there. The word
// "storage" is appended directly, so serverRoot has to end in a slash.
void writeBlobUploadParameters(XmlReplyWriter& xml, const StorageGrant& grant, const std::string& serverRoot) {
    xml.open("blob_upload_parameters")
        .field("action", serverRoot + "storage")
        .field("key", grant.key)
        .field("AWSAccessKeyId", grant.accessKeyId)
        .field("acl", grant.acl)
        .field("policy", grant.policy)
        .field("signature", grant.signature)
        .close();
}

// The blob routes work on request.userId and need an access token. The two storage routes do not
// use it: the upload is proven by its grant, and the download goes by key alone.
void installCloudStorageRoutes(RouteRegistry& routes) {
    routes.post("cloud_stores", RouteAuth::AccessToken, putBlob);
    routes.get("cloud_stores.xml", RouteAuth::AccessToken, listBlobs);
    routes.get("cloud_stores/:key.blob", RouteAuth::AccessToken, getBlob);
    routes.del("cloud_stores/:key.blob", RouteAuth::AccessToken, deleteBlob);
    routes.post("storage", RouteAuth::None, postToBucket);
    routes.get("storage/:key", RouteAuth::None, getFromBucket);
}

}  // namespace gw::server
