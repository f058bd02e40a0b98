#include "server/store/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gw::server {
namespace {

constexpr mode_t kPrivateFileOthersBits = S_IRWXG | S_IRWXO;

std::string privateFileFailure(const char* what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

// Takes the group's and others' permissions from the open file `fd` (a regular file only: a device or a
// pipe named as a database is left as it is; opening one does not wait for a writer).
std::optional<std::string> privateFileTighten(int fd, const std::string& path) {
    struct stat status{};
    if (::fstat(fd, &status) != 0) return privateFileFailure("cannot read the permissions of", path, errno);
    if (!S_ISREG(status.st_mode) || (status.st_mode & kPrivateFileOthersBits) == 0) return std::nullopt;
    if (::fchmod(fd, status.st_mode & ~kPrivateFileOthersBits & 07777) != 0)
        return privateFileFailure("cannot make private (readable by others until then)", path, errno);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> makePrivateFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, S_IRUSR | S_IWUSR);
    if (fd < 0) return privateFileFailure("cannot open", path, errno);
    auto failure = privateFileTighten(fd, path);
    ::close(fd);
    return failure;
}

std::optional<std::string> keepPrivateIfPresent(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) return std::nullopt;
    if (fd < 0) return privateFileFailure("cannot open", path, errno);
    auto failure = privateFileTighten(fd, path);
    ::close(fd);
    return failure;
}

}  // namespace gw::server
