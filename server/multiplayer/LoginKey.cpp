#include "server/multiplayer/LoginKey.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "server/store/HexText.h"
#include "server/store/PrivateFile.h"
#include "server/store/SecureRandom.h"
#include "server/store/SqliteDatabase.h"

namespace gw::server {
namespace {

// The longest key file read: the digits, a line end, and room to tell a longer file from it.
constexpr size_t kLoginKeyFileLimit = LoginKey::kBytes * 2 + 8;

[[noreturn]] void loginKeyFailure(const std::string& what, const std::string& path, int error = 0) {
    throw DatabaseError(what + " " + path + (error ? std::string(": ") + std::strerror(error) : std::string()));
}

int loginKeyDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The key in the file `path`; nothing when there is no file there.
std::optional<std::string> readLoginKey(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        loginKeyFailure("cannot open the login key", path, errno);
    }
    std::string text(kLoginKeyFileLimit, '\0');
    size_t got = 0;
    struct stat status{};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    while (regular && got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (auto failure = keepPrivateIfPresent(path)) throw DatabaseError(*failure);
    text.resize(got);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::string key;
    for (size_t i = 0; regular && text.size() == LoginKey::kBytes * 2 && i < text.size(); i += 2) {
        const int high = loginKeyDigit(text[i]), low = loginKeyDigit(text[i + 1]);
        if (high < 0 || low < 0) break;
        key.push_back(static_cast<char>(high << 4 | low));
    }
    if (key.size() != LoginKey::kBytes)
        throw DatabaseError("the login key file " + path + " holds no key: remove it, and every player logs in again");
    return key;
}

// Writes `key` to `path` whole or not at all: into a file of its own first, linked under `path` only
// when complete, so that a crash leaves no half key and two servers starting at once keep one key.
// Answers whether it was written (false: another was there first).
bool writeLoginKey(const std::string& path, const std::string& key) {
    const std::string partial = path + ".new-" + secureRandomHex(8);
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) loginKeyFailure("cannot write the login key", partial, errno);
    const std::string text = hexText(reinterpret_cast<const unsigned char*>(key.data()), key.size()) + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    const bool linked = written && ::link(partial.c_str(), path.c_str()) == 0;
    const int linkError = errno;
    ::unlink(partial.c_str());
    if (!written) loginKeyFailure("cannot write the login key", partial, writeError);
    if (!linked && linkError != EEXIST) loginKeyFailure("cannot write the login key", path, linkError);
    return linked;
}

}  // namespace

LoginKey LoginKey::forDatabase(const std::string& databasePath) {
    std::string key(kBytes, '\0');
    secureRandomBytes(key.data(), key.size());
    if (databasePath.empty() || databasePath == ":memory:") return LoginKey(std::move(key));
    const std::string path = fileOf(databasePath);
    if (auto kept = readLoginKey(path)) return LoginKey(std::move(*kept));
    if (writeLoginKey(path, key)) return LoginKey(std::move(key));
    auto kept = readLoginKey(path);  // another server made it meanwhile
    if (!kept) loginKeyFailure("cannot read the login key", path, ENOENT);
    return LoginKey(std::move(*kept));
}

std::string LoginKey::digest(uint32_t token, const std::string& address) const {
    std::string message;
    for (int shift = 0; shift < 32; shift += 8) message.push_back(static_cast<char>(token >> shift & 0xFF));
    message += address;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), mKey.data(), static_cast<int>(mKey.size()), reinterpret_cast<const unsigned char*>(message.data()),
              message.size(), out, &size))
        throw DatabaseError("HMAC-SHA256 failed");
    return hexText(out, size);
}

}  // namespace gw::server
