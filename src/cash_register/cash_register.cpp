/*
 * Keeps the cash register in a TEMP working table. Rebuild fills it with one summary line per day
 * and cashier from Chitante plus a copy of every RegCasa operation, and Day and DayRows read it
 * for one day. Add, Change and Delete write each manual operation to RegCasa and the working table
 * inside one store unit. Change and Delete run CheckManual inside that unit, so the permission,
 * summary-line and existence checks see the same state as the write. The free functions feed the
 * screen's cashier and document lists and the dialog's checks.
 */
#include "cash_register/cash_register.h"

#include "admin/permissions.h"
#include "core/counters.h"
#include "core/text.h"
#include "store/table_def.h"

namespace velmora {

namespace {

constexpr const char* kServerSection = "SERVER";

std::vector<store::FieldDef> WorkingRegisterFields() {
    using store::FieldDef;
    return {FieldDef::Decimal("IDRC", 10, 0),   FieldDef::Date("DATAI"),
            FieldDef::Char("DOCJUS", 50),       FieldDef::Decimal("PLATIT", 6, 0),
            FieldDef::Decimal("INCASAT", 6, 0), FieldDef::Char("INCANUME", 32)};
}

// A NULL value, such as a SUM over no rows, counts as 0.
std::int64_t IntOrZero(const store::Value& v) {
    return store::IsNull(v) ? 0 : store::ToInt(v);
}

// PLATIT and INCASAT of an operation: the amount on its side, 0 on the other.
std::pair<std::int64_t, std::int64_t> Sides(const CashOperation& op) {
    // Example: a Plata of 150 gives PLATIT 150 and INCASAT 0; an Incasare of 150 gives PLATIT 0
    // and INCASAT 150.
    return op.type == OperationType::Plata ? std::pair{op.amount, std::int64_t{0}}
                                           : std::pair{std::int64_t{0}, op.amount};
}

}  // namespace

std::vector<std::string> CashierChoices(store::Store& store) {
    // The all-cashiers choice always comes first; the COALESCE test leaves out blank and NULL
    // names.
    std::vector<std::string> out{kAllCashiers};
    const store::ResultSet rs = store.query(
        "SELECT DISTINCT INCANUME FROM Chitante WHERE COALESCE(INCANUME, '') <> '' "
        "ORDER BY INCANUME");
    for (const auto& row : rs.rows) out.push_back(store::ToText(row[0]));
    return out;
}

std::string ChosenCashier(std::string_view choice) {
    // Any other choice is taken as a cashier name as it stands.
    return choice == kAllCashiers ? std::string() : std::string(choice);
}

std::vector<std::string> StoredDocuments(store::Store& store) {
    std::vector<std::string> out;
    const store::ResultSet rs = store.query(
        "SELECT DISTINCT DOCJUS FROM RegCasa WHERE COALESCE(DOCJUS, '') <> '' ORDER BY DOCJUS");
    for (const auto& row : rs.rows) out.push_back(store::ToText(row[0]));
    return out;
}

std::optional<Refusal> CheckOperation(CashOperation& operation) {
    // Compacts the caller's text in place before the empty test, so the text that is checked is
    // the text that gets stored.
    operation.docjus = CompactSpaces(operation.docjus);
    if (operation.docjus.empty()) return Refusal{"DocJus", "Lipseste Documentul justificativ!"};
    if (operation.amount <= 0) return Refusal{"Suma", "Lipseste Suma!"};
    return std::nullopt;
}

bool MayChangeCashOperations(const CurrentUser& user) {
    return May(user, Action::ChangeCashOperation);
}

CashRegister::CashRegister(store::Store& store) : store_(store) {
    Rebuild();
}

CashRegister::~CashRegister() {
    // Errors are swallowed because a destructor that throws would end the program.
    try {
        store_.dropWorkingTable(kWorkingRegister);
    } catch (...) {
        // The TEMP table goes with the connection in any case.
    }
}

void CashRegister::Rebuild() {
    store_.createWorkingTable(kWorkingRegister, WorkingRegisterFields());
    const std::string table = kWorkingRegister;
    // Receipts count positive and payment orders negative as their TOTAL
    // stands; notes and transfers stay out.
    store_.exec(std::string("INSERT INTO ") + table +
                    " (IDRC, DATAI, DOCJUS, PLATIT, INCASAT, INCANUME) "
                    "SELECT ?, DATAI, ?, 0, SUM(TOTAL), INCANUME FROM Chitante "
                    "WHERE TIP IN (?, ?) GROUP BY DATAI, INCANUME",
                {kSummaryLineId, std::string(kDailySummary), std::string("C"), std::string("O")});
    // Moves a negative day net to the paid side. Receipts of 500 and payment-order lines totalling
    // -800 sum to INCASAT -300, which becomes PLATIT 300 and INCASAT 0. This runs before RegCasa
    // is copied in, so it touches only summary lines and manual operations keep their stored
    // sides.
    store_.exec(std::string("UPDATE ") + table +
                " SET PLATIT = -INCASAT, INCASAT = 0 WHERE INCASAT < 0");
    store_.exec(std::string("INSERT INTO ") + table +
                " (IDRC, DATAI, DOCJUS, PLATIT, INCASAT, INCANUME) "
                "SELECT IDRC, DATAI, DOCJUS, PLATIT, INCASAT, INCANUME FROM RegCasa");
}

// An empty CASHIER makes "? = ''" true and selects every cashier; the name is bound twice, once
// for each placeholder.
store::ResultSet CashRegister::DayRows(CalendarDate day, std::string_view cashier) const {
    const std::string c(cashier);
    return store_.query(std::string("SELECT IDRC, DATAI, DOCJUS, PLATIT, INCASAT, INCANUME FROM ") +
                            kWorkingRegister +
                            " WHERE DATAI = ? AND (? = '' OR INCANUME = ?) "
                            "ORDER BY DATAI, INCANUME, IDRC",
                        {FormatStoreDate(day), c, c});
}

DayView CashRegister::Day(CalendarDate day, std::string_view cashier) const {
    DayView view;
    const std::string c(cashier);
    // The brought-forward balance is the net of every working-register line dated before DAY under
    // the cashier filter; with no earlier lines SUM is NULL and IntOrZero gives 0. Example:
    // earlier INCASAT of 1000 and PLATIT of 400 bring forward 600, and the day's 200 in and 50 out
    // then carry 750.
    const store::Value sold =
        store_.scalar(std::string("SELECT SUM(INCASAT) - SUM(PLATIT) AS SOLD FROM ") +
                          kWorkingRegister + " WHERE DATAI < ? AND (? = '' OR INCANUME = ?)",
                      {FormatStoreDate(day), c, c});
    view.broughtForward = IntOrZero(sold);
    const store::ResultSet rows = DayRows(day, cashier);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The index is always within range here, so the optional always holds a row.
        RegisterRow row = *RowAt(rows, i);
        view.received += row.incasat;
        view.paid += row.platit;
        view.rows.push_back(std::move(row));
    }
    return view;
}

std::optional<RegisterRow> CashRegister::RowAt(const store::ResultSet& rows, std::size_t index) {
    if (index >= rows.size()) return std::nullopt;
    RegisterRow r;
    r.idrc = IntOrZero(rows.at(index, "IDRC"));
    // A date that does not parse becomes a default CalendarDate instead of failing the row.
    r.date = ParseStoreDate(store::ToText(rows.at(index, "DATAI"))).value_or(CalendarDate{});
    r.docjus = store::ToText(rows.at(index, "DOCJUS"));
    r.platit = IntOrZero(rows.at(index, "PLATIT"));
    r.incasat = IntOrZero(rows.at(index, "INCASAT"));
    r.incanume = store::ToText(rows.at(index, "INCANUME"));
    return r;
}

std::int64_t CashRegister::Add(const CashOperation& operation, const CurrentUser& user) {
    // Works on a copy so CheckOperation can compact the document text without touching the
    // caller's operation.
    CashOperation op = operation;
    if (auto refusal = CheckOperation(op)) throw Refused<Refusal>(*refusal);
    const auto [platit, incasat] = Sides(op);
    std::int64_t idrc = 0;
    store_.unit([&] {
        // The id comes from the IDRC counter of the SERVER section in the data folder, taken
        // inside the same unit that writes the row.
        idrc = TakeNextId(store_.dataDir(), kServerSection, "IDRC");
        // INCANUME is the acting user's name, and the same values go into both tables.
        const store::Params values{idrc,   FormatStoreDate(op.date), op.docjus, user.name, platit,
                                   incasat};
        for (const char* table : {"RegCasa", kWorkingRegister})
            store_.exec(std::string("INSERT INTO ") + table +
                            " (IDRC, DATAI, DOCJUS, INCANUME, PLATIT, INCASAT) "
                            "VALUES (?, ?, ?, ?, ?, ?)",
                        values);
    });
    return idrc;
}

std::optional<Notice> CashRegister::CheckChange(const CurrentUser& user,
                                                const std::optional<RegisterRow>& row) {
    // The checks run in a fixed order: permission, then a selected row, then the summary test. A
    // user without the role therefore sees kNoBusinessHere even when nothing is selected.
    if (!MayChangeCashOperations(user))
        return Notice{kCashRegisterTitle, kNoBusinessHere, MessageKind::Atentie};
    if (!row) return Notice{kCashRegisterTitle, kNothingToChange, MessageKind::Atentie};
    if (row->summary()) return Notice{kCashRegisterTitle, kOnlyManualChange, MessageKind::Atentie};
    return std::nullopt;
}

std::optional<Notice> CashRegister::CheckDelete(const CurrentUser& user,
                                                const std::optional<RegisterRow>& row) {
    if (!MayChangeCashOperations(user))
        return Notice{kCashRegisterTitle, kNoBusinessHere, MessageKind::Atentie};
    if (!row) return Notice{kCashRegisterTitle, kNothingToDelete, MessageKind::Atentie};
    if (row->summary()) return Notice{kCashRegisterTitle, kCannotDeleteLine, MessageKind::Atentie};
    return std::nullopt;
}

CashOperation CashRegister::OperationOf(const RegisterRow& row, CalendarDate day) {
    CashOperation op;
    op.date = day;
    op.docjus = row.docjus;
    // A row with nothing received opens as a payment of its PLATIT, and any other row as a receipt
    // of its INCASAT.
    if (row.incasat <= 0) {
        op.type = OperationType::Plata;
        op.amount = row.platit;
    } else {
        op.type = OperationType::Incasare;
        op.amount = row.incasat;
    }
    return op;
}

std::string CashRegister::DeleteQuestion(const RegisterRow& row) {
    return "Stergem operatiunea " + row.docjus + " ?";
}

void CashRegister::CheckManual(std::int64_t idrc, const CurrentUser& user,
                               const char* summaryText) const {
    // The role is checked again here, whatever CheckChange or CheckDelete said before the dialog
    // opened.
    if (!MayChangeCashOperations(user)) throw AccessDenied(kNoBusinessHere);
    if (idrc == kSummaryLineId) throw Refused<Refusal>(Refusal{"Grid", summaryText});
    // A key with no RegCasa row is refused with its IDRC in the message.
    const store::Value found = store_.scalar("SELECT COUNT(*) FROM RegCasa WHERE IDRC = ?", {idrc});
    if (IntOrZero(found) == 0)
        throw Refused<Refusal>(
            Refusal{"Grid", "Operatiunea " + std::to_string(idrc) + " nu mai exista in registru!"});
}

void CashRegister::Change(std::int64_t idrc, const CashOperation& operation,
                          const CurrentUser& user) {
    CashOperation op = operation;
    if (auto refusal = CheckOperation(op)) throw Refused<Refusal>(*refusal);
    const auto [platit, incasat] = Sides(op);
    store_.unit([&] {
        // Checked inside the unit so the check and both UPDATEs see the same rows; INCANUME keeps
        // its stored value.
        CheckManual(idrc, user, kOnlyManualChange);
        for (const char* table : {"RegCasa", kWorkingRegister})
            store_.exec(std::string("UPDATE ") + table +
                            " SET DATAI = ?, DOCJUS = ?, PLATIT = ?, INCASAT = ? WHERE IDRC = ?",
                        {FormatStoreDate(op.date), op.docjus, platit, incasat, idrc});
    });
}

void CashRegister::Delete(std::int64_t idrc, const CurrentUser& user) {
    store_.unit([&] {
        CheckManual(idrc, user, kCannotDeleteLine);
        // Both DELETEs run in the same unit as CheckManual, so a refused key deletes nothing from
        // either table.
        for (const char* table : {kWorkingRegister, "RegCasa"})
            store_.exec(std::string("DELETE FROM ") + table + " WHERE IDRC = ?", {idrc});
    });
}

}  // namespace velmora
