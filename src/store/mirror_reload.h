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
// bytes of record n in the file as the mirror holds it, or kUnknownPrint, for
// every record of the file. Every path that changes the file or the mirror either keeps that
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

// A fingerprint no record has: a record noted with it is read again at the
// next catch-up.
inline constexpr std::uint64_t kUnknownPrint = 0;

// Fingerprint of one record's bytes (deletion flag included), never
// kUnknownPrint. A change confined to one aligned 8-byte word of the record
// changes it unless it lands on the one pair merged to avoid kUnknownPrint;
// other changes go unseen with a chance of about 2^-64.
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

// Notes that record NUMBER of the file now holds BYTES; empty BYTES (or
// BYTES that are not the whole record as written) leave it unknown.
void NoteRecord(FileImage& image, const dbf::Layout& layout, std::int64_t number,
                std::string_view bytes, bool exact);

// Our own write put the records of PLAN into the file, which now holds
// LAYOUT.recordCount records. Each entry has the record's number, whether it
// was written whole (live) and then its bytes, else only its deletion flag.
template <class Plan>
void NoteWritten(FileImage& image, const dbf::Layout& layout, const Plan& plan) {
    if (!image.valid) return;
    image.prints.resize(layout.recordCount, kUnknownPrint);
    // Fields we do not interpret keep the file's old bytes, which the plan
    // does not hold.
    bool exact = true;
    for (const auto& f : layout.fields) exact = exact && !f.opaque();
    for (const auto& p : plan)
        NoteRecord(image, layout, p.number, p.live ? std::string_view(p.bytes) : std::string_view(),
                   exact);
}

// The byte RANGES (offset, old bytes) of the file FD were put back after a
// failed write, header and record count included. RESTORED is false when
// putting them back failed: the file is then unknown and IMAGE is cleared.
void NoteRestored(FileImage& image, int fd, const std::filesystem::path& path,
                  const dbf::Layout& layout,
                  const std::vector<std::pair<std::uint64_t, std::string>>& ranges, bool restored);

}  // namespace velmora::store::mirror
