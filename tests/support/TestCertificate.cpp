/*
 * Builds a key and a certificate signed with that same key in memory through OpenSSL, then writes
 * both as PEM files and returns their paths. The names asked for become the subject and the
 * alternative names, each entered as an address or a DNS name according to how it parses. A
 * failure to make the key, an extension or the signature is thrown as a runtime_error.
 */
#include "tests/support/TestCertificate.h"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace gw::test {
namespace {

bool isAddress(const std::string& name) {
    unsigned char scratch[16];
    return ::inet_pton(AF_INET, name.c_str(), scratch) == 1 || ::inet_pton(AF_INET6, name.c_str(), scratch) == 1;
}

// The certificate is passed as both issuer and subject, since it signs itself. X509_add_ext stores
// a copy, so the extension made here is still ours to free.
void addExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) throw std::runtime_error("cannot make certificate extension " + value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

}  // namespace

TestCertificate makeTestCertificate(const std::filesystem::path& dir, const std::string& stem,
                                    const std::vector<std::string>& names) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("cannot make a test key");
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    static long serial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Starting an hour in the past tolerates clocks that differ a little.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    const std::string common = names.empty() ? stem : names.front();
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(common.c_str()), -1,
                               -1, 0);
    X509_set_issuer_name(cert, subject);
    std::string alt;
    for (const auto& name : names) alt += (alt.empty() ? "" : ",") + std::string(isAddress(name) ? "IP:" : "DNS:") + name;
    if (!alt.empty()) addExtension(cert, NID_subject_alt_name, alt);
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    // Signing comes last because the signature covers every field and extension set above.
    if (!X509_sign(cert, key, EVP_sha256())) throw std::runtime_error("cannot sign the test certificate");

    TestCertificate out{dir / (stem + ".crt"), dir / (stem + ".key")};
    FILE* f = std::fopen(out.certificateFile.c_str(), "w");
    PEM_write_X509(f, cert);
    std::fclose(f);
    f = std::fopen(out.keyFile.c_str(), "w");
    // The null cipher writes the key unencrypted, so it loads without a passphrase.
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

}  // namespace gw::test
