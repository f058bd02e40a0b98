/*
 * Replaces files by writing a complete new one beside the old and renaming it into place. The
 * order in write() carries the guarantee: content, mode, fsync, name, close, rename, then a flush
 * of the folder. The temporary name holds the writer's process id, by which removeLeftovers()
 * later tells abandoned files from writes in progress. Reading and setting aside work on the final
 * path alone.
 */
#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace gw {
namespace {

// Reads errno, so it must be called straight after the failed call, before another can overwrite
// it.
std::string errnoText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// write() may take fewer bytes than offered, so the loop goes on from where it stopped; a signal
// that interrupts it is no failure.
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

// A rename or unlink changes the folder, not the file, so the folder needs its own fsync to
// survive a power loss. Best effort: a failure is not reported, as the change itself is already
// made.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// "<name>.tmp-" : the start of every temporary name of `path`.
std::string temporaryPrefix(const std::filesystem::path& path) { return path.filename().string() + ".tmp-"; }

// Opens the file that receives the new content: unnamed in `folder` when the file system allows it
// (`named` stays false), else under the fresh name `temp` (`named` true). -1 with errno on failure.
int openTemporary(const std::filesystem::path& folder, const std::filesystem::path& temp, mode_t mode, bool& named) {
    named = false;
#ifdef O_TMPFILE
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    // These errors can mean that the kernel or file system lacks unnamed files, so the named way
    // is tried; any other, such as a denied permission, is final.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return -1;
#else
    (void)folder;
#endif
    named = true;
    // O_EXCL refuses an existing file or symbolic link of that name instead of writing through it.
    return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

// Gives the unnamed file `fd` the name `temp`.
bool nameTemporary(int fd, const std::filesystem::path& temp) {
    // linkat needs a path, and the /proc entry of the descriptor is one; AT_SYMLINK_FOLLOW makes
    // it link the file behind that entry rather than the entry itself.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Signal 0 only checks that the process exists; EPERM means it does, but belongs to another user.
bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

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

    // The process id separates processes, the atomic counter the threads and calls within one, so
    // no two writes in progress share a temporary name.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    const mode_t createMode = mode >= 0 ? static_cast<mode_t>(mode) : 0666;
    bool named = false;
    int fd = openTemporary(folder, temp, createMode, named);
    if (fd < 0) return fail(errnoText("cannot create a file in", folder.empty() ? "." : folder));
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
    // Must come before the rename: otherwise a crash could leave the new name on content that
    // never reached the disk.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        message = errnoText("cannot flush", temp);
    }
    // linkat cannot replace an existing file, so the unnamed file first gets the temporary name
    // and rename() then does the replacing.
    if (ok && !named) {
        if (!nameTemporary(fd, temp)) {
            ok = false;
            message = errnoText("cannot name", temp);
        }
        named = true;
    }
    // Some file systems report a failed write only on close; an earlier error keeps its message.
    if (::close(fd) != 0 && ok) {
        ok = false;
        message = errnoText("cannot close", temp);
    }
    // rename() swaps the name in one step, within one file system, which is why the temporary
    // lives in the target's folder.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        message = errnoText("cannot replace", path);
    }
    if (!ok) {
        if (named) ::unlink(temp.c_str());
        return fail(std::move(message));
    }
    // The new file is already in place here, so the result is true whatever the flush does.
    syncFolder(folder);
    return true;
}

size_t AtomicFile::removeLeftovers(const std::filesystem::path& path) {
    const std::string prefix = temporaryPrefix(path);
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::vector<std::filesystem::path> stale;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        // "<pid>-<n>": a name of another shape is not ours to delete.
        const std::string rest = name.substr(prefix.size());
        // "1234-7" has its dash at 4 and passes; "-7", "1234-" and "12a-7" do not. At most nine
        // digits are taken, so the number stays within a 32-bit pid and stol cannot overflow.
        const size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || dash > 9 ||
            rest.find_first_not_of("0123456789", 0) != dash ||
            rest.find_first_not_of("0123456789", dash + 1) != std::string::npos || dash + 1 == rest.size())
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        if (pid <= 0 || processRuns(pid)) continue;
        // Collected first and deleted after the loop, so that the folder does not change while it
        // is being iterated.
        stale.push_back(entry.path());
    }
    size_t removed = 0;
    for (const auto& file : stale) removed += ::unlink(file.c_str()) == 0;
    if (removed) syncFolder(folder);
    return removed;
}

// When the file cannot be opened `out` keeps its old content; when reading fails midway it holds
// the part read so far.
bool AtomicFile::read(const std::filesystem::path& path, std::string& out, std::error_code& ec) {
    ec.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    struct stat st {};
    // Opening a folder read-only succeeds, so it is caught here with a clear error.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        ec = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    out.clear();
    // The size is only a hint for the allocation; the loop reads to the end, so a file that grows
    // or reports size 0 is still read whole.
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
        // lstat does not follow links, so even a dangling symbolic link counts as a taken name,
        // which rename() would otherwise replace.
        if (::lstat(target.c_str(), &st) != 0 && errno == ENOENT) break;
        target = base;
        target += "-" + std::to_string(n);
    }
    if (::rename(path.c_str(), target.c_str()) != 0) return {};
    syncFolder(path.parent_path());
    return target;
}

}  // namespace gw
