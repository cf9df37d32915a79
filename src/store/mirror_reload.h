// Internal to the table store: filling a mirror table from record bytes and
// bringing it up to a file that another process changed in place.
//
// The mirror keeps, beside each loaded table, a FileImage: the header bytes
// that fix the record layout and a 64-bit fingerprint of every record as the
// mirror last saw it. When the stamp of the file moves, the records are read
// once, fingerprinted and compared; only the records whose fingerprint moved,
// the appended ones and the removed tail reach SQLite. A file whose layout
// bytes changed (a field added, another header) is loaded whole again.
//
// Invariant: while image.valid, image.prints[n-1] is the fingerprint of the
// bytes of record n in the file as the mirror holds it, for every record of
// the file. Every path that changes the file or the mirror either keeps that
// true (NoteWritten, NoteRestored, a completed catch-up) or clears valid, and
// a table without a valid image is only ever reloaded whole.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/dbf_format.h"
#include "store/sqlite_handle.h"

namespace velmora::store::mirror {

// Fingerprint of one record's bytes (deletion flag included). A change
// confined to one aligned 8-byte word of the record always changes it; other
// changes go unseen with a chance of 2^-64.
std::uint64_t RecordPrint(const char* record, std::size_t length);

// The bytes of a table header that fix how records are read: version,
// header and record lengths, language driver and the field descriptors.
// HEADER holds the whole header (headerLength bytes); shorter input gives a
// shape no real header has.
std::string ShapeOf(std::string_view header);

struct FileImage {
    bool valid = false;
    std::string shape;
    std::vector<std::uint64_t> prints;  // index = record number - 1
};

// Prepares an internal statement (the store's authorizer lets it through).
using PrepareFn = std::function<StatementPtr(const std::string&)>;

// Writes records into the mirror table QUALIFIED, decoding their fields the
// way dbf::DecodeField does.
class RowWriter {
  public:
    // REPLACE: an existing row of the same number is replaced.
    RowWriter(sqlite3* db, const std::string& qualified, const dbf::Layout& layout,
              const PrepareFn& prepare, bool replace);
    // Inserts record NUMBER from its bytes (flag byte first).
    void put(std::int64_t number, const char* record);
    // Removes row NUMBER when present.
    void remove(std::int64_t number);
    // Removes every row past COUNT.
    void removeAfter(std::int64_t count);

  private:
    void bindField(std::size_t i, const char* record);
    void step(sqlite3_stmt* s);

    sqlite3* db_;
    std::string table_;
    const dbf::Layout& layout_;
    const PrepareFn& prepare_;
    StatementPtr put_;
    StatementPtr remove_;
    std::vector<std::string> scratch_;  // per field: decoded text bound without a copy
};

// Fills the (empty) mirror table of WRITER with the live records of the file
// FD, whose header is HEADER, and makes IMAGE describe them. The caller holds
// a lock on FD.
void LoadWhole(RowWriter& writer, const dbf::Layout& layout, std::string_view header, int fd,
               const std::filesystem::path& path, FileImage& image);

// The records of a file that differ from an image.
struct Changes {
    std::vector<std::int64_t> numbers;  // ascending
    std::string bytes;                  // their records, one after another
    std::vector<std::uint64_t> prints;  // the new image's fingerprints
};

// Reads the records of the file FD (laid out as LAYOUT, which has IMAGE's
// shape) in large blocks and returns those that differ from IMAGE or lie past
// its end. The caller holds a lock on FD.
Changes FindChanges(int fd, const std::filesystem::path& path, const dbf::Layout& layout,
                    const FileImage& image);

// Applies CHANGES to the mirror through WRITER for a file now holding COUNT
// records, and moves IMAGE to them.
void ApplyChanges(RowWriter& writer, const dbf::Layout& layout, Changes& changes,
                  std::uint32_t count, FileImage& image);

// Our own write put records NUMBERS (ascending) and every record past
// OLD_COUNT into the file FD, which now holds LAYOUT.recordCount records.
void NoteWritten(FileImage& image, int fd, const std::filesystem::path& path,
                 const dbf::Layout& layout, const std::vector<std::int64_t>& numbers,
                 std::int64_t oldCount);

// The byte RANGES (offset, old bytes) of the file FD were put back after a
// failed write, header and record count included. RESTORED is false when
// putting them back failed: the file is then unknown and IMAGE is cleared.
void NoteRestored(FileImage& image, int fd, const std::filesystem::path& path,
                  const dbf::Layout& layout,
                  const std::vector<std::pair<std::uint64_t, std::string>>& ranges, bool restored);

}  // namespace velmora::store::mirror
