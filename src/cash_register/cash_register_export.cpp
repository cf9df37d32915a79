/*
 * Fills an office template with the day's register or with the period's manual payments, then
 * saves it. Load finds the template in the data folder without regard to case and fails with its
 * name when it will not load. The Export functions set the markers and fill the rows from a store
 * query. Save writes to ExportTarget::out, or without one to the program folder through the
 * opener.
 */
#include "cash_register/cash_register_export.h"

#include <stdexcept>
#include <string>

#include "core/files.h"
#include "lists/template_export.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

void Load(TemplateExport& exporter, const fs::path& dataDir, const char* file) {
    const fs::path model = FindFileNoCase(dataDir, file);
    if (!exporter.LoadModel(model))
        throw std::runtime_error("Lipseste modelul " + model.string() + "!");
}

std::optional<fs::path> Save(TemplateExport& exporter, const ExportTarget& target) {
    if (target.out) {
        exporter.SaveAs(*target.out);
        return target.out;
    }
    // Without OUT, both PATHS and OPENER are needed; a target that lacks either is a logic error.
    if (target.paths == nullptr || target.opener == nullptr)
        throw std::logic_error("export without a target");
    return exporter.SaveAndOpen(target.paths->programDir, *target.opener);
}

}  // namespace

std::optional<fs::path> ExportCashRegister(const CashRegister& cashRegister,
                                           const Constants& constants, CalendarDate day,
                                           std::string_view cashier, const ExportTarget& target) {
    store::Store& store = cashRegister.store();
    // Only the brought-forward balance is taken from the day view. The rows are read again with
    // the same filter as DayRows, keeping just the four columns the template fills, in that order.
    const DayView view = cashRegister.Day(day, cashier);
    const store::ResultSet rows = store.query(
        std::string("SELECT DOCJUS, PLATIT, INCASAT, INCANUME FROM ") + kWorkingRegister +
            " WHERE DATAI = ? AND (? = '' OR INCANUME = ?) ORDER BY DATAI, INCANUME, IDRC",
        {FormatStoreDate(day), std::string(cashier), std::string(cashier)});
    TemplateExport exporter;
    Load(exporter, store.dataDir(), "RegCasa.xls");
    exporter.SetMarker("#PRIMARIA", "Primaria " + constants.Text("PrimariaLab"));
    exporter.SetMarker("#CONTABIL", constants.Text("ContabilLab"));
    // A register for every cashier shows a single space in place of an empty marker.
    exporter.SetMarker("#CASIER", cashier.empty() ? std::string(" ") : std::string(cashier));
    exporter.SetMarker("#SOLDINI", std::to_string(view.broughtForward));
    exporter.SetMarker("#DATA", "la data de " + FormatDisplayDate(day));
    exporter.FillRows(
        {rows, {FieldKind::Text, FieldKind::Number, FieldKind::Number, FieldKind::Text}});
    return Save(exporter, target);
}

std::optional<fs::path> ExportPaymentsList(store::Store& store, CalendarDate from, CalendarDate to,
                                           const ExportTarget& target) {
    // Both ends of the period are inclusive, and only rows with something paid are listed.
    const store::ResultSet rows = store.query(
        "SELECT DATAI, DOCJUS, PLATIT FROM RegCasa WHERE PLATIT > 0 AND DATAI >= ? AND DATAI <= ? "
        "ORDER BY DATAI",
        {FormatStoreDate(from), FormatStoreDate(to)});
    TemplateExport exporter;
    Load(exporter, store.dataDir(), "ListPlat.xls");
    exporter.SetMarker("#PERIOADA", FormatDisplayDate(from) + " - " + FormatDisplayDate(to));
    exporter.FillRows({rows, {FieldKind::Date, FieldKind::Text, FieldKind::Number}});
    return Save(exporter, target);
}

}  // namespace velmora
