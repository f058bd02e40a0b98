// Signatures are checked against OpenSSL's MD5 run here over the documented text, built by hand.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "sdk/accounts/plaza/PZRequest.h"

namespace gw {
namespace {

// The final call sets length, 16 bytes for MD5, so the result is 32 lower-case hex digits.
std::string signatureReferenceMd5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    EVP_DigestUpdate(ctx, text.data(), text.size());
    EVP_DigestFinal_ex(ctx, digest, &length);
    EVP_MD_CTX_free(ctx);
    char hex[2 * EVP_MAX_MD_SIZE + 1];
    // Each pass writes two digits and a terminator, hence the size of 3. The next pass overwrites
    // that terminator, and the last one needs the extra byte in the buffer.
    for (unsigned int i = 0; i < length; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return std::string(hex, 2 * length);
}

TEST(PZSignature, Md5HexDigestMatchesKnownVectorsAndOpenSsl) {
    // RFC 1321's test suite.
    EXPECT_EQ(PZRequest::md5HexDigest(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(PZRequest::md5HexDigest("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(PZRequest::md5HexDigest("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
    // These cover multi-byte UTF-8, a text longer than one 64-byte MD5 block, and a zero byte
    // inside the text, which the explicit length 3 keeps from ending the string after "a".
    for (std::string text : {std::string("caf\xc3\xa9 \xe2\x82\xac"), std::string(1000, 'z'), std::string("a\0b", 3)})
        EXPECT_EQ(PZRequest::md5HexDigest(text), signatureReferenceMd5(text));
}

TEST(PZSignature, NamesSortCaseInsensitivelyAndOnlyTextsAreSigned) {
    Value::Dictionary params{{"zeta", "3"}, {"alpha", "1"}, {"Beta", "2"}, {"photo", Value::data("\x01", 1)},
                             {"count", 7}};
    // The data value and the number are left out, and the secret is appended without a name. A
    // plain byte order would put Beta first, since B is 66 and a is 97.
    EXPECT_EQ(PZRequest::signatureBase(params, "s3cret"), "alpha=1Beta=2zeta=3s3cret");
    EXPECT_EQ(PZRequest::md5HexDigest(PZRequest::signatureBase(params, "s3cret")),
              signatureReferenceMd5("alpha=1Beta=2zeta=3s3cret"));
    // No separators and no escaping: the values go in as they are.
    EXPECT_EQ(PZRequest::signatureBase({{"a", "x=y&z"}, {"B", ""}}, ""), "a=x=y&zB=");
}

TEST(PZSignature, SpecialMethods) {
    EXPECT_TRUE(PZRequest::isSpecialMethod("plaza.auth.getSession"));
    EXPECT_TRUE(PZRequest::isSpecialMethod("plaza.auth.createToken"));
    EXPECT_FALSE(PZRequest::isSpecialMethod("plaza.users.getInfo"));
}

}  // namespace
}  // namespace gw
