/*
 * Imports a 2010 agricultural register backup into the open store. ImportRA2010 drives the whole
 * path: it checks the user's right and the backup's extension, then unpacks the backup into a
 * private temporary folder. That folder is attached to the store, pruned by PrepareRAData and
 * counted. The user then picks what to take, rows are checked for a repeated ROL, and
 * RegisterImport copies the rows in one store unit. PrivateWorkFolder and AttachedRegister undo
 * their setup in their destructors, so every early return detaches the register and deletes the
 * folder.
 */
#include "register/agricultural_import.h"

#include <stdlib.h>

#include "admin/permissions.h"
#include "backup/archive.h"
#include "core/files.h"
#include "register/agricultural_import_rows.h"

namespace velmora {

namespace fs = std::filesystem;
using store::ResultSet;

// --- checks and folders --------------------------------------------------------------

std::optional<Refusal> CheckImportChoices(const ImportChoices& choices) {
    // The refusal points at kChoiceLandField when none of the three boxes is ticked.
    if (!choices.land && !choices.buildings && !choices.animals)
        return Refusal{kChoiceLandField, "Nu ati selectat nimic!"};
    return std::nullopt;
}

namespace {

// A file is accepted only when it exists as a regular file and its extension matches exactly, dot
// and case included, so "x.RG1" is refused for ".rg1". The error_code form turns a failed status
// check into a refusal instead of an exception.
std::optional<Notice> CheckBackupFile(const fs::path& file, const std::string& extension,
                                      const std::string& what) {
    std::error_code ec;
    if (fs::is_regular_file(file, ec) && file.extension().string() == extension)
        return std::nullopt;
    return Notice{kImportTitle,
                  "Fisierul " + file.filename().string() + " nu este salvare a " + what + "!",
                  MessageKind::Eroare};
}

}  // namespace

std::optional<Notice> CheckRegister2010File(const fs::path& file) {
    return CheckBackupFile(file, ".rg1", "Registrului Agricol 2010");
}

std::optional<Notice> CheckRegister2009File(const fs::path& file) {
    return CheckBackupFile(file, ".ra", "Registrului Agricol");
}

PrivateWorkFolder::PrivateWorkFolder(const fs::path& tempDir, const std::string& stem) {
    fs::create_directories(tempDir);
    std::string pattern = (tempDir / (stem + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place with a unique suffix and creates the folder, so path_
    // reads the created name back from pattern.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("Directorul de lucru nu poate fi creat in " + tempDir.string() +
                                 ".");
    path_ = pattern;
}

PrivateWorkFolder::~PrivateWorkFolder() {
    DeleteTree(path_);
}

// Declared after the work folder in ImportRA2010, so it is destroyed first: the register is
// detached before its folder is deleted.
AttachedRegister::AttachedRegister(store::Store& store, const fs::path& dir) : store_(store) {
    store_.attach(kRegisterAlias, dir);
}

AttachedRegister::~AttachedRegister() {
    store_.detach(kRegisterAlias);
}

bool UnpackRegister(const fs::path& backup, const fs::path& work, EntryPrefix prefix,
                    const char* caption, const char* failureTitle, Messages& messages,
                    Progress& progress) {
    // Only std::exception is caught. The cause is shown after kImportFailedText, and false tells
    // the caller to stop without throwing.
    try {
        UnpackArchive(backup, work, prefix, progress, caption);
        return true;
    } catch (const std::exception& e) {
        ShowNotice(messages, {failureTitle, std::string(kImportFailedText) + "\r" + e.what(),
                              MessageKind::Eroare});
        return false;
    }
}

// --- the 2010 register ----------------------------------------------------------------

void PrepareRAData(store::Store& store, Progress& progress) {
    ProgressShown shown(progress, "Pregatire baza...", 0);
    // Removes cancelled households and those without a usable ROL. ROL < '1' compares text, so
    // "05" is removed and "10" is kept.
    store.exec(
        "DELETE FROM ra.Identificare WHERE ANULAT = 'DA' OR ROL IS NULL OR ROL = '' OR ROL < '1'");
    // Keeps only the register year's rows. IS NULL is needed because NULL <> ? is never true, so
    // those rows would otherwise stay.
    for (const char* table : {"Cap2a", "Cap7", "Cap11"})
        store.exec(std::string("DELETE FROM ra.") + table + " WHERE ANUL IS NULL OR ANUL <> ?",
                   {std::int64_t{kRegisterYear}});
    // The existence check skips tables the backup lacks, so a smaller backup still prepares.
    for (const char* table :
         {"Cap1",  "Cap2B", "Cap2BTitulari", "Cap2BPoze", "Cap2C", "Cap3",  "Cap4A",
          "Cap4B", "Cap4C", "Cap5A",         "Cap5B",     "Cap5C", "Cap5D", "Cap6",
          "Cap8",  "Cap9",  "Cap10A",        "Cap10B",    "Cap12", "Cap13", "Log"})
        if (store.tableExists(table, kRegisterAlias)) store.deleteTable(table, kRegisterAlias);
}

std::int64_t CountRAHouseholds(store::Store& store) {
    return store::ToInt(store.scalar("SELECT Count(*) FROM ra.Identificare"));
}

std::string CheckDuplicateRol(store::Store& store) {
    // Households are joined to volumes by IDVOL. A ROL repeated within one locality is reported,
    // while the same ROL in two localities is not. The caller treats an empty text as no
    // duplicates.
    const ResultSet rs = store.query(
        "SELECT I.ROL, V.LOCALIT, Count(*) AS NR FROM ra.Identificare I, ra.Volume V "
        "WHERE I.IDVOL = V.IDVOL GROUP BY V.LOCALIT, I.ROL HAVING Count(*) > 1 "
        "ORDER BY V.LOCALIT, I.ROL");
    return DuplicateRolText(rs);
}

std::vector<std::string> ImportRAHouseholds(store::Store& store, const ImportChoices& choices,
                                            Progress& progress) {
    RegisterImport import(store, LoadPageDefaults(store), progress);
    // All chosen steps run in one store.unit: households first, then land outside and inside
    // (inside is told whether buildings were chosen), buildings and animals. The pages are
    // completed whatever was chosen.
    store.unit([&] {
        import.Households2010();
        if (choices.land) {
            import.LandOutside2010();
            import.LandInside2010(choices.buildings);
        }
        if (choices.buildings) import.Buildings2010();
        if (choices.animals) import.Animals2010();
        import.CompletePages({"Pag5", "Pag1", "Pag2", "Pag4", "Pag6", "Pag7", "Pag8"});
    });
    return import.Finish();
}

std::optional<std::vector<std::string>> ImportRA2010(store::Store& store, const CurrentUser& user,
                                                     const ProcessPaths& paths,
                                                     const fs::path& backup,
                                                     const ChoiceDialog& choose, Messages& messages,
                                                     Progress& progress) {
    // The right is checked before the backup file is even looked at.
    Require(user, Action::ImportRegister);
    if (auto refusal = CheckRegister2010File(backup)) {
        ShowNotice(messages, *refusal);
        return std::nullopt;
    }
    PrivateWorkFolder work(paths.tempDir(), "RA");
    if (!UnpackRegister(backup, work.path(), EntryPrefix::None, "Despachetare baza de date...",
                        "Preluare date RA 2010", messages, progress))
        return std::nullopt;
    AttachedRegister attached(store, work.path());
    PrepareRAData(store, progress);
    const std::int64_t count = CountRAHouseholds(store);
    // A register left empty by the pruning is reported, and nothing is asked or imported.
    if (count == 0) {
        ShowNotice(messages, {kImportTitle, kEmptyRegisterText, MessageKind::Eroare});
        return std::nullopt;
    }
    // No choices means the user cancelled, so no notice is shown.
    const std::optional<ImportChoices> choices = choose(count);
    if (!choices) return std::nullopt;
    // Duplicates are checked only after the choice, and they stop the import before any row is
    // written.
    if (const std::string duplicates = CheckDuplicateRol(store); !duplicates.empty()) {
        ShowNotice(messages, {kDuplicateTitle, duplicates, MessageKind::Eroare});
        return std::nullopt;
    }
    std::vector<std::string> localities = ImportRAHouseholds(store, *choices, progress);
    ShowNotice(messages, {kImportTitle, kImportDoneText, MessageKind::Informatie});
    return localities;
}

}  // namespace velmora
