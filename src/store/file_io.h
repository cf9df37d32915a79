// Files as the table store uses them: one descriptor per table, whole-file
// reads, positioned writes, and open-file-description locks (which belong to
// the descriptor, so closing another descriptor of the same file in this
// process never drops them).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora::store {

class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }

  private:
    int fd_ = -1;
};

// Opens PATH for reading and, when allowed, writing. Throws StoreError.
UniqueFd OpenTableFile(const std::filesystem::path& path, bool& writable);

enum class LockKind { Shared, Exclusive };
// Waits for a lock on the whole file. Throws StoreError.
void LockFile(int fd, LockKind kind, const std::filesystem::path& path);
void UnlockFile(int fd);

// RAII lock on a descriptor.
class FileLock {
  public:
    FileLock(int fd, LockKind kind, const std::filesystem::path& path) : fd_(fd) {
        LockFile(fd, kind, path);
    }
    ~FileLock() { UnlockFile(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_;
};

// PATH opened for reading and writing (created when missing) under an
// exclusive lock, waiting as LockFile does. Opened again when the name was
// removed or replaced while we waited, so the lock is on the file the name
// holds. An empty descriptor when the folder may not be written.
UniqueFd OpenExclusive(const std::filesystem::path& path);
// True while descriptor FD is the file named PATH.
bool StillNamed(int fd, const std::filesystem::path& path);

// Reads SIZE bytes from OFFSET (fewer only at the end of the file).
std::string ReadAt(int fd, std::uint64_t offset, std::size_t size,
                   const std::filesystem::path& path);
// Reads the whole file with one call (looping only on short reads).
std::string ReadWhole(int fd, std::uint64_t size, const std::filesystem::path& path);
void WriteAt(int fd, std::uint64_t offset, std::string_view bytes,
             const std::filesystem::path& path);
void Truncate(int fd, std::uint64_t size, const std::filesystem::path& path);
// Waits until the data of FD (and its size) is on the disk.
void SyncFile(int fd, const std::filesystem::path& path);
// Waits until the entries of directory DIR (a file created or removed in it)
// are on the disk.
void SyncDirectory(const std::filesystem::path& dir);
struct stat StatFd(int fd, const std::filesystem::path& path);

// Writes BYTES to a new file beside PATH and renames it over PATH, so PATH is
// never seen half-written.
void ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Fault injection for tests of what survives a dead process. Every
// WriteAt, Truncate and SyncFile of this process is counted; when the count
// reaches the armed number the process ends on the spot with status
// kFaultExitStatus (a write first puts half of its bytes on the file, as a
// power cut in the middle of it would). The environment variable
// VELMORA_FAULT_AT arms it at the first count.
inline constexpr int kFaultExitStatus = 86;
void ArmFault(std::uint64_t atCall);  // 0 disarms
std::uint64_t FileCallCount();
// For benchmarks that measure what durability costs: SyncFile and
// SyncDirectory return at once while this is set. Never set by the program.
void SkipSyncs(bool skip);

// PATH itself when it exists, else the entry of DIR whose name matches NAME
// without regard to case, else DIR / NAME.
std::filesystem::path FindNoCase(const std::filesystem::path& dir, std::string_view name);

}  // namespace velmora::store
