/*
 * Builds the Paza/PSI register. It loads the guard and fire-service lines of Datorii into the
 * working table Psi, sums them per locality and roll number, and writes the sums into a temporary
 * copy of the PazaPSI template. RegisterRows serves both the plain row query and Fill. Fill
 * removes its template copy before it returns, so SaveAs and SaveAndOpen run on an exporter whose
 * copy is already gone. The six progress steps are the four inserts plus two steps in Fill.
 */
#include "lists/paza_psi_register.h"

#include <stdexcept>
#include <system_error>

#include "core/dates.h"
#include "core/files.h"
#include "lists/template_export.h"
#include "register/assessment.h"
#include "store/working_table.h"

namespace velmora {

namespace {

namespace fs = std::filesystem;
using store::FieldDef;

constexpr const char* kWorkingTable = "Psi";

// Removes a file however the operation ends.
class FileRemoval {
  public:
    explicit FileRemoval(fs::path file) : file_(std::move(file)) {}
    ~FileRemoval() {
        // The error_code overload keeps the destructor from throwing when the file is already gone
        // or cannot be removed.
        std::error_code ec;
        fs::remove(file_, ec);
    }
    FileRemoval(const FileRemoval&) = delete;
    FileRemoval& operator=(const FileRemoval&) = delete;

  private:
    fs::path file_;
};

// One insert: lines of GROUP dated on (or before) the year's first day,
// their amounts going to the current or arrears columns of the group.
struct Insert {
    const char* group;
    const char* dateCondition;
    const char* columns;  // PSIC, PSIR, PAZAC, PAZAR
};

// Worked case: a PSI line dated 1 January with SUMA2 100 and RESTINI 30 gives PSIC 100 and PSIR
// 30. The same line dated earlier gives PSIR 130. Lines dated after 1 January match neither
// condition and are left out.
constexpr Insert kInserts[] = {
    {"PSI", "DINDATA = ?1", "COALESCE(SUMA2, 0), COALESCE(RESTINI, 0), 0, 0"},
    {"PSI", "DINDATA < ?1", "0, COALESCE(SUMA2, 0) + COALESCE(RESTINI, 0), 0, 0"},
    {"Paza", "DINDATA = ?1", "0, 0, COALESCE(SUMA2, 0), COALESCE(RESTINI, 0)"},
    {"Paza", "DINDATA < ?1", "0, 0, 0, COALESCE(SUMA2, 0) + COALESCE(RESTINI, 0)"},
};

store::ResultSet RegisterRows(store::Store& store, Progress* progress) {
    store::ScopedWorkingTable table(
        store, kWorkingTable,
        {FieldDef::Char("SATUL", 32), FieldDef::Char("ROL", 9), FieldDef::Decimal("PSIC", 6, 0),
         FieldDef::Decimal("PSIR", 6, 0), FieldDef::Decimal("PAZAC", 6, 0),
         FieldDef::Decimal("PAZAR", 6, 0)});
    // Bound as ?1 in every insert; the group name is ?2.
    const std::string yearStart =
        FormatStoreDate(std::chrono::year{kFiscalYear} / std::chrono::January / 1);
    for (const Insert& insert : kInserts) {
        store.exec(std::string("INSERT INTO Psi (SATUL, ROL, PSIC, PSIR, PAZAC, PAZAR) "
                               "SELECT SATUL, ROL, ") +
                       insert.columns + " FROM Datorii WHERE GRUPA = ?2 AND " +
                       insert.dateCondition +
                       " AND (COALESCE(SUMA2, 0) <> 0 OR COALESCE(RESTINI, 0) <> 0)",
                   {yearStart, std::string(insert.group)});
        if (progress) progress->Step();
    }
    // One row per SATUL and ROL pair, adding up what the four inserts put in; the working table is
    // dropped when table leaves scope, after this query returns.
    return store.query(
        "SELECT SATUL, ROL, SUM(PSIC) AS PSICURENT, SUM(PSIR) AS PSIREST, "
        "SUM(PAZAC) AS PAZACURENT, SUM(PAZAR) AS PAZAREST FROM Psi "
        "GROUP BY SATUL, ROL ORDER BY SATUL, ROL");
}

// The register filled in EXPORT (the template's temporary copy already
// removed).
void Fill(TemplateExport& exporter, store::Store& store, const ProcessPaths& paths,
          Progress& progress) {
    ProgressShown shown(progress, " Calculez ...", 6);
    const store::ResultSet rows = RegisterRows(store, &progress);
    // An empty path means no temporary name was free; it is reported like a failed resource write.
    const fs::path copy = TempFileName(paths, "PSI", ".xls");
    if (copy.empty() || !WriteResourceToFile("PazaPSI", "XLS", copy))
        throw std::runtime_error("Nu pot scrie modelul registrului Paza/PSI in " +
                                 paths.tempDir().string() + ".");
    // Declared only once the copy exists, so the copy is removed when Fill ends, by return or by
    // any later throw.
    FileRemoval removal(copy);
    if (!exporter.LoadModel(copy))
        throw std::runtime_error("Modelul registrului Paza/PSI lipseste: " + copy.string());
    progress.Step();
    exporter.FillRows({rows, FieldKinds(rows)});
    progress.Step();
}

}  // namespace

store::ResultSet PazaPsiRows(store::Store& store) {
    return RegisterRows(store, nullptr);
}

void WritePazaPsiRegister(store::Store& store, const ProcessPaths& paths, Progress& progress,
                          const fs::path& out) {
    TemplateExport exporter;
    Fill(exporter, store, paths, progress);
    exporter.SaveAs(out);
}

std::optional<fs::path> ShowPazaPsiRegister(store::Store& store, const ProcessPaths& paths,
                                            Progress& progress, FileOpener& opener) {
    TemplateExport exporter;
    Fill(exporter, store, paths, progress);
    return exporter.SaveAndOpen(paths.programDir, opener);
}

}  // namespace velmora
