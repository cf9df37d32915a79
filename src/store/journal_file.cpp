/*
 * Keeps a data directory's rollback journal. save() appends checksummed segments holding the old
 * bytes and sizes of the files a unit is about to change, and commit() removes the journal file.
 * ParseJournal reads the segments back and stops at the first torn or corrupt one. RestoreFiles
 * writes the saved bytes back newest first, then cuts each file to the first size saved for it.
 * The JournalFile constructor and RecoverJournal both roll back a journal left by a dead owner;
 * they tell dead from live by an open-file-description lock on the journal, which the kernel drops
 * when its holder exits.
 */
#include "store/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "store/store.h"

namespace velmora::store {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kMagic = "VLMJRNL1";
// Magic (8 bytes), payload length (8) and checksum (8): 24 bytes come before each payload.
constexpr std::size_t kSegmentHeader = 24;

// FNV-1a 64 over the payload bytes, using the standard offset basis and prime. save() stores it
// and ParseJournal compares it.
std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Appends the low BYTES bytes of V, least significant first; e.g. Put(s, 0x0102, 4) appends 02 01
// 00 00.
void Put(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads little-endian integers and byte strings from a payload; any read
// past its end marks it bad.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t get(int n) {
        if (!ok(static_cast<std::size_t>(n))) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= std::uint64_t(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
        pos_ += static_cast<std::size_t>(n);
        return v;
    }
    std::string take(std::uint64_t n) {
        if (!ok(n)) return {};
        std::string out(bytes_.substr(pos_, static_cast<std::size_t>(n)));
        pos_ += static_cast<std::size_t>(n);
        return out;
    }
    bool good() const { return good_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

  private:
    // pos_ never passes the size, so the subtraction cannot wrap. Once bad, the reader stays bad:
    // every later get returns 0 and every take returns an empty string, so a caller can read a
    // whole entry and test good() once.
    bool ok(std::uint64_t n) {
        if (good_ && n <= bytes_.size() - pos_) return true;
        good_ = false;
        return false;
    }
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool good_ = true;
};

// With DIR /d, the file /d/t/a.dbf gives t/a.dbf. The file /x/b.dbf gives ../x/b.dbf, which starts
// with .., so its full path is kept; ParseJournal joins relative names back onto the directory.
std::string NameOf(const fs::path& file, const fs::path& dir) {
    fs::path rel = file.lexically_relative(dir);
    if (!rel.empty() && *rel.begin() != ".." && rel.is_relative()) return rel.string();
    return file.string();
}

// Builds one segment's payload in the layout ParseJournal reads back, with every integer
// little-endian through Put.
std::string Payload(const std::vector<SavedFile>& files, const fs::path& dir) {
    std::string p;
    Put(p, files.size(), 4);
    for (const auto& f : files) {
        std::string name = NameOf(f.path, dir);
        Put(p, name.size(), 4);
        p += name;
        Put(p, f.size, 8);
        Put(p, f.ranges.size(), 4);
        for (const auto& [offset, bytes] : f.ranges) {
            Put(p, offset, 8);
            Put(p, bytes.size(), 8);
            p += bytes;
        }
    }
    return p;
}

// Does not wait: it fails at once when another description holds the lock. The zeroed flock covers
// the whole file (l_len 0) and leaves l_pid 0, as open-file-description locks require; only EINTR
// is retried.
bool TryLock(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0)
        if (errno != EINTR) return false;
    return true;
}

// Rolls back what the journal open on FD saved (its lock is held).
void RollBackJournal(int fd, const fs::path& path, const fs::path& dir) {
    const struct stat st = StatFd(fd, path);
    if (st.st_size == 0) return;
    std::vector<SavedFile> files =
        ParseJournal(ReadWhole(fd, static_cast<std::uint64_t>(st.st_size), path), dir);
    // The files are locked here because the rollback runs for a process that no longer holds them.
    if (!files.empty()) RestoreFiles(files, true);
}

}  // namespace

// Walks the segments from the start. Any segment whose magic, length, checksum or payload parse
// fails ends the walk, and only the files of the segments before it are returned, in the order
// they were written.
std::vector<SavedFile> ParseJournal(const std::string& bytes, const fs::path& dir) {
    std::vector<SavedFile> files;
    std::size_t pos = 0;
    while (bytes.size() - pos >= kSegmentHeader) {
        if (std::string_view(bytes).substr(pos, kMagic.size()) != kMagic) break;
        Reader head(std::string_view(bytes).substr(pos + kMagic.size(), 16));
        const std::uint64_t length = head.get(8);
        const std::uint64_t sum = head.get(8);
        // Checked against what remains after the header, so a length from a torn write cannot
        // reach past the buffer.
        if (length > bytes.size() - pos - kSegmentHeader) break;
        const std::string_view payload =
            std::string_view(bytes).substr(pos + kSegmentHeader, static_cast<std::size_t>(length));
        if (Fnv1a(payload) != sum) break;
        Reader r(payload);
        std::vector<SavedFile> segment(
            static_cast<std::size_t>(std::min<std::uint64_t>(r.get(4), payload.size())));
        for (auto& f : segment) {
            const std::string name = r.take(r.get(4));
            f.path = fs::path(name).is_absolute() ? fs::path(name) : dir / name;
            f.size = r.get(8);
            const std::uint64_t ranges = r.get(4);
            // Checking r.good() ends the loop early when the range count runs past the payload.
            for (std::uint64_t i = 0; i < ranges && r.good(); ++i) {
                const std::uint64_t offset = r.get(8);
                std::string old = r.take(r.get(8));
                f.ranges.emplace_back(offset, std::move(old));
            }
        }
        // A payload must be read exactly to its end. A short read or leftover bytes discard the
        // whole segment and stop the walk.
        if (!r.good() || !r.atEnd()) break;
        for (auto& f : segment) files.push_back(std::move(f));
        pos += kSegmentHeader + static_cast<std::size_t>(length);
    }
    return files;
}

void RestoreFiles(const std::vector<SavedFile>& files, bool lock) {
    // One descriptor per file, in path order, so a restore locks like a unit.
    std::vector<fs::path> paths;
    for (const auto& f : files) paths.push_back(f.path);
    // Sorted and deduplicated so that each file opens once and the locks are taken in one order.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    std::vector<UniqueFd> fds;
    for (const auto& p : paths) {
        // O_CREAT lets a saved file that is now missing be created again, before its bytes and
        // size are put back.
        UniqueFd fd(::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
        if (!fd) throw StoreError("Nu pot reface " + p.string() + ": " + std::strerror(errno));
        if (lock) LockFile(fd.get(), LockKind::Exclusive, p);
        fds.push_back(std::move(fd));
    }
    auto fdOf = [&](const fs::path& p) {
        return fds[static_cast<std::size_t>(std::lower_bound(paths.begin(), paths.end(), p) -
                                            paths.begin())]
            .get();
    };
    // Files and ranges go back in reverse order. When a region was saved twice, the oldest bytes
    // are written last and win.
    for (auto f = files.rbegin(); f != files.rend(); ++f)
        for (auto r = f->ranges.rbegin(); r != f->ranges.rend(); ++r)
            WriteAt(fdOf(f->path), r->first, r->second, f->path);
    // The first size saved for a file is its size before the unit.
    std::vector<bool> cut(paths.size(), false);
    for (const auto& f : files) {
        auto i = static_cast<std::size_t>(std::lower_bound(paths.begin(), paths.end(), f.path) -
                                          paths.begin());
        if (cut[i]) continue;
        cut[i] = true;
        Truncate(fds[i].get(), f.size, f.path);
    }
    // Every file is synced before its lock is dropped. RecoverJournal removes the journal only
    // after this returns.
    for (std::size_t i = 0; i < paths.size(); ++i) SyncFile(fds[i].get(), paths[i]);
    if (lock)
        for (auto& fd : fds) UnlockFile(fd.get());
}

JournalFile::JournalFile(const fs::path& dataDir)
    : dir_(dataDir), path_(dataDir / kJournalFileName) {
    // A journal removed while we waited for it was committed by its owner;
    // one still there without an owner is rolled back first.
    fd_ = OpenExclusive(path_);
    // No descriptor means a read-only directory: nothing is locked or rolled back, and save()
    // throws. An empty journal has nothing to undo.
    if (!fd_ || StatFd(fd_.get(), path_).st_size == 0) return;
    RollBackJournal(fd_.get(), path_, dir_);
    // Cut to zero and synced, so that the next unit's segments, written from offset 0 because end_
    // is still 0, are not followed by the dead owner's old ones.
    Truncate(fd_.get(), 0, path_);
    SyncFile(fd_.get(), path_);
}

void JournalFile::save(const std::vector<SavedFile>& files) {
    if (!fd_)
        throw StoreError("Nu pot scrie jurnalul in " + dir_.string() +
                         " (directorul este doar pentru citire).");
    const std::string payload = Payload(files, dir_);
    // A segment is the magic, the payload length, the checksum and then the payload: 24 bytes plus
    // the payload size.
    std::string segment(kMagic);
    Put(segment, payload.size(), 8);
    Put(segment, Fnv1a(payload), 8);
    segment += payload;
    WriteAt(fd_.get(), end_, segment, path_);
    // Synced before end_ moves, so the changes this segment guards are made only once it is on
    // disk. If WriteAt or SyncFile throws, end_ stays put and the next save writes over the same
    // place.
    SyncFile(fd_.get(), path_);
    end_ += segment.size();
    if (!dirSynced_) {
        // The journal's name must be on the disk before the files it guards
        // change, or a power cut could lose the journal but keep the changes.
        SyncDirectory(dir_);
        dirSynced_ = true;
    }
}

void JournalFile::commit() {
    if (!fd_) return;
    // The name goes while the lock is still held. Resetting fd_ afterwards drops the lock, so a
    // waiter that then gets the lock finds the journal gone and treats it as committed. ENOENT
    // counts as already removed.
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
        throw StoreError("Nu pot sterge jurnalul " + path_.string() + ": " + std::strerror(errno));
    fd_ = UniqueFd();
}

bool RecoverJournal(const fs::path& dataDir) {
    const fs::path path = dataDir / kJournalFileName;
    struct stat st {};
    // No journal means there is nothing to recover.
    if (::stat(path.c_str(), &st) != 0) return false;
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd) return false;                 // gone meanwhile, or a folder we may only read
    if (!TryLock(fd.get())) return false;  // its owner is alive
    // A journal unlinked between the open and the lock was committed by its owner and must not be
    // rolled back.
    if (!StillNamed(fd.get(), path)) return false;
    RollBackJournal(fd.get(), path, dataDir);
    // Unlinked while fd still holds the lock, which is released when fd closes on return.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw StoreError("Nu pot sterge jurnalul " + path.string() + ": " + std::strerror(errno));
    return true;
}

}  // namespace velmora::store
