// The steps of the take-over that write households and page rows, shared by
// both register generations. Private to the register import.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "backup/archive.h"
#include "core/interaction.h"
#include "register/pages.h"
#include "store/store.h"

namespace velmora {

// Unpacks BACKUP into the folder WORK; a failure is told as "Preluare esuata
// !" with its reason, titled FAILURE_TITLE, and gives false.
bool UnpackRegister(const std::filesystem::path& backup, const std::filesystem::path& work,
                    EntryPrefix prefix, const char* caption, const char* failureTitle,
                    Messages& messages, Progress& progress);

// "Exista in baza RA <rows> de ROL-uri dublate!!..." naming the first pair of
// ROWS (ROL, LOCALIT, NR), or "" when there is none or its locality is blank.
std::string DuplicateRolText(const store::ResultSet& rows);

// The address of a register position: "str. " + street + " " when the
// street is not blank, then "nr." + number when the number is not blank,
// trimmed.
std::string RegisterAddress(const std::string& street, const std::string& number);

// A register position as a household's identity.
struct RegisterPosition {
    std::int64_t key = 0;  // IDID (2010) or CODID (2009)
    std::string locality;
    std::string rol;
    std::string name;
    std::string code;
    std::string address;
    int volumeType = 1;   // TIPRA
    std::string remarks;  // OBS of a new household (2009)
};

class RegisterImport {
  public:
    RegisterImport(store::Store& store, PageDefaults defaults, Progress& progress);

    // Households found by locality and ROL (exact) or added; each position is
    // linked to its household in the working table LegRA (KEY, IDGOS,
    // LOCALIT).
    void Households(const std::vector<RegisterPosition>& positions, const char* keyColumn);

    // The 2010-2014 steps.
    void Households2010();
    void LandOutside2010();
    void LandInside2010(bool buildingsTaken);
    void Buildings2010();
    void Animals2010();

    // Appends to each of TABLES a row of zeros and blanks for every
    // household that has none.
    void CompletePages(const std::vector<std::string>& tables);
    // Drops the working tables, rewrites Sate.lst; returns the localities.
    std::vector<std::string> Finish();

    // Zone letter and rank of a locality (the defaults when it has none).
    std::pair<std::string, std::string> ZoneOf(const std::string& locality) const;
    // Index 0..4 of a zone letter A..E (the default zone's for another text).
    int ZoneIndex(const std::string& zone) const;

    // The household's row of TABLE, appended blank when missing.
    void EnsureRow(const std::string& table, std::int64_t idgos);
    // UPDATE TABLE SET COLUMNS = VALUES WHERE IDGOS = ID.
    void Update(const std::string& table, std::int64_t idgos,
                const std::vector<std::pair<std::string, store::Value>>& values);

    store::Store& store() { return store_; }
    Progress& progress() { return progress_; }
    const PageDefaults& defaults() const { return defaults_; }

  private:
    store::Store& store_;
    PageDefaults defaults_;
    Progress& progress_;
    std::unordered_map<std::string, std::pair<std::string, std::string>> zones_;
    std::map<std::string, std::unordered_set<std::int64_t>> rows_;  // by table
    std::map<std::string, std::string> blankRowSql_;                // by table
    std::string linkKey_ = "IDID";
};

// A whole number as the register holds it (text, integer or real), truncated.
std::int64_t WholeValue(const store::Value& v);
// Four decimals, the precision of the page areas.
double FourDecimals(double v);

}  // namespace velmora
