/*
 * Wraps the POSIX calls the table store makes on its files and turns their failures into
 * StoreError messages that name the path and the system error text. Table descriptors come from
 * OpenTableFile or OpenExclusive and take whole-file open-file-description locks. Reads and writes
 * are positioned, so no call depends on a shared file offset. WriteAt, Truncate and SyncFile first
 * pass through one process-wide counter, which ArmFault or VELMORA_FAULT_AT can arm to end the
 * process at a chosen call.
 */
#include "store/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "store/store.h"

namespace velmora::store {
namespace {

// Reads errno when called, so it must run before any other call could overwrite errno;
// ReplaceFileAtomically restores errno after its unlink for this reason.
[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path) {
    throw StoreError(what + " " + path.string() + ": " + std::strerror(errno));
}

// calls counts the WriteAt, Truncate and SyncFile calls made so far, and armedAt is the count at
// which the process dies; 0 means disarmed.
struct FaultState {
    std::uint64_t calls = 0;
    std::uint64_t armedAt = 0;
    bool initialised = false;
    bool skipSyncs = false;
};

// VELMORA_FAULT_AT is read on first use, while calls is still 0, so its value is an absolute
// count: 5 kills the fifth counted call.
FaultState& Faults() {
    static FaultState state;
    if (!state.initialised) {
        state.initialised = true;
        if (const char* at = std::getenv("VELMORA_FAULT_AT"))
            state.armedAt = std::strtoull(at, nullptr, 10);
    }
    return state;
}

// Counts one file call; true when it is the armed one.
bool FaultDue() {
    // Increments before comparing, so with armedAt 3 the third counted call returns true and every
    // later one returns false.
    FaultState& f = Faults();
    ++f.calls;
    return f.armedAt != 0 && f.calls == f.armedAt;
}

// Folds only ASCII A-Z; any other byte, such as a cp1250 or UTF-8 letter, must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

// The self check keeps x = std::move(x) from closing the descriptor it would then keep.
UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.release();
    }
    return *this;
}

// writable is true only when the read-write open succeeded. The read-only retry is made only for
// permission or read-only errors; any other failure, such as a missing file, throws with the errno
// of the first open.
UniqueFd OpenTableFile(const std::filesystem::path& path, bool& writable) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    writable = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("Nu pot deschide", path);
    return UniqueFd(fd);
}

void LockFile(int fd, LockKind kind, const std::filesystem::path& path) {
    struct flock fl {};
    fl.l_type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    // Waits in short steps rather than blocking for good: two workstations
    // that lock the same tables in opposite orders must not wait forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto pause = std::chrono::microseconds(200);
    // F_OFD_SETLK never blocks, and l_len 0 covers the whole file, including bytes appended later.
    // On a conflict the pause doubles from 200 µs (400, 800 ... 12800) up to a cap of 20 ms. Once
    // 60 s have passed, the next failed attempt throws.
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        // A write lock on a descriptor opened read-only fails with EBADF, so a read-only table
        // gets its own message here instead of a system error.
        if (errno == EBADF && kind == LockKind::Exclusive)
            throw StoreError("Fisierul " + path.string() + " este doar pentru citire.");
        if (errno != EAGAIN && errno != EACCES) Fail("Nu pot bloca", path);
        if (std::chrono::steady_clock::now() > deadline)
            throw StoreError("Fisierul " + path.string() +
                             " este folosit de alt calculator. Incercati din nou.");
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

// A name that no longer exists, or a failed fstat, counts as not named.
bool StillNamed(int fd, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

UniqueFd OpenExclusive(const std::filesystem::path& path) {
    // Each pass locks the file the name held at open time. If a rename replaced that file while we
    // waited, the stale descriptor is closed at the end of the pass, which drops its lock, and the
    // loop opens the new file.
    for (;;) {
        UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
        if (!fd) {
            if (errno == EROFS || errno == EACCES || errno == EPERM) return fd;
            Fail("Nu pot deschide", path);
        }
        LockFile(fd.get(), LockKind::Exclusive, path);
        if (StillNamed(fd.get(), path)) return fd;
    }
}

void UnlockFile(int fd) {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

std::string ReadAt(int fd, std::uint64_t offset, std::size_t size,
                   const std::filesystem::path& path) {
    std::string out(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Nu pot citi", path);
        }
        // pread returning 0 means end of file, so the result is shortened to the bytes actually
        // read rather than left padded with zeros.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return out;
}

std::string ReadWhole(int fd, std::uint64_t size, const std::filesystem::path& path) {
    return ReadAt(fd, 0, static_cast<std::size_t>(size), path);
}

void ArmFault(std::uint64_t atCall) {
    FaultState& f = Faults();
    // Counts from the calls already made: after 10 counted calls, ArmFault(3) kills the 13th.
    f.armedAt = atCall == 0 ? 0 : f.calls + atCall;
}

void SkipSyncs(bool skip) {
    Faults().skipSyncs = skip;
}

std::uint64_t FileCallCount() {
    return Faults().calls;
}

void WriteAt(int fd, std::uint64_t offset, std::string_view bytes,
             const std::filesystem::path& path) {
    // _exit skips destructors, atexit handlers and stdio flushes. A 10-byte write leaves its first
    // 5 bytes at offset; a one-byte write leaves nothing.
    if (FaultDue()) {
        if (bytes.size() > 1) {
            [[maybe_unused]] const ssize_t n =
                ::pwrite(fd, bytes.data(), bytes.size() / 2, static_cast<off_t>(offset));
        }
        ::_exit(kFaultExitStatus);
    }
    std::size_t done = 0;
    // pwrite may write fewer bytes than asked, so the loop resumes at the first unwritten byte.
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                             static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Nu pot scrie", path);
        }
        done += static_cast<std::size_t>(n);
    }
}

void Truncate(int fd, std::uint64_t size, const std::filesystem::path& path) {
    if (FaultDue()) ::_exit(kFaultExitStatus);
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) Fail("Nu pot scurta", path);
}

void SyncFile(int fd, const std::filesystem::path& path) {
    if (FaultDue()) ::_exit(kFaultExitStatus);
    // The fault check comes first, so call counts are the same whether or not syncs are skipped.
    if (Faults().skipSyncs) return;
    while (::fdatasync(fd) != 0) {
        if (errno != EINTR) Fail("Nu pot scrie pe disc", path);
    }
}

void SyncDirectory(const std::filesystem::path& dir) {
    // Not counted for fault injection, so an armed count never ends the process here.
    if (Faults().skipSyncs) return;
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) Fail("Nu pot deschide", dir);
    // Some file systems do not sync directories; what they refuse is no loss.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS)
        Fail("Nu pot scrie pe disc", dir);
}

struct stat StatFd(int fd, const std::filesystem::path& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) Fail("Nu pot citi starea fisierului", path);
    return st;
}

void ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    std::random_device rd;
    auto tmp = path;
    // The random suffix (0 to 999999) keeps two processes replacing the same path apart.
    tmp += ".tmp" + std::to_string(rd() % 1000000);
    {
        UniqueFd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (!fd) Fail("Nu pot crea", tmp);
        try {
            WriteAt(fd.get(), 0, bytes, tmp);
            // Syncing before the rename means the name never points at bytes that are not yet on
            // the disk.
            if (::fsync(fd.get()) != 0) Fail("Nu pot scrie", tmp);
        } catch (...) {
            ::unlink(tmp.c_str());
            throw;
        }
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        Fail("Nu pot inlocui", path);
    }
}

std::filesystem::path FindNoCase(const std::filesystem::path& dir, std::string_view name) {
    std::filesystem::path exact = dir / std::string(name);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, ec))) return exact;
    std::filesystem::path best;  // the first match in name order, so the choice never varies
    // Directory order is unspecified, so the smallest matching path is kept: between README.dbf
    // and readme.DBF, the one that sorts first wins on every run. An iteration error ends the scan
    // with what was found so far.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& entry = it->path();
        if (EqualNoCase(entry.filename().string(), name) && (best.empty() || entry < best))
            best = entry;
    }
    return best.empty() ? exact : best;
}

}  // namespace velmora::store
