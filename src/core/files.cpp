#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#include "core/resources.h"
#include "core/text.h"
#include "store/file_io.h"

namespace velmora {
using store::UniqueFd;
namespace fs = std::filesystem;
namespace {

// DIR exists as a real directory (not a link) owned by this user, creating it
// private to the user when missing. A folder under a shared /tmp that someone
// else made or replaced by a link is refused.
bool EnsurePrivateDir(const fs::path& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// True when nothing is at PATH or what is there (a file, not a folder, that
// no editor holds open) could be removed.
bool FreeOrDeletable(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode) || HeldOpenByEditor(path)) return false;
    return ::unlink(path.c_str()) == 0;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A new file beside TARGET with a name no other writer uses; its path goes to
// TEMP_PATH.
UniqueFd CreateSibling(const fs::path& target, fs::path& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target.parent_path() /
                   ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                    std::to_string(counter++) + ".tmp");
        UniqueFd fd(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd || errno != EEXIST) return fd;
    }
    return UniqueFd();
}

}  // namespace

fs::path TempFileName(const ProcessPaths& paths, std::string_view base, std::string_view ext) {
    if (!EnsurePrivateDir(paths.windowsDir) || !EnsurePrivateDir(paths.tempDir())) return {};
    return FirstFreeNumberedName(paths.tempDir(), base, ext);
}

fs::path FirstFreeNumberedName(const fs::path& dir, std::string_view base, std::string_view ext) {
    return FirstFreeNumberedName(dir, base, ext, 100);
}

fs::path FirstFreeNumberedName(const fs::path& dir, std::string_view base, std::string_view ext,
                               int lastNumber) {
    for (int n = 0; n <= lastNumber; ++n) {
        fs::path candidate = dir / (std::string(base) + std::to_string(n) + std::string(ext));
        if (FreeOrDeletable(candidate)) return candidate;
    }
    return {};
}

bool HeldOpenByEditor(const fs::path& file) {
    struct stat st {};
    const fs::path lockFile = file.parent_path() / (".~lock." + file.filename().string() + "#");
    if (::lstat(lockFile.c_str(), &st) == 0) return true;
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd.get(), F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool DeleteTree(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (ec) return false;
    return !fs::exists(fs::symlink_status(dir, ec));
}

bool WriteResourceToFile(std::string_view name, std::string_view type, const fs::path& path) {
    const auto data = FindResource(name, type);
    if (!data) return false;
    fs::path tempPath;
    UniqueFd fd = CreateSibling(path, tempPath);
    if (!fd) return false;
    const bool written = WriteAll(fd.get(), *data) && ::close(fd.release()) == 0;
    if (!written || ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return false;
    }
    return true;
}

fs::path FindFileNoCase(const fs::path& dir, std::string_view name) {
    return store::FindNoCase(dir, name);
}

}  // namespace velmora
