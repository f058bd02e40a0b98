// Cloud storage against the loopback server: the key rule and the size limit refused before any
// request, blobs stored and read back byte for byte (compressed and plain), the key list, damaged
// stored data, and uploads to the storage bucket checked by the server.
#include <gtest/gtest.h>

#include <random>

#include "platform/foundation/Log.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/kernel/GWBlobDownloadObserver.h"
#include "sdk/services/GWCompressableData.h"
#include "sdk/services/storage/GWCloudStorage.h"
#include "sdk/services/storage/GWCloudStorageService.h"
#include "sdk/services/storage/GWS3Response.h"
#include "sdk/services/storage/GWS3UploadParameters.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"
#include "tests/sdk/services/LoopbackServiceFixture.h"

namespace gw::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// mt19937 yields the same sequence for a seed on every platform, so failures repeat. Bytes this
// random do not shrink under compression, which makes them the case that travels plain.
Bytes randomBytes(size_t n, uint32_t seed = 7) {
    std::mt19937 random(seed);
    Bytes bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

Bytes repetitive(size_t n) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>("tafl board "[i % 11]);
    return bytes;
}

// Writes each callback down as a short text, with the status code where there is one, so a test
// can compare the whole course of events, order and number, in one check. The last downloaded data
// and keys are kept beside it.
struct HeardStorage : GWCloudStorageDelegate {
    void didUpload() override { events.push_back("uploaded"); }
    void didFailUpload(int32_t code) override { events.push_back("upload failed " + std::to_string(code)); }
    void didDownloadData(const Bytes& d) override {
        data = d;
        events.push_back("downloaded");
    }
    void didFailDownloadData(int32_t code) override { events.push_back("download failed " + std::to_string(code)); }
    void didDownloadKeysForCurrentUser(const std::vector<std::string>& k) override {
        keys = k;
        events.push_back("keys");
    }
    void didFailDownloadKeysForCurrentUser() override { events.push_back("no keys"); }
    std::vector<std::string> events;
    Bytes data;
    std::vector<std::string> keys;
};

class CloudStorageTest : public LoopbackServiceFixture {
protected:
    void SetUp() override {
        LoopbackServiceFixture::SetUp();
        GWCloudStorageService::initializeService();
        GWCloudStorage::setDelegate(&heard);
    }
    void TearDown() override {
        // Cleared before the shutdown so that nothing the shutdown sets off can reach `heard`,
        // which is destroyed with the fixture.
        GWCloudStorage::setDelegate(nullptr);
        GWCloudStorageService::shutdownService();
        LoopbackServiceFixture::TearDown();
    }
    GWCloudStorageService& service() { return *GWCloudStorageService::sharedInstance(); }
    // Runs the loop until the delegate has heard `n` events in all.
    void waitForEvents(size_t n) { waitFor([&] { return heard.events.size() >= n; }); }
    std::string stored(const std::string& key) { return gameweave->state().cloud.get(userId, key).value_or("<none>"); }
    size_t requestsSent() { return gameweave->requests().size(); }

    HeardStorage heard;
};

TEST(CloudStorageKeyRule, LettersFirstThenLettersDigitsDashAndUnderscore) {
    // The same table runs against the client's check and the server's, so the two rules cannot
    // drift apart on these cases unnoticed. The accented letter is two UTF-8 bytes above 127 and
    // must fail although it is a letter.
    const std::pair<const char*, bool> cases[] = {
        {"a", true},     {"Z", true},       {"save-slot_2", true}, {"", false},    {"2nd", false},
        {"_save", false}, {"save.dat", false}, {"sav\xc3\xa9", false}, {"a b", false}, {"a/b", false},
    };
    for (const auto& [key, valid] : cases) {
        EXPECT_EQ(GWCloudStorageService::keyIsValid(key), valid) << key;
        EXPECT_EQ(server::CloudStore::keyIsValid(key), valid) << key;
    }
}

TEST_F(CloudStorageTest, BlobsRoundTripByteForByteCompressedAndPlain) {
    const Bytes compressible = repetitive(100000), plain = randomBytes(5000);
    GWCloudStorage::upload(compressible, "board");
    GWCloudStorage::upload(plain, "noise");
    waitForEvents(2);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"uploaded", "uploaded"}));
    // The server keeps what travelled: the stored form for data that shrinks, the bytes themselves else.
    EXPECT_EQ(stored("board").substr(0, 8), "GWZLHDR0");
    EXPECT_LT(stored("board").size(), compressible.size());
    EXPECT_EQ(stored("noise"), std::string(plain.begin(), plain.end()));

    for (const auto& [key, expected] : {std::pair{"board", &compressible}, std::pair{"noise", &plain}}) {
        // Clearing the events first makes waitForEvents(1) wait for this key's download and not
        // return at once on earlier events.
        heard.events.clear();
        ASSERT_TRUE(GWCloudStorage::downloadDataWithKey(key));
        waitForEvents(1);
        ASSERT_EQ(heard.events.front(), "downloaded") << key;
        EXPECT_EQ(heard.data, *expected) << key;
    }

    heard.events.clear();
    GWCloudStorage::downloadKeysForCurrentUser();
    waitForEvents(1);
    EXPECT_EQ(heard.keys, (std::vector<std::string>{"board", "noise"}));
}

TEST_F(CloudStorageTest, UncompressedServiceStoresAndReadsPlainBytes) {
    service().disableCompression();
    // 4096 repeating bytes would shrink, so finding them unchanged on the server shows that
    // compression was really off.
    const Bytes data = repetitive(4096);
    GWCloudStorage::upload(data, "plain");
    waitForEvents(1);
    EXPECT_EQ(stored("plain"), std::string(data.begin(), data.end()));
    GWCloudStorage::downloadDataWithKey("plain");
    waitForEvents(2);
    EXPECT_EQ(heard.data, data);
}

TEST_F(CloudStorageTest, RefusalsBeforeAnyRequestAnswerAtOnceWithoutHandle) {
    service().disableCompression();
    const size_t before = requestsSent();
    // The refusals come from inside the call, so the events are compared below without running the
    // loop. Missing data and a bad key give 406; one byte over kMaxBlobSize gives 507.
    EXPECT_FALSE(GWCloudStorage::upload(std::nullopt, "key"));
    EXPECT_FALSE(GWCloudStorage::upload(Bytes{1, 2}, "1key"));
    EXPECT_FALSE(GWCloudStorage::upload(randomBytes(GWCloudStorageService::kMaxBlobSize + 1), "big"));
    EXPECT_FALSE(GWCloudStorage::downloadDataWithKey("no.dots"));
    EXPECT_EQ(heard.events, (std::vector<std::string>{"upload failed 406", "upload failed 406", "upload failed 507",
                                                      "download failed 406"}));
    EXPECT_EQ(requestsSent(), before);
    // Either no registry at all or an empty list for the module passes, so the check does not
    // depend on whether an earlier request created the registry.
    EXPECT_FALSE(GWRequestHandlesForModule::registryExists() &&
                 !GWRequestHandlesForModule::handlesForModule(GWCloudStorage::kModule).empty());
}

TEST_F(CloudStorageTest, ABlobAtTheSizeLimitIsStored) {
    service().disableCompression();
    // Exactly kMaxBlobSize passes here while one byte more is refused in the test above, so the
    // limit is inclusive. With compression off the stored size equals the blob's own.
    const Bytes data = randomBytes(GWCloudStorageService::kMaxBlobSize);
    ASSERT_TRUE(GWCloudStorage::upload(data, "full"));
    waitForEvents(1);
    EXPECT_EQ(heard.events.front(), "uploaded");
    EXPECT_EQ(stored("full").size(), data.size());
}

TEST_F(CloudStorageTest, ServerRefusalsReachTheDelegateAsStatusCodes) {
    // The server keeps its own limit; a blob past it that the client did not check answers 507.
    gameweave->failures().set("cloud_stores", server::FailureRule::withStatus(507, "").once());
    GWCloudStorage::upload(Bytes{1, 2, 3}, "first");
    waitForEvents(1);
    GWCloudStorage::downloadDataWithKey("missing");
    waitForEvents(2);
    GWCloudStorage::downloadKeysForCurrentUser();
    waitForEvents(3);
    // The forced 507 applies once, to the upload, so nothing is stored: the download then gets a
    // 404, and the key list of a player without blobs comes back as a failure, not as an empty
    // list.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"upload failed 507", "download failed 404", "no keys"}));

    heard.events.clear();
    // With the server stopped no status can come back from it, and the delegate hears 504 in its
    // place.
    gameweave->stop();
    GWCloudStorage::downloadDataWithKey("first");
    waitForEvents(1);
    EXPECT_EQ(heard.events.front(), "download failed 504");
}

TEST_F(CloudStorageTest, DamagedStoredBlobIsRefusedAndLeftOnTheServer) {
    std::string damaged = "GWZLHDR0";
    // The length field reads 16 (10 00 00 00, low byte first). The explicit 4 is needed because
    // the literal holds zero bytes and would otherwise be cut after its first byte.
    damaged += std::string("\x10\x00\x00\x00", 4) + "not a zlib stream";
    gameweave->state().cloud.put(userId, "damaged", damaged);
    GWCloudStorage::downloadDataWithKey("damaged");
    waitForEvents(1);
    EXPECT_EQ(heard.events.front(), "download failed 406");
    EXPECT_EQ(stored("damaged"), damaged);
}

TEST_F(CloudStorageTest, ServerKeepsEachPlayersBlobsApartAndDeletes) {
    GWCloudStorage::upload(Bytes{9}, "mine");
    waitForEvents(1);
    const int64_t other = gameweave->state().users.create("Other").id;
    signInAs(other);
    GWCloudStorage::downloadDataWithKey("mine");
    waitForEvents(2);
    EXPECT_EQ(heard.events.back(), "download failed 404");
    // userId still names the first player after signInAs(other), so the removal and stored() both
    // look at his blobs.
    EXPECT_TRUE(gameweave->state().cloud.remove(userId, "mine"));
    EXPECT_EQ(stored("mine"), "<none>");
}

// Storage uploads -------------------------------------------------------------------------------------

struct S3Caller : Object, GWCallbackable {
    // The Ref keeps the response alive after the callback returns, and the bool tells which of the
    // two delegates was called. An object of another type is recorded as a null response.
    void onSuccess(Object* r) { responses.push_back({true, Ref<GWS3Response>(dynamic_cast<GWS3Response*>(r))}); }
    void onFailure(Object* r) { responses.push_back({false, Ref<GWS3Response>(dynamic_cast<GWS3Response*>(r))}); }
    std::vector<std::pair<bool, Ref<GWS3Response>>> responses;
};

class StorageUploadTest : public CloudStorageTest {
protected:
    // Upload parameters as the server hands them out, read by the SDK's reply reader.
    Ref<GWS3UploadParameters> grant(const std::string& key) {
        server::XmlReplyWriter xml;
        xml.open("resources");
        server::writeBlobUploadParameters(xml, gameweave->state().cloud.grant(key), gameweave->baseUrl());
        std::string body = xml.finish();
        Ref<GWXmlDocument> doc = GWXmlDocument::xmlDocumentWithString(body);
        auto series = GWResource::resourcesFromXml(doc.get(), service().getKnownResources());
        return Ref<GWS3UploadParameters>(dynamic_cast<GWS3UploadParameters*>(series->objectAtIndex(0).get()));
    }
    Ref<S3Caller> caller3 = make<S3Caller>();
    GWDelegate success() { return GWDelegate(caller3.get(), &S3Caller::onSuccess); }
    GWDelegate failure() { return GWDelegate(caller3.get(), &S3Caller::onFailure); }
};

TEST_F(StorageUploadTest, BodyEndsWithTheBlobAndTheClosingBoundary) {
    GWS3UploadParameters parameters;
    parameters.setKey("k");
    const Bytes body = parameters.createS3HttpBodyForBlob(Bytes{'x', 'y', 'z'});
    const std::string text(body.begin(), body.end());
    const std::string tail = "xyz\r\n--8b1b0390bf21a96d7f9b6d9ef5d3438ae3556eff--";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // rfind(prefix, 0) looks at position 0 alone, so a result of 0 means the text starts with the
    // prefix: the key is the first form field.
    EXPECT_EQ(text.rfind("--8b1b0390bf21a96d7f9b6d9ef5d3438ae3556eff\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\nk\r\n", 0), 0u);
}

TEST_F(StorageUploadTest, UploadedBlobsAreCheckedAndKeptByteForByte) {
    // One blob too small to gain from compression, one that shrinks and gets the header, and one
    // in the headerless form. The headerless case must stay last, because the loop does not turn
    // that switch back.
    const std::pair<Bytes, bool> blobs[] = {{Bytes{'a', 'b', 'c'}, false}, {repetitive(70000), false}, {repetitive(70000), true}};
    int n = 0;
    for (const auto& [blob, headerless] : blobs) {
        if (headerless) service().useLegacyHeaderlessCompression();
        const std::string key = "scores-" + std::to_string(++n);
        auto parameters = grant(key);
        ASSERT_TRUE(parameters);
        caller3->responses.clear();
        auto pass = make<GWDataObject>(Bytes{});
        GWCloudStorageService::uploadS3Blob(blob, parameters.get(), pass.get(), success(), failure());
        waitFor([&] { return !caller3->responses.empty(); });
        ASSERT_TRUE(caller3->responses[0].first) << key;
        EXPECT_EQ(caller3->responses[0].second->userParam(), pass.get());
        // The expected bytes come from compressBlob under the same setting as the upload, so one
        // comparison fits all three cases.
        const auto travelled = GWCloudStorageService::compressBlob(blob);
        ASSERT_TRUE(travelled);
        EXPECT_EQ(gameweave->state().cloud.getObject(key), std::string(travelled->begin(), travelled->end())) << key;

        // Emptied so that the wait below ends on the download's answer and not on the upload's.
        caller3->responses.clear();
        ASSERT_TRUE(GWCloudStorageService::downloadS3Blob(gameweave->baseUrl() + "storage/" + key, success(), failure()));
        waitFor([&] { return !caller3->responses.empty(); });
        ASSERT_TRUE(caller3->responses[0].first) << key;
        EXPECT_EQ(caller3->responses[0].second->data(), blob) << key;
    }
}

// With the ratio log on, a blob written in the headerless form logs how far it shrank.
TEST_F(CloudStorageTest, VerboseHeaderlessCompressionLogsItsRatio) {
    std::vector<std::string> lines;
    setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    const Bytes blob = repetitive(70000);
    service().useLegacyHeaderlessCompression();
    // Compressed once before the ratio log is switched on, to show that this call is silent: the
    // check at the end allows exactly one line.
    ASSERT_TRUE(GWCloudStorageService::compressBlob(blob));
    service().enableVeboseCompression();
    const auto compressed = GWCloudStorageService::compressBlob(blob);
    setLogSink(nullptr);
    ASSERT_TRUE(compressed);
    // Integer division rounds down: 350 bytes out of 70000 would be 35000 / 70000 and log 0
    // percent.
    const int percent = static_cast<int>(compressed->size() * 100 / blob.size());
    EXPECT_EQ(lines, std::vector<std::string>{"Gameweave: BLOB compressed. Compressed size is " + std::to_string(percent) +
                                              " percent of original size."});
}

TEST_F(StorageUploadTest, ForgedGrantIsRefusedAndNothingStored) {
    auto parameters = grant("theirs");
    // The grant was issued for "theirs"; with another key in the form it no longer matches, and
    // the server answers 403. The failure still carries a response to read the status from.
    parameters->setKey("mine");
    GWCloudStorageService::uploadS3Blob(Bytes{1, 2, 3}, parameters.get(), success(), failure());
    waitFor([&] { return !caller3->responses.empty(); });
    EXPECT_FALSE(caller3->responses[0].first);
    EXPECT_EQ(caller3->responses[0].second->statusCode(), 403);
    EXPECT_FALSE(gameweave->state().cloud.getObject("mine"));
}

TEST_F(StorageUploadTest, WithoutActionOrDataNothingHappens) {
    // The first call has no action and the second no data. Neither delegate is called, so a caller
    // must not wait for an answer in these cases. The temporary from grant("k") lives until the
    // end of its statement and so outlasts the call.
    GWS3UploadParameters none;
    GWCloudStorageService::uploadS3Blob(Bytes{1}, &none, success(), failure());
    GWCloudStorageService::uploadS3Blob(std::nullopt, grant("k").get(), success(), failure());
    loop().runUntilIdle();
    EXPECT_TRUE(caller3->responses.empty());
    EXPECT_EQ(service().getS3HttpService()->runningRequestCount(), 0u);
}

TEST_F(StorageUploadTest, DamagedStoredObjectFailsTheDownload) {
    // 8 bytes of mark, 4 length bytes giving 5, and the 7 letters of "garbage" make 19. The count
    // is passed because the zero bytes would end the string early.
    gameweave->state().cloud.putObject("bad", std::string("GWZLHDR0\x05\x00\x00\x00garbage", 19));
    GWCloudStorageService::downloadS3Blob(gameweave->baseUrl() + "storage/bad", success(), failure());
    waitFor([&] { return !caller3->responses.empty(); });
    EXPECT_FALSE(caller3->responses[0].first);
    EXPECT_FALSE(caller3->responses[0].second->data());
}

}  // namespace
}  // namespace gw::testing
