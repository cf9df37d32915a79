// The rollback journal of a data directory, and the directory's write lock.
//
// A unit saves here the old bytes and sizes of everything it will overwrite
// or extend, syncs the journal, writes and syncs the files, then removes the
// journal: the removal is the commit. A journal found without a live owner
// belongs to a process that died inside a unit, and putting its old bytes
// back (newest first, then cutting each file to its saved size) returns every
// file to what it was before that unit.
//
// File Velmora.jnl in the data directory, a sequence of segments:
//   8 bytes   "VLMJRNL1"
//   u64       payload length
//   u64       FNV-1a 64 of the payload
//   payload   u32 file count, then per file: u32 name length, the name
//             (relative to the data directory, or absolute outside it),
//             u64 old size, u32 range count, then per range: u64 offset,
//             u64 length, the old bytes
// (integers little-endian). A segment is synced before any byte it saves is
// overwritten, so a segment that is incomplete or fails its checksum (its
// writer died while writing it) saved nothing that was overwritten: it and
// whatever follows it are ignored.
//
// Ownership: the owner holds an exclusive open-file-description lock on the
// journal for the whole unit; the kernel drops it when the process dies, so a
// journal nobody holds is stale. The same lock serialises the writers of the
// data directory: whoever holds it is the only one writing its tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "store/file_io.h"

namespace velmora::store {

inline constexpr const char* kJournalFileName = "Velmora.jnl";

// The old state of one file saved for a unit.
struct SavedFile {
    std::filesystem::path path;                                 // absolute
    std::uint64_t size = 0;                                     // size before the unit
    std::vector<std::pair<std::uint64_t, std::string>> ranges;  // offset, old bytes
};

// The data directory's write lock and the journal of the unit holding it.
class JournalFile {
  public:
    // Waits for the lock (ending with the "folosit de alt calculator" error)
    // and rolls back a journal left by a dead owner. On a directory this
    // process cannot write, no lock is taken and save() refuses.
    explicit JournalFile(const std::filesystem::path& dataDir);
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;
    // Leaves a journal that was not committed in place: whoever takes the
    // lock next rolls it back.
    ~JournalFile() = default;

    // Appends FILES as one segment and syncs it.
    void save(const std::vector<SavedFile>& files);
    bool saved() const { return end_ > 0; }
    // Removes the journal: what was saved no longer needs undoing.
    void commit();

  private:
    std::filesystem::path dir_;
    std::filesystem::path path_;
    UniqueFd fd_;
    std::uint64_t end_ = 0;
    bool dirSynced_ = false;
};

// Puts FILES back as saved (newest range first, then each file cut to its
// saved size) and syncs them. LOCK takes each file's exclusive lock first (in
// path order), for a rollback on behalf of a dead process.
void RestoreFiles(const std::vector<SavedFile>& files, bool lock);

// Rolls back the journal of DATA_DIR when its owner is gone; true when one
// was found and handled. Returns at once when there is none or its owner
// still holds it.
bool RecoverJournal(const std::filesystem::path& dataDir);

// The files a journal's complete segments saved, in the order saved (what
// RecoverJournal would put back); exposed for tests of torn journals.
std::vector<SavedFile> ParseJournal(const std::string& bytes, const std::filesystem::path& dataDir);

}  // namespace velmora::store
