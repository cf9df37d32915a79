// The take-over from the agricultural register: a backup of the register's
// database (an archive in the backup layout) is unpacked into a private
// temporary folder, cleaned, checked for duplicate roll numbers and read into
// the households and their declaration pages.
//
// Invariants:
//  - The register's tables are read under the schema alias "ra" of the same
//    store connection, never by a path written into SQL; every value is bound.
//  - The unpacked folder is private to this process and removed however the
//    take-over ends; entry names are checked as for the restore.
//  - Nothing is written to the data folder before the checks pass; the import
//    itself is one unit of the store, so it is whole or absent.
//  - A household is found again by its locality and roll number (exact), so
//    repeating a take-over of the same backup changes nothing more.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "admin/users.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "core/refusal.h"
#include "register/pages.h"
#include "store/store.h"

namespace velmora {

// The alias the unpacked register is attached under.
inline constexpr const char* kRegisterAlias = "ra";
inline constexpr int kRegisterYear = 2011;

inline constexpr const char* kImportTitle = "Preluare date";
inline constexpr const char* kImportDoneText = "Preluarea s-a incheiat cu succes !";
inline constexpr const char* kImportFailedText = "Preluare esuata !";
inline constexpr const char* kDuplicateTitle = "Problema in baza RA";
inline constexpr const char* kEmptyRegisterText =
    "Baza de date specificata este goala\rsau nu are trecut numarul unic de ROL!";

// The three boxes of the dialog "Preluare Date RA 2010".
struct ImportChoices {
    bool land = true;       // "Preia terenurile"
    bool buildings = true;  // "Preia constructiile"
    bool animals = true;    // "Preia animalele"
    bool operator==(const ImportChoices&) const = default;
};

// "Nu ati selectat nimic!" at the first box when no box is checked.
inline constexpr const char* kChoiceLandField = "PreiaTerenurile";
std::optional<Refusal> CheckImportChoices(const ImportChoices& choices);

// "Fisierul <name> nu este salvare a Registrului Agricol 2010!" for a missing
// file or an extension other than exactly ".rg1".
std::optional<Notice> CheckRegister2010File(const std::filesystem::path& file);

// A private folder under the temporary folder, removed with its content when
// this object ends.
class PrivateWorkFolder {
  public:
    explicit PrivateWorkFolder(const std::filesystem::path& tempDir, const std::string& stem);
    ~PrivateWorkFolder();
    PrivateWorkFolder(const PrivateWorkFolder&) = delete;
    PrivateWorkFolder& operator=(const PrivateWorkFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The register at DIR attached as "ra" for the life of this object.
class AttachedRegister {
  public:
    AttachedRegister(store::Store& store, const std::filesystem::path& dir);
    ~AttachedRegister();
    AttachedRegister(const AttachedRegister&) = delete;
    AttachedRegister& operator=(const AttachedRegister&) = delete;

  private:
    store::Store& store_;
};

// --- the 2010-2014 register (attached as "ra") ---------------------------------------

// Cleans the register: cancelled positions and positions without ROL go,
// land, building and animal rows of other years go, the chapters the import
// does not read are deleted.
void PrepareRAData(store::Store& store, Progress& progress);
// The register's positions.
std::int64_t CountRAHouseholds(store::Store& store);
// The duplicate-ROL message, or "" when every locality's ROLs are unique.
std::string CheckDuplicateRol(store::Store& store);

// The import core: households, then (as CHOICES say) land, buildings and
// animals, the completion of missing page rows, and Sate.lst rewritten.
// Returns the locality list afterwards.
std::vector<std::string> ImportRAHouseholds(store::Store& store, const ImportChoices& choices,
                                            Progress& progress);

// The whole take-over of a ".rg1" backup for USER (the administrator only):
// CHOOSE shows the dialog with the position count and returns the boxes, or
// nothing when cancelled. Messages go through MESSAGES. Returns the locality
// list when households were imported.
using ChoiceDialog = std::function<std::optional<ImportChoices>(std::int64_t count)>;
std::optional<std::vector<std::string>> ImportRA2010(store::Store& store, const CurrentUser& user,
                                                     const ProcessPaths& paths,
                                                     const std::filesystem::path& backup,
                                                     const ChoiceDialog& choose, Messages& messages,
                                                     Progress& progress);

// --- the 2009 register ------------------------------------------------------------------

// "Fisierul <name> nu este salvare a Registrului Agricol!" for a missing file
// or an extension other than exactly ".ra".
std::optional<Notice> CheckRegister2009File(const std::filesystem::path& file);

// The whole take-over of a ".ra" backup for USER (the administrator only);
// CONFIRM is asked "<n> gospodarii asteapta sa fie preluate..." through
// MESSAGES. Returns the locality list when households were imported.
std::optional<std::vector<std::string>> ImportRA2009(store::Store& store, const CurrentUser& user,
                                                     const ProcessPaths& paths,
                                                     const std::filesystem::path& backup,
                                                     Messages& messages, Progress& progress);

}  // namespace velmora
