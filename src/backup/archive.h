// The archive of a folder of files (".v11", and the agricultural register's
// backups in the same layout), all integers 32-bit signed little-endian:
//
//   count N
//   N times: name length L, name (L bytes, cp1250, no terminator),
//            size (uncompressed bytes), one complete zlib stream of the file
//
// The compressed length is not stored: an entry ends where its zlib stream
// ends, and the next entry's name length follows at once.
//
// Invariants:
//  - An archive is written beside its final name and renamed over it when
//    complete and synced, so an interrupted write never replaces a good one.
//  - Unpacking checks every entry before anything is trusted: the name is the
//    expected prefix plus a plain file name (no separator, no ".."), the
//    stream inflates to exactly the announced size and ends where it says,
//    the count matches the entries and nothing follows the last one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/interaction.h"

namespace velmora {

// An archive that cannot be read as the layout says; the message tells what
// is wrong and where.
class ArchiveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The prefix of every entry name in the program's own backups.
inline constexpr std::string_view kDataEntryPrefix = "Data\\";

// What an entry name must start with: "Data\" (the program's backups and the
// 2009 register's) or nothing (the 2010-2014 register's plain file names).
enum class EntryPrefix { Data, None };

// The non-empty plain files directly in DIR, by name.
std::vector<std::filesystem::path> ArchivedFiles(const std::filesystem::path& dir);

// Writes the archive of FILES to ARCHIVE, each entry named PREFIX + its file
// name, with one progress step per file. Returns the number of entries.
// Throws std::runtime_error (with the system's reason) when a file cannot be
// read or the archive cannot be written; ARCHIVE is then as it was.
int WriteArchive(const std::vector<std::filesystem::path>& files,
                 const std::filesystem::path& archive, Progress& progress,
                 EntryPrefix prefix = EntryPrefix::Data);

// The plain file name an entry name stands for under PREFIX; empty when the
// name is not of that form.
std::string EntryFileName(std::string_view entryName, EntryPrefix prefix);

// Unpacks ARCHIVE into the existing folder TARGET: one file per entry (a
// later entry of the same name overwrites an earlier one), the progress
// started with the entry count as its maximum. Returns the file names in
// archive order. Throws ArchiveError when any entry fails the checks, and
// std::runtime_error when a file cannot be read or written; what was
// written into TARGET stays for the caller to remove.
std::vector<std::string> UnpackArchive(const std::filesystem::path& archive,
                                       const std::filesystem::path& target, EntryPrefix prefix,
                                       Progress& progress, const std::string& caption);

}  // namespace velmora
