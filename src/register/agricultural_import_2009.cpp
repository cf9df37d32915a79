// The take-over from a 2009 agricultural register backup: its own tables
// (Identificare, CAP1, Cap2, CAP10, Cap7, Cap9) read under the alias "ra",
// each household's lines gathered and written when the household changes.
#include <array>
#include <unordered_map>

#include "admin/permissions.h"
#include "backup/archive.h"
#include "core/text.h"
#include "register/agricultural_import.h"
#include "register/agricultural_import_rows.h"

namespace velmora {

namespace fs = std::filesystem;
using store::ResultSet;
using store::Value;

namespace {

// Suffix letters of the four zone columns of Pag1 (L<n>A..L<n>D). Import2009::ZoneOf keeps its
// index below 4, so the index always falls inside this array.
constexpr std::array<char, 4> kZones = {'A', 'B', 'C', 'D'};

// The text is trimmed, so a padded locality or ROL compares equal to its stripped form in the
// later lookups.
std::string Text(const ResultSet& rs, std::size_t r, const char* column) {
    return Trim(store::ToText(rs.at(r, column)));
}

double Number(const ResultSet& rs, std::size_t r, const char* column) {
    return store::ToDouble(rs.at(r, column));
}

// Calls FLUSH(first, last) for each run of rows of RS with the same CODID.
template <class Flush>
void ForEachHousehold(const ResultSet& rs, Flush flush) {
    // RS must be ordered by CODID, because only adjacent equal keys form one run. R runs one past
    // the end so that the last run is flushed: with CODIDs 5, 5, 7 the calls are (0, 2) and (2,
    // 3), and an empty RS gives no call. Keys are compared after truncation to whole numbers.
    std::size_t first = 0;
    for (std::size_t r = 1; r <= rs.size(); ++r)
        if (r == rs.size() || WholeValue(rs.at(r, "CODID")) != WholeValue(rs.at(first, "CODID"))) {
            flush(first, r);
            first = r;
        }
}

// Reads the 2009 chapters into the pages. Households must run first, because every later query
// joins LegRA, which it fills. LandOutside must come before Buildings, and Buildings before
// LandInside, since yard_ is set, then reduced by the built area, then written to Pag4.
class Import2009 {
  public:
    Import2009(store::Store& store, Progress& progress)
        : import_(store, LoadPageDefaults(store), progress), store_(store), progress_(progress) {}

    void Households() {
        // Only the COD = 1 line of CAP1 is joined, so each CODID yields one position, and the
        // positions come sorted by CODID.
        const ResultSet rs = store_.query(
            "SELECT I.CODID, I.LOCALIT, I.STRADA, I.NR, I.ROL, C.NUMEP, C.CNP, I.TIPRA, "
            "C.MENTIUNI FROM ra.CAP1 C, ra.Identificare I WHERE I.CODID = C.CODID AND C.COD = 1 "
            "ORDER BY I.CODID");
        std::vector<RegisterPosition> positions;
        for (std::size_t r = 0; r < rs.size(); ++r) {
            RegisterPosition p;
            p.key = WholeValue(rs.at(r, "CODID"));
            p.locality = Text(rs, r, "LOCALIT");
            p.rol = Text(rs, r, "ROL");
            p.name = Text(rs, r, "NUMEP");
            p.code = Text(rs, r, "CNP");
            p.address = RegisterAddress(Text(rs, r, "STRADA"), Text(rs, r, "NR"));
            p.volumeType = static_cast<int>(WholeValue(rs.at(r, "TIPRA")));
            p.remarks = Text(rs, r, "MENTIUNI");
            positions.push_back(std::move(p));
        }
        // CODID becomes the key column of LegRA, which every later chapter query joins on.
        import_.Households(positions, "CODID");
    }

    void LandOutside() {
        const ResultSet rs = store_.query(
            "SELECT C.CODID, C.RAND, C.BHA, C.BARI, C.IHA, C.IARI, T.IDGOS, T.LOCALIT "
            "FROM ra.Cap2 C JOIN LegRA T ON C.CODID = T.CODID "
            "WHERE NOT (C.RAND IN (8, 12)) ORDER BY C.CODID, C.RAND");
        ProgressShown shown(progress_, "Import extravilan...", static_cast<int>(rs.size()));
        ForEachHousehold(rs, [&](std::size_t first, std::size_t last) {
            const std::int64_t idgos = WholeValue(rs.at(first, "IDGOS"));
            const int z = ZoneOf(Text(rs, first, "LOCALIT"));
            std::array<double, 12> line{};
            for (std::size_t r = first; r < last; ++r) {
                // Hectares plus ares/100 gives hectares: BHA 1 and BARI 50 is 1.5 ha; with IHA 0
                // and IARI 20, inside is 0.2 and outside is 1.3.
                double inside = Number(rs, r, "IHA") + Number(rs, r, "IARI") / 100.0;
                double outside = Number(rs, r, "BHA") + Number(rs, r, "BARI") / 100.0 - inside;
                const std::int64_t rand = WholeValue(rs.at(r, "RAND"));
                if (rand == 10) {
                    if (outside > 0) {
                        inside += outside;
                        outside = 0;
                    }
                    yard_[idgos] = inside * 10000.0;
                }
                switch (rand) {
                    case 1:
                        line[1] = outside;
                        break;
                    case 2:
                    case 3:
                        line[2] += outside;
                        break;
                    case 4:
                        line[4] += outside;
                        break;
                    case 5:
                        line[3] = outside;
                        line[4] -= outside;
                        break;
                    case 6:
                        line[6] += outside;
                        break;
                    case 7:
                        line[5] = outside;
                        line[6] -= outside;
                        break;
                    case 9:
                        line[7] = outside;
                        break;
                    case 11:
                        line[9] = outside;
                        break;
                    case 10:
                        line[8] = 0;
                        break;
                    default:
                        break;
                }
                progress_.Step();
            }
            // Every L<n><zone> column for n 1..11 is written. Only the household's zone gets the
            // value, rounded to four decimals; the other three get 0, so a repeated take-over
            // overwrites the earlier figures.
            std::vector<std::pair<std::string, Value>> values;
            for (int n = 1; n <= 11; ++n)
                for (int zone = 0; zone < 4; ++zone)
                    values.emplace_back("L" + std::to_string(n) + kZones[zone],
                                        zone == z ? FourDecimals(line[n]) : 0.0);
            // EnsureRow comes first, because Update only changes a row that already exists.
            import_.EnsureRow("Pag1", idgos);
            import_.Update("Pag1", idgos, values);
        });
    }

    void Buildings() {
        const ResultSet rs = store_.query(
            "SELECT C.CODID, C.RAND, C.DETALII, T.IDGOS, T.LOCALIT FROM ra.CAP10 C "
            "JOIN LegRA T ON C.CODID = T.CODID ORDER BY C.CODID, C.RAND");
        ProgressShown shown(progress_, "Transfer Cladiri..", static_cast<int>(rs.size()));
        ForEachHousehold(rs, [&](std::size_t first, std::size_t last) {
            const std::int64_t idgos = WholeValue(rs.at(first, "IDGOS"));
            // Unlike Pag1 and Pag4, Pag2 stores the zone and rank as text, taken from DefZone or
            // the defaults.
            const auto [zone, rank] = import_.ZoneOf(Text(rs, first, "LOCALIT"));
            struct Slot {
                double area = 0;
                std::int64_t cls = 0;
                std::int64_t year = 0;
            };
            // Index 0 is unused. Slots 1..4 are the four buildings, and slot 5 gathers the
            // annexes.
            std::array<Slot, 6> slot{};
            for (std::size_t r = first; r < last; ++r) {
                const std::int64_t rand = WholeValue(rs.at(r, "RAND"));
                const double detail = Number(rs, r, "DETALII");
                // Rows 1..12 come in threes per building. RAND 5 lands in slot (5-1)/3+1 = 2 and,
                // since 5 % 3 = 2, sets that slot's class, which is 1 when the detail is 3 or
                // more. Rows 13..15 and 17..19 add to the annex area; row 16 and any other row are
                // ignored.
                if (rand >= 1 && rand <= 12) {
                    Slot& s = slot[static_cast<std::size_t>((rand - 1) / 3 + 1)];
                    if (rand % 3 == 1) s.area = detail;
                    if (rand % 3 == 2) s.cls = detail >= 3 ? 1 : 0;
                    if (rand % 3 == 0) s.year = static_cast<std::int64_t>(detail);
                } else if ((rand >= 13 && rand <= 15) || (rand >= 17 && rand <= 19)) {
                    slot[5].area += detail;
                }
                progress_.Step();
            }
            std::vector<std::pair<std::string, Value>> values;
            // built totals the four buildings and the annexes; this total is taken off the
            // household's yard below.
            double built = 0;
            for (int k = 1; k <= 4; ++k) {
                const std::string n = std::to_string(k);
                const Slot& s = slot[static_cast<std::size_t>(k)];
                built += s.area;
                values.insert(values.end(), {{"C" + n + "S", s.area},
                                             {"C" + n + "A", s.year},
                                             {"C" + n + "C", s.cls},
                                             {"C" + n + "Z", zone},
                                             {"C" + n + "R", rank},
                                             {"V" + n, std::int64_t{0}},
                                             {"AM" + n, std::string("NU")},
                                             {"INV" + n, std::string("NU")},
                                             {"NR" + n, std::int64_t{k}}});
            }
            built += slot[5].area;
            // The annex year and class stay 0, because only the area of slot 5 is ever set. The
            // second annex and the value columns are blanked.
            values.insert(values.end(), {{"CAS", slot[5].area},
                                         {"CAA", slot[5].year},
                                         {"CAC", slot[5].cls},
                                         {"CAZ", zone},
                                         {"CAR", rank},
                                         {"CAS2", 0.0},
                                         {"CAA2", std::int64_t{0}},
                                         {"CAC2", std::int64_t{0}},
                                         {"CAZ2", std::string()},
                                         {"CAR2", std::string()},
                                         {"VA1", std::int64_t{0}},
                                         {"VA2", std::int64_t{0}}});
            import_.EnsureRow("Pag2", idgos);
            import_.Update("Pag2", idgos, values);
            // Only households that had a row 10 have a yard_ entry. Their yard shrinks by the
            // built area, but never below 0.
            if (auto it = yard_.find(idgos); it != yard_.end())
                it->second = std::max(0.0, it->second - built);
        });
    }

    void LandInside() {
        // Unlike LandOutside, every Cap2 row is read here, yet only rows 1..4, 6, 9, 10 and 11
        // fill a line, so AL8 stays 0.
        const ResultSet rs = store_.query(
            "SELECT C.CODID, C.RAND, C.IHA, C.IARI, T.IDGOS, T.LOCALIT FROM ra.Cap2 C "
            "JOIN LegRA T ON C.CODID = T.CODID ORDER BY C.CODID, C.RAND");
        ProgressShown shown(progress_, "Transfer teren intravilan..", static_cast<int>(rs.size()));
        ForEachHousehold(rs, [&](std::size_t first, std::size_t last) {
            const std::int64_t idgos = WholeValue(rs.at(first, "IDGOS"));
            const int z = ZoneOf(Text(rs, first, "LOCALIT"));
            std::array<double, 9> line{};  // AL1..AL8
            double yard = 0;
            for (std::size_t r = first; r < last; ++r) {
                const double inside = Number(rs, r, "IHA") + Number(rs, r, "IARI") / 100.0;
                switch (WholeValue(rs.at(r, "RAND"))) {
                    case 1:
                        line[1] = inside;
                        break;
                    case 2:
                        line[2] = inside;
                        break;
                    case 3:
                        line[3] = inside;
                        break;
                    case 4:
                        line[4] = inside;
                        break;
                    case 6:
                        line[5] = inside;
                        break;
                    case 9:
                        line[7] = inside;
                        break;
                    case 11:
                        line[6] = inside;
                        break;
                    case 10:
                        // Row 10 takes the yard left after Buildings, already in m², rather than
                        // the row's own hectares. Without row 10 or without a yard_ entry, the
                        // yard is 0.
                        yard = yard_.count(idgos) ? yard_[idgos] : 0;
                        break;
                    default:
                        break;
                }
                progress_.Step();
            }
            std::vector<std::pair<std::string, Value>> values;
            // Pag4 has five zone columns A..E, but ZoneOf yields only 0..3 here, so the E columns
            // are always written as 0.
            for (int zone = 0; zone < 5; ++zone)
                values.emplace_back(std::string("CC") + "ABCDE"[zone],
                                    zone == z ? FourDecimals(yard) : 0.0);
            for (int n = 1; n <= 8; ++n)
                for (int zone = 0; zone < 5; ++zone)
                    values.emplace_back("AL" + std::to_string(n) + "ABCDE"[zone],
                                        zone == z ? FourDecimals(line[n]) : 0.0);
            import_.EnsureRow("Pag4", idgos);
            import_.Update("Pag4", idgos, values);
        });
    }

    void Animals() {
        const ResultSet rs = store_.query(
            "SELECT T.CODID, T.IDGOS, C.RAND, C.NR FROM ra.Cap7 C JOIN LegRA T "
            "ON C.CODID = T.CODID ORDER BY T.CODID, C.RAND");
        ProgressShown shown(progress_, "Transfer animalele domestice..",
                            static_cast<int>(rs.size()));
        ForEachHousehold(rs, [&](std::size_t first, std::size_t last) {
            // Keeps one count per RAND: a repeated RAND keeps its last NR, and operator[] reads an
            // absent RAND as 0.
            std::unordered_map<std::int64_t, std::int64_t> n;
            for (std::size_t r = first; r < last; ++r) {
                n[WholeValue(rs.at(r, "RAND"))] = WholeValue(rs.at(r, "NR"));
                progress_.Step();
            }
            // LIN2 is computed before LIN1, and LIN4 before LIN3, because each first line is a
            // total less the second. With n1 10, n6 3, n8 2, n21 1 and n22 0, LIN2 is 6 and LIN1
            // is 10 + 1 - 6 = 5.
            const std::int64_t lin2 = n[6] + n[8] + n[21] - n[22];
            const std::int64_t lin1 = n[1] + n[21] - lin2;
            const std::int64_t lin4 = n[14] + n[15] - n[16];
            const std::int64_t lin3 = n[11] + n[15] - lin4;
            const std::int64_t idgos = WholeValue(rs.at(first, "IDGOS"));
            import_.EnsureRow("Pag6", idgos);
            import_.Update("Pag6", idgos,
                           {{"LIN1", lin1}, {"LIN2", lin2}, {"LIN3", lin3}, {"LIN4", lin4}});
        });
    }

    void SlowVehicles() {
        const ResultSet rs = store_.query(
            "SELECT T.CODID, T.IDGOS, C.NR FROM ra.Cap9 C JOIN LegRA T ON C.CODID = T.CODID "
            "WHERE C.RAND = 36 ORDER BY T.CODID");
        ProgressShown shown(progress_, "Transfer vehicule lente..", static_cast<int>(rs.size()));
        // Only row 36 of Cap9 is taken, and it is written to LIN6 of Pag7 one row at a time; if
        // one household has several such rows, the last one written stays.
        for (std::size_t r = 0; r < rs.size(); ++r) {
            const std::int64_t idgos = WholeValue(rs.at(r, "IDGOS"));
            import_.EnsureRow("Pag7", idgos);
            import_.Update("Pag7", idgos, {{"LIN6", WholeValue(rs.at(r, "NR"))}});
            progress_.Step();
        }
    }

    // Gives the caller the shared RegisterImport, so CompletePages and Finish can run after the
    // chapters.
    RegisterImport& rows() { return import_; }

  private:
    // Letters A..D give 0..3. Zone E, or any other value, falls back to the default zone's index
    // taken modulo 4, so a default of E maps to A (4 % 4 = 0). The result always fits the
    // four-zone Pag1 columns.
    int ZoneOf(const std::string& locality) const {
        const int z = import_.ZoneIndex(import_.ZoneOf(locality).first);
        return z < 4 ? z : import_.ZoneIndex(import_.defaults().zone) % 4;
    }

    RegisterImport import_;
    store::Store& store_;
    Progress& progress_;
    // The yard-and-building land of each household not covered by buildings,
    // in m² (FARACON).
    std::unordered_map<std::int64_t, double> yard_;
};

// Removes the rows of other years from TABLE of the register (when it has
// the table and its year).
void KeepYear(store::Store& store, const char* table) {
    // A table the backup lacks, or one without ANUL, is left whole. Otherwise, rows whose year is
    // null or is not kRegisterYear are removed from the attached copy, with the year bound as a
    // parameter.
    if (!store.tableExists(table, kRegisterAlias) || !store.hasField(table, "ANUL", kRegisterAlias))
        return;
    store.exec(std::string("DELETE FROM ra.") + table + " WHERE ANUL IS NULL OR ANUL <> ?",
               {std::int64_t{kRegisterYear}});
}

}  // namespace

std::optional<std::vector<std::string>> ImportRA2009(store::Store& store, const CurrentUser& user,
                                                     const ProcessPaths& paths,
                                                     const fs::path& backup, Messages& messages,
                                                     Progress& progress) {
    // The permission is checked before the file is looked at or unpacked.
    Require(user, Action::ImportRegister);
    if (auto refusal = CheckRegister2009File(backup)) {
        ShowNotice(messages, *refusal);
        return std::nullopt;
    }
    // Declared before the attached register, so it is destroyed after it. On every return path the
    // register is detached first, and only then is the folder removed with its content.
    PrivateWorkFolder work(paths.tempDir(), "RA2009");
    // A failed unpack ends the take-over, and the work folder is still removed by its destructor.
    if (!UnpackRegister(backup, work.path(), EntryPrefix::Data, "Verificare baza de date...",
                        "Preluare date RA", messages, progress))
        return std::nullopt;
    AttachedRegister attached(store, work.path());
    {
        ProgressShown shown(progress, "Prelucrare baza...", 0);
        // The cleaning deletes only from the unpacked copy under ra, so the data folder is
        // untouched until the unit below. Positions of other years, or with no ROL or a ROL below
        // 1, are removed.
        store.exec(
            "DELETE FROM ra.Identificare WHERE ANUL IS NULL OR ANUL <> ? OR ROL IS NULL "
            "OR ROL < 1",
            {std::int64_t{kRegisterYear}});
        for (const char* table : {"CAP1", "CAP2", "CAP7", "Tarlale", "OmTarla"})
            KeepYear(store, table);
    }
    // Counted after cleaning, so a backup that holds only other years or ROL-less positions gives
    // the empty-register error.
    const std::int64_t count = store::ToInt(store.scalar("SELECT Count(*) FROM ra.Identificare"));
    if (count == 0) {
        ShowNotice(messages, {kImportTitle, kEmptyRegisterText, MessageKind::Eroare});
        return std::nullopt;
    }
    // Any answer other than Da cancels the take-over with nothing written.
    if (messages.Show(kImportTitle,
                      std::to_string(count) +
                          " gospodarii asteapta sa fie preluate.\rPreluam datele din Registrul "
                          "Agricol?",
                      kButtonsDaNu, MessageKind::Confirmare) != Answer::Da)
        return std::nullopt;
    // The grouping is per locality and ROL, which is how Households finds a household again, so a
    // duplicate pair would merge two positions into one household.
    const std::string duplicates = DuplicateRolText(store.query(
        "SELECT ROL, LOCALIT, Count(*) AS NR FROM ra.Identificare GROUP BY LOCALIT, ROL "
        "HAVING Count(*) > 1 ORDER BY LOCALIT, ROL"));
    if (!duplicates.empty()) {
        ShowNotice(messages, {kDuplicateTitle, duplicates, MessageKind::Eroare});
        return std::nullopt;
    }
    // Constructed outside the unit, so the page defaults and DefZone are read before any write.
    Import2009 import(store, progress);
    // All six chapters and the page completion run in one store unit, so a failure leaves none of
    // them behind. Pages 5, 7 and 8 then get a blank row for each remaining household; Pag7 rows
    // written by SlowVehicles already exist and are kept.
    store.unit([&] {
        import.Households();
        import.LandOutside();
        import.Buildings();
        import.LandInside();
        import.Animals();
        import.SlowVehicles();
        import.rows().CompletePages({"Pag5", "Pag7", "Pag8"});
    });
    // Finish runs after the unit: it drops LegRA and rewrites the locality list from Gospodar.
    std::vector<std::string> localities = import.rows().Finish();
    ShowNotice(messages, {kImportTitle, kImportDoneText, MessageKind::Informatie});
    return localities;
}

}  // namespace velmora
