// The cash register: the day's cash movements of one or every cashier, with
// the balance brought forward and the balance to carry, and the manual cash
// operations of RegCasa.
//
// The working register is a TEMP table (kWorkingRegister) of the store's
// connection, built when the register opens and dropped when it closes:
//  - one summary line per day and cashier over the Chitante lines of
//    receipts ("C", counted positive) and payment orders ("O", negative);
//    IDRC -1, DOCJUS "Centralizator zilnic"; a day whose net is negative
//    shows the amount as paid. Compensation notes and bank transfers are
//    left out;
//  - every stored manual operation of RegCasa.
//
// Invariants:
//  - A manual operation is written to RegCasa and to the working register in
//    one unit of the store: both hold it or neither does.
//  - Summary lines (IDRC -1) are never changed or deleted.
//  - Changing or deleting a manual operation needs the role ADMIN or
//    OPERATOR DE ROL; the service refuses every other role whatever the
//    screen offered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/users.h"
#include "core/dates.h"
#include "core/refusal.h"
#include "store/store.h"

namespace velmora {

inline constexpr const char* kCashRegisterTitle = "Registru de Casa";
inline constexpr const char* kWorkingRegister = "RegCasaLucru";
inline constexpr const char* kAllCashiers = " * indiferent *";
inline constexpr const char* kDailySummary = "Centralizator zilnic";
inline constexpr std::int64_t kSummaryLineId = -1;

// Messages of the manual operations.
inline constexpr const char* kNoBusinessHere = "Nu aveti ce cauta aici!";
inline constexpr const char* kNothingToChange = "Nu aveti ce modifica!";
inline constexpr const char* kNothingToDelete = "Nu aveti ce sterge!";
inline constexpr const char* kOnlyManualChange =
    "Nu puteti modifica decat operatiunile introduse manual!";
inline constexpr const char* kCannotDeleteLine = "Nu puteti sterge linia selectata!";
inline constexpr const char* kDeleteTitle = "Stergere Operatiune";

// The cashier choice: " * indiferent *" and then the distinct INCANUME of
// Chitante, in ascending order.
std::vector<std::string> CashierChoices(store::Store& store);
// The cashier a choice stands for: "" (every cashier) for " * indiferent *".
std::string ChosenCashier(std::string_view choice);
// The distinct DOCJUS of the stored register (the dialog's document list).
std::vector<std::string> StoredDocuments(store::Store& store);

enum class OperationType { Incasare, Plata };

// What the operation dialog gives.
struct CashOperation {
    CalendarDate date{};
    std::string docjus;
    OperationType type = OperationType::Incasare;
    std::int64_t amount = 0;
};

// The dialog's checks: the document text's spaces compacted (in OPERATION),
// "Lipseste Documentul justificativ!" at "DocJus" when it is empty, "Lipseste
// Suma!" at "Suma" when the amount is not above 0.
std::optional<Refusal> CheckOperation(CashOperation& operation);

// One row of the working register as the grid shows it.
struct RegisterRow {
    std::int64_t idrc = 0;
    CalendarDate date{};
    std::string docjus;
    std::int64_t platit = 0;
    std::int64_t incasat = 0;
    std::string incanume;
    bool summary() const { return idrc == kSummaryLineId; }
};

// The day view of one day and one cashier ("" for every cashier).
struct DayView {
    std::int64_t broughtForward = 0;  // "Sold precedent"
    std::int64_t received = 0;        // "Total incasat"
    std::int64_t paid = 0;            // "Total platit"
    std::vector<RegisterRow> rows;    // ordered by DATAI, INCANUME
    // "De reportat": received + brought forward - paid.
    std::int64_t carried() const { return received + broughtForward - paid; }
};

// Who may change or delete manual operations.
bool MayChangeCashOperations(const CurrentUser& user);

// The open register: builds the working register on construction and drops
// it on destruction.
class CashRegister {
  public:
    // Builds the working register from Chitante and RegCasa.
    explicit CashRegister(store::Store& store);
    ~CashRegister();
    CashRegister(const CashRegister&) = delete;
    CashRegister& operator=(const CashRegister&) = delete;

    // Builds the working register again (the documents of now).
    void Rebuild();

    DayView Day(CalendarDate day, std::string_view cashier) const;
    // The rows the grid shows for DAY and CASHIER, columns IDRC, DATAI,
    // DOCJUS, PLATIT, INCASAT, INCANUME, ordered by DATAI, INCANUME.
    store::ResultSet DayRows(CalendarDate day, std::string_view cashier) const;

    // The row DAY_ROWS holds at INDEX (nothing when out of range).
    static std::optional<RegisterRow> RowAt(const store::ResultSet& dayRows, std::size_t index);

    // Adds OPERATION (already checked) by USER to both registers; returns
    // its IDRC.
    std::int64_t Add(const CashOperation& operation, const CurrentUser& user);

    // The checks before the dialog opens for ROW (nothing when it may open).
    static std::optional<Notice> CheckChange(const CurrentUser& user,
                                             const std::optional<RegisterRow>& row);
    static std::optional<Notice> CheckDelete(const CurrentUser& user,
                                             const std::optional<RegisterRow>& row);
    // The dialog's values for changing ROW on the register date DAY.
    static CashOperation OperationOf(const RegisterRow& row, CalendarDate day);
    // "Stergem operatiunea <DOCJUS> ?".
    static std::string DeleteQuestion(const RegisterRow& row);

    // Changes the manual operation IDRC in both registers. Throws
    // AccessDenied for a role that may not, Refused<Refusal> for a summary
    // line or an unknown key.
    void Change(std::int64_t idrc, const CashOperation& operation, const CurrentUser& user);
    // Deletes the manual operation IDRC from both registers; the same
    // refusals as Change.
    void Delete(std::int64_t idrc, const CurrentUser& user);

    store::Store& store() const { return store_; }

  private:
    store::Store& store_;
    void CheckManual(std::int64_t idrc, const CurrentUser& user, const char* summaryText) const;
};

}  // namespace velmora
