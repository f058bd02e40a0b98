#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace gw {
namespace {

std::string errnoText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool AtomicFile::write(const std::filesystem::path& path, std::string_view bytes, int mode, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    const std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec) return fail("cannot create " + folder.string() + ": " + ec.message());
    }

    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    const mode_t createMode = mode >= 0 ? static_cast<mode_t>(mode) : 0666;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (fd < 0) return fail(errnoText("cannot create", temp));
    bool ok = true;
    std::string message;
    if (mode >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {  // the umask must not narrow it
        ok = false;
        message = errnoText("cannot set the mode of", temp);
    }
    if (ok && !writeAll(fd, bytes)) {
        ok = false;
        message = errnoText("cannot write", temp);
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        message = errnoText("cannot flush", temp);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        message = errnoText("cannot close", temp);
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        message = errnoText("cannot replace", path);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(std::move(message));
    }
    syncFolder(folder);
    return true;
}

bool AtomicFile::read(const std::filesystem::path& path, std::string& out, std::error_code& ec) {
    ec.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        ec = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    out.clear();
    if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ec = std::error_code(errno, std::generic_category());
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

std::filesystem::path AtomicFile::setAside(const std::filesystem::path& path) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::filesystem::path base = path;
    base += std::string(".corrupt-") + stamp;
    std::filesystem::path target = base;
    for (int n = 2; n < 1000; ++n) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 && errno == ENOENT) break;
        target = base;
        target += "-" + std::to_string(n);
    }
    if (::rename(path.c_str(), target.c_str()) != 0) return {};
    syncFolder(path.parent_path());
    return target;
}

}  // namespace gw
