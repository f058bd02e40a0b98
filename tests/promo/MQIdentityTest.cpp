// The identity fields of signed queries and the device description. The hash is recomputed here
// with OpenSSL's EVP interface from the documented input "publisher:device:nonce:secret".

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "platform/foundation/Device.h"
#include "platform/http/NetworkReachability.h"
#include "promo/util/MQDeviceType.h"
#include "promo/util/MQEndpoint.h"
#include "promo/util/MQIdentity.h"
#include "promo/util/MQReachability.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Independent calculation of the hash, so that the tests do not compare MQIdentity with itself. A
// SHA-1 digest has 20 bytes, which base64 turns into 28 characters with one trailing '='; without
// the padding 27 remain.
std::string referenceB64Sha1(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), md, &size, EVP_sha1(), nullptr);
    unsigned char b64[64] = {};
    // The return value leaves out the terminating zero that EVP_EncodeBlock also writes, so 20
    // bytes need 29 of the 64 available.
    const int n = EVP_EncodeBlock(b64, md, static_cast<int>(size));
    std::string out(reinterpret_cast<char*>(b64), static_cast<size_t>(n));
    while (!out.empty() && out.back() == '=') out.pop_back();
    // The two characters that have a meaning of their own in URLs are swapped for the URL-safe
    // base64 alphabet.
    for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
    return out;
}

class MQIdentityTest : public test::PlatformTest {};

TEST_F(MQIdentityTest, QueryHashOfAFixedIdentity) {
    // Worked out by hand once from the documented input, and again through OpenSSL.
    const char* publisher = "Rt5Wq-Zx8Lm_Pv2Kd7Ny3C";
    const char* device = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    const char* nonce = "qZk-NkcGgWq6PiVxeFDCbJzQ2J0";
    // The literal pins the result itself; the comparison after it pins the order of the parts and
    // the separators. A mistake shared by both calculations would still show here.
    EXPECT_EQ(MQIdentity::queryHash(publisher, device, nonce), "L-0XPGZN2F2YZ3oG9qFl7bA6e3Q");
    EXPECT_EQ(MQIdentity::queryHash(publisher, device, nonce),
              referenceB64Sha1(std::string(publisher) + ":" + device + ":" + nonce + ":Hq4Tz8Vn2Lc6Pw0Xj5Rb3D"));
}

TEST_F(MQIdentityTest, AuthorizeQueryAddsSignedIdentityAndKeepsOtherFields) {
    // Publisher and hash start with stale values to show that signing overwrites them instead of
    // keeping them or adding a second entry.
    Value query = Value::dict({{"keep", "me"}, {"publisher", "old"}, {"hash", "old"}});
    MQIdentity::authorizeQuery(query, "pub-token", std::string("bundle-7"), true);

    const std::string nonce = query["nonce"].asString();
    // The same length as an unpadded 20-byte value in base64.
    EXPECT_EQ(nonce.size(), 27u);
    EXPECT_EQ(query["device"].asString(), Device::deviceId());
    // The nonce is random, so the expected hash has to be built from the one that was put into the
    // query.
    EXPECT_EQ(query["hash"].asString(),
              referenceB64Sha1("pub-token:" + Device::deviceId() + ":" + nonce + ":Hq4Tz8Vn2Lc6Pw0Xj5Rb3D"));
    EXPECT_EQ(query["publisher"], Value("pub-token"));
    EXPECT_EQ(query["v"], Value("0.3.4"));
    EXPECT_EQ(query["bundle"], Value("bundle-7"));
    EXPECT_EQ(query["test"], Value("1"));
    EXPECT_EQ(query["keep"], Value("me"));
    // Three fields were there before and two of them were replaced; nonce, device, v, bundle and
    // test are new, which makes 3 + 5 = 8.
    EXPECT_EQ(query.size(), 8u);

    // Each signing has its own nonce, and the optional fields appear only when asked for.
    Value plain = Value::dict();
    MQIdentity::authorizeQuery(plain, "pub-token", std::nullopt, false);
    EXPECT_NE(plain["nonce"], query["nonce"]);
    EXPECT_FALSE(plain.contains("bundle"));
    EXPECT_FALSE(plain.contains("test"));
    // Publisher, device, nonce, hash and v are the fields that every signed query carries.
    EXPECT_EQ(plain.size(), 5u);
}

// A machine name outside the table of known models is reported as "unknown", so the real name does
// not leave the device. The expectation holds only where the tests run on a machine that is not
// one of those models. The query starts as a default Value, not as a dictionary.
TEST_F(MQIdentityTest, DescribeDeviceNeverSendsAnUnlistedMachineName) {
    Value query;
    MQIdentity::describeDevice(query);
    EXPECT_EQ(query["hardware"], Value("unknown")) << "this machine is " << Device::machine();
    EXPECT_EQ(query["sysname"], Value(Device::systemName()));
    EXPECT_EQ(query["sysver"], Value(Device::systemVersion()));
}

TEST(MQDeviceType, KnownModelsAndEverythingElse) {
    const std::pair<const char*, MQDeviceType> table[] = {
        {"i386", MQDeviceType::simulator()},     {"iPhone1,1", MQDeviceType::iPhone()},
        {"iPhone1,2", MQDeviceType::iPhone3G()}, {"iPhone2,1", MQDeviceType::iPhone3GS()},
        {"iPod1,1", MQDeviceType::iPod()},       {"iPod2,1", MQDeviceType::iPod2Gen()},
    };
    for (const auto& [machine, type] : table) {
        EXPECT_EQ(MQDeviceType::deviceTypeFromString(machine), type);
        EXPECT_EQ(MQDeviceType::deviceTypeFromString(machine).name(), machine);
    }
    // Names are compared exactly: the trailing space in "i386 " is enough to make it unknown, and
    // so is a newer model of a listed family.
    for (const char* other : {"x86_64", "iPhone3,1", "", "unknown", "i386 "})
        EXPECT_EQ(MQDeviceType::deviceTypeFromString(other).name(), "unknown") << other;
    EXPECT_FALSE(MQDeviceType::iPhone().isEqualToDeviceType(MQDeviceType::iPod()));
    // Pins the formula, the hash of the name plus 31.
    EXPECT_EQ(MQDeviceType::iPod().hash(), std::hash<std::string>{}("iPod1,1") + 31);
}

TEST_F(MQIdentityTest, ReachabilityOfTheServiceHost) {
    using Status = MQReachability::Status;
    using R = NetworkReachability;
    // The base URL and the forced flags outlive this test, so both are put back at its end. The
    // checks in between are EXPECTs, which carry on after a failure, so the restoring lines are
    // still reached.
    const std::string base = MQEndpoint::apiBaseURL();
    const struct {
        std::optional<uint32_t> flags;
        Status status;
    } cases[] = {
        {R::kReachable, Status::ReachableViaWiFi},
        {R::kReachable | R::kIsWWAN, Status::ReachableViaWWAN},
        {R::kReachable | R::kConnectionRequired, Status::NotReachable},
        {0u, Status::NotReachable},
        {std::nullopt, Status::NotReachable},
    };
    // nullopt stands for a system that gives no answer, and counts as not reachable. It is printed
    // as 0xFFFFFFFF so that a failure there can be told from the case with flags 0.
    for (const auto& c : cases) {
        R::setSystemFlags(c.flags);
        EXPECT_EQ(MQReachability::status(), c.status) << c.flags.value_or(0xFFFFFFFFu);
    }
    // With the flags forced to reachable, the result that follows can only come from the URL,
    // which yields no host to ask about.
    R::setSystemFlags(R::kReachable);
    MQEndpoint::setApiBaseURL("not a url");
    EXPECT_EQ(MQReachability::status(), Status::NotReachable);
    MQEndpoint::setApiBaseURL(base);
    R::useSystemAnswers();
}

}  // namespace
}  // namespace gw
