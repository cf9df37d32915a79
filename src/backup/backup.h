// Saving the local data folder into one archive and restoring it, the copy of
// a folder's files and the automatic backup when the program ends.
//
// Invariants:
//  - A restore never leaves the data folder half-written: the archive is
//    unpacked and checked whole in a new folder beside the data folder, and
//    only then swapped in; the previous data stays as a dated folder beside
//    it. Any failure leaves the data folder exactly as it was.
//  - Only the administrator restores, whatever the screen offered.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "admin/users.h"
#include "core/dates.h"
#include "core/interaction.h"
#include "core/refusal.h"

namespace velmora {

inline constexpr const char* kArchiveFilter = "Arhiva Velmora 2011|*.v11";
inline constexpr const char* kArchiveExtension = ".v11";
inline constexpr const char* kBackupProgressCaption = "Salvez datele actuale...";
inline constexpr const char* kRestoreProgressCaption = "Restaurez baza de date...";
inline constexpr const char* kBackupDoneText = "Salvare incheiata cu succes !";
inline constexpr const char* kRestoreDoneText =
    "Restaurare incheiata cu succes !\r\nVa rog sa porniti programul din nou !";

// Copies every file (not subfolders) of SOURCE into TARGET, overwriting.
// False when either folder does not exist, or when an existing target file
// cannot be replaced (the copy stops there); true otherwise.
bool CopyDirectoryFiles(const std::filesystem::path& source, const std::filesystem::path& target);

// Deletes every file (not subfolders) of DIR.
void EmptyDirectory(const std::filesystem::path& dir);

// --- backup -------------------------------------------------------------------

// "Vreti sa inlocuiti salvarea <file>?" titled "Atentionare" when ARCHIVE
// exists; true when the backup may go on (no archive, or DA).
bool ConfirmReplaceArchive(const std::filesystem::path& archive, Messages& messages);

// Writes the archive of DATA_DIR's files with the progress "Salvez datele
// actuale..." and tells "Salvare incheiata cu succes !". Failures throw with
// the system's reason; ARCHIVE then stays as it was.
int WriteBackup(const std::filesystem::path& dataDir, const std::filesystem::path& archive,
                Messages& messages, Progress& progress);

// --- restore ------------------------------------------------------------------

// The question that starts a restore ("ATENTIE!" in bold); true on DA.
bool ConfirmRestore(Messages& messages);

struct RestoreOutcome {
    std::optional<Notice> refusal;       // nothing was changed
    std::filesystem::path previousData;  // where the data folder's old files are
};

// Restores ARCHIVE into DATA_DIR for USER (the administrator only): unpacks
// it whole into a new folder beside DATA_DIR and checks every entry, then
// renames DATA_DIR to a folder named after NOW and puts the new one in its
// place. A missing archive is refused with "Salvarea <file> nu exista !";
// a damaged one with its reason; a refusal leaves DATA_DIR untouched.
// Throws AccessDenied for another role.
RestoreOutcome RestoreBackup(const CurrentUser& user, const std::filesystem::path& archive,
                             const std::filesystem::path& dataDir, Progress& progress,
                             const std::string& now);

// The message that ends a successful restore, naming the previous data.
std::string RestoreDoneText(const std::filesystem::path& previousData);

// --- the automatic backup when the program ends ------------------------------------

// True when DIR can take a file now: "Test.txt" is created and deleted there.
bool BackupFolderWritable(const std::filesystem::path& dir);

// DIR / (TODAY "dd.MM.yyyy" + "_" + n + ".v11") with n the smallest number
// from 0 whose archive does not exist yet.
std::filesystem::path AutomaticBackupName(const std::filesystem::path& dir,
                                          const CalendarDate& today);

// What the program does when it ends: in local mode with a backup folder set
// (BACKUP_DIR, the registry's CALESALVARI) that can be written, asks "Doriti
// sa facem o copie la datele de azi?" and on DA writes today's archive there.
// Returns the archive written, if any.
std::optional<std::filesystem::path> AutomaticBackupOnExit(
    bool serverMode, const std::string& backupDir, const std::filesystem::path& localDataDir,
    const CalendarDate& today, Messages& messages, Progress& progress);

}  // namespace velmora
