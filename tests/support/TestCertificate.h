#pragma once
// Self-signed certificates made at test time, so TLS tests need no key material in the repository.

#include <filesystem>
#include <string>
#include <vector>

namespace gw::test {

struct TestCertificate {
    std::filesystem::path certificateFile;  // PEM; also the trust anchor a client is given
    std::filesystem::path keyFile;          // PEM private key
};

// Writes a fresh EC P-256 key and a self-signed certificate to `dir`, valid for a day, naming the
// DNS names and IP addresses in `names` ("localhost", "127.0.0.1", "::1" by default). `stem` keeps
// several certificates apart in one folder.
TestCertificate makeTestCertificate(const std::filesystem::path& dir, const std::string& stem = "server",
                                    const std::vector<std::string>& names = {"localhost", "127.0.0.1", "::1"});

}  // namespace gw::test
