/*
 * Backs up the data folder by collecting its plain files and passing them to WriteArchive.
 * Restores by unpacking an archive into a new staging folder beside the data folder before any
 * rename touches the data. The current data folder is then moved aside under a name built from
 * NOW, and the staging folder is renamed into its place; if that second rename fails, the first is
 * undone. The other functions copy or empty a folder's plain files, or carry the backup offered
 * when the program ends, which probes the backup folder and picks the day's first free archive
 * name.
 */
#include "backup/backup.h"

#include <unistd.h>

#include <fstream>

#include "admin/permissions.h"
#include "backup/archive.h"
#include "core/files.h"

namespace velmora {

namespace fs = std::filesystem;

// A target file that exists is removed first, and a failed removal stops with false; files copied
// before that stay copied.
bool CopyDirectoryFiles(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    if (!fs::is_directory(source, ec) || !fs::is_directory(target, ec)) return false;
    for (const auto& e : fs::directory_iterator(source)) {
        if (!e.is_regular_file(ec)) continue;
        const fs::path to = target / e.path().filename();
        if (fs::exists(to, ec) && !fs::remove(to, ec)) return false;
        // Called without an error code, copy_file throws on failure instead of returning.
        fs::copy_file(e.path(), to, fs::copy_options::overwrite_existing);
    }
    return true;
}

void EmptyDirectory(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    // Subfolders are left alone. remove without an error code throws at the first file it cannot
    // delete.
    for (const auto& e : fs::directory_iterator(dir))
        if (!e.is_directory(ec)) fs::remove(e.path());
}

bool ConfirmReplaceArchive(const fs::path& archive, Messages& messages) {
    std::error_code ec;
    if (!fs::exists(archive, ec)) return true;
    return messages.Show("Atentionare", "Vreti sa inlocuiti salvarea " + archive.string() + "?",
                         kButtonsDaNu, MessageKind::Atentie) == Answer::Da;
}

int WriteBackup(const fs::path& dataDir, const fs::path& archive, Messages& messages,
                Progress& progress) {
    // An archive written into the data folder itself is not part of it.
    std::vector<fs::path> files = ArchivedFiles(dataDir);
    // Compares canonical paths, so an archive inside the data folder is left out however its path
    // is spelled. weakly_canonical also works while the archive does not exist yet.
    const fs::path target = fs::weakly_canonical(archive);
    std::erase_if(files, [&](const fs::path& f) { return fs::weakly_canonical(f) == target; });
    int written = 0;
    {
        // The progress display lasts only for the writing. If WriteArchive throws, the exception
        // leaves here and the notice is never shown.
        ProgressShown shown(progress, kBackupProgressCaption, static_cast<int>(files.size()));
        written = WriteArchive(files, archive, progress);
    }
    ShowNotice(messages, {"Informatie", kBackupDoneText, MessageKind::Informatie});
    return written;
}

bool ConfirmRestore(Messages& messages) {
    return messages.Show("Restaurare date",
                         "\x01"
                         "ATENTIE!"
                         "\x02\rPrin restaurare se pierd datele existente! "
                         "Continuam?",
                         kButtonsDaNu, MessageKind::Atentie) == Answer::Da;
}

namespace {

// A new folder beside DIR whose name starts with DIR's name and STEM.
fs::path FreeSibling(const fs::path& dir, const std::string& stem) {
    const fs::path parent = dir.parent_path();
    const std::string base = dir.filename().string() + stem;
    std::error_code ec;
    // Tries the plain name, then _1, _2 and so on: for /d/Date and stem _x the result is
    // /d/Date_x, or /d/Date_x_1 when that already exists.
    for (int n = 0;; ++n) {
        fs::path p = parent / (n == 0 ? base : base + "_" + std::to_string(n));
        if (!fs::exists(p, ec)) return p;
    }
}

}  // namespace

RestoreOutcome RestoreBackup(const CurrentUser& user, const fs::path& archive,
                             const fs::path& dataDir, Progress& progress, const std::string& now) {
    // The role check comes first, so another role throws before the archive is even looked at.
    Require(user, Action::RestoreBackup);
    RestoreOutcome outcome;
    std::error_code ec;
    if (!fs::is_regular_file(archive, ec)) {
        outcome.refusal =
            Notice{"Eroare", "Salvarea " + archive.string() + " nu exista !", MessageKind::Eroare};
        return outcome;
    }
    // The pid keeps the staging name apart from other processes. Placing it beside the data folder
    // keeps the later rename in the same parent folder.
    const fs::path staging = FreeSibling(dataDir, ".restaurare-" + std::to_string(::getpid()));
    fs::create_directories(staging);
    try {
        // Any failure while unpacking, damage or I/O, becomes a refusal after the staging folder
        // is deleted. The data folder has not been touched at this point.
        UnpackArchive(archive, staging, EntryPrefix::Data, progress, kRestoreProgressCaption);
    } catch (const std::exception& e) {
        DeleteTree(staging);
        outcome.refusal = Notice{"Eroare", e.what(), MessageKind::Eroare};
        return outcome;
    }
    const fs::path previous = FreeSibling(dataDir, "_" + now);
    // A missing data folder is not an error: the staging folder simply takes its place, and
    // previousData stays empty.
    if (fs::exists(dataDir, ec)) {
        fs::rename(dataDir, previous, ec);
        if (ec) {
            DeleteTree(staging);
            outcome.refusal =
                Notice{"Eroare",
                       "Directorul " + dataDir.string() + " nu poate fi inlocuit: " + ec.message(),
                       MessageKind::Eroare};
            return outcome;
        }
        outcome.previousData = previous;
    }
    fs::rename(staging, dataDir, ec);
    if (ec) {
        std::error_code back;
        // Puts the old data back only if it was moved. Errors from that rename go into BACK and
        // are not reported.
        if (!outcome.previousData.empty()) fs::rename(previous, dataDir, back);
        DeleteTree(staging);
        outcome.previousData.clear();
        outcome.refusal = Notice{
            "Eroare", "Directorul " + dataDir.string() + " nu poate fi inlocuit: " + ec.message(),
            MessageKind::Eroare};
    }
    return outcome;
}

std::string RestoreDoneText(const fs::path& previousData) {
    std::string text = kRestoreDoneText;
    if (!previousData.empty())
        text += "\rDatele anterioare sunt pastrate in " + previousData.string();
    return text;
}

// Probes by creating and then deleting Test.txt. An existing file of that name is overwritten and
// removed.
bool BackupFolderWritable(const fs::path& dir) {
    const fs::path test = dir / "Test.txt";
    {
        std::ofstream out(test);
        if (!out) return false;
    }
    std::error_code ec;
    return fs::remove(test, ec) && !ec;
}

// Counts up from 0 until a name is free, so the day's archives are numbered _0, _1 and so on in
// the order they are written.
fs::path AutomaticBackupName(const fs::path& dir, const CalendarDate& today) {
    const std::string day = FormatDisplayDate(today);
    std::error_code ec;
    for (int n = 0;; ++n) {
        fs::path p = dir / (day + "_" + std::to_string(n) + kArchiveExtension);
        if (!fs::exists(p, ec)) return p;
    }
}

std::optional<fs::path> AutomaticBackupOnExit(bool serverMode, const std::string& backupDir,
                                              const fs::path& localDataDir,
                                              const CalendarDate& today, Messages& messages,
                                              Progress& progress) {
    // There is no question at all in server mode, without a backup folder, or when that folder
    // cannot be written.
    if (serverMode || backupDir.empty() || !BackupFolderWritable(backupDir)) return std::nullopt;
    if (messages.Show("Salvare Automata", "Doriti sa facem o copie la datele de azi?", kButtonsDaNu,
                      MessageKind::Confirmare) != Answer::Da)
        return std::nullopt;
    const fs::path archive = AutomaticBackupName(backupDir, today);
    // Exceptions from writing reach the caller. The archive path is returned only after a
    // completed write.
    WriteBackup(localDataDir, archive, messages, progress);
    return archive;
}

}  // namespace velmora
