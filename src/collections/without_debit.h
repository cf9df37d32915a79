// Payments without debit ("Operatiuni fara debit"): a receipt or a payment
// order for a person outside the register, its lines prepared in the working
// table ChitTmp and posted as one document of Chitante with no taxpayer and
// no undo snapshot (IDANUL -1). Cancelling it (receipt_history.h) only moves
// its lines to ChitAnul: no balance hangs on it.
//
// Invariants:
//  - A document holds at most one line per classification code.
//  - A receipt takes one number from the cashier's CHIT counter, a payment
//    order one from the office's OP counter; the document, its numbers and
//    its IDCHIT are one unit of the store, so a failure takes none of them.
//  - ChitTmp lives as long as the NoDebitDocument (one per store at a time).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "admin/users.h"
#include "core/dates.h"
#include "core/refusal.h"
#include "store/store.h"

namespace velmora {

enum class NoDebitKind { Receipt, PaymentOrder };
// "Tipul operatiunii": "INCASARE", "PLATA".
inline constexpr std::array<const char*, 2> kNoDebitKinds{"INCASARE", "PLATA"};
NoDebitKind NoDebitKindOf(std::string_view choice);

inline constexpr const char* kNoDebitTable = "ChitTmp";
inline constexpr const char* kPaymentOrderTitle = "Ordin de plata";
inline constexpr const char* kPaymentOrderStored = "Ordinul de plata a fost memorat!";

// The dialog's inputs the refusals point at.
inline constexpr const char* kNoDebitAmountField = "Suma";
inline constexpr const char* kNoDebitAccountField = "Grupa";
inline constexpr const char* kNoDebitLinesField = "Linii";
inline constexpr const char* kNoDebitHolderField = "Titular";
inline constexpr const char* kNoDebitCodeField = "CNP";
inline constexpr const char* kNoDebitAddressField = "Adresa";
inline constexpr const char* kNoDebitPayerField = "Platitor";

// One line as typed: "Suma", the account, "Explicatii", "Fizica".
struct NoDebitLine {
    double amount = 0;
    std::string account;
    std::string details;
    bool naturalPerson = true;
};

// The person the document is for and who pays it.
struct NoDebitPayer {
    std::string holder;  // "Titular" (NUMEP), upper case
    std::string code;    // "C.N.P. / C.F."
    std::string address;
    std::string payer;  // "Platitor"
};

// What the dialog shows next to "Tipul operatiunii".
struct NoDebitHeading {
    std::string caption;      // "Chitanta seria" or "O.P. seria"
    std::string series;       // the cashier's receipt series; "" for a payment order
    std::int64_t number = 0;  // the next number of the kind's counter
};

class NoDebitDocument {
  public:
    // Creates ChitTmp empty for USER (who must outlive the document).
    NoDebitDocument(store::Store& store, const CurrentUser& user);
    // Drops ChitTmp.
    ~NoDebitDocument();
    NoDebitDocument(const NoDebitDocument&) = delete;
    NoDebitDocument& operator=(const NoDebitDocument&) = delete;

    // The accounts offered: the groups of CodCL whose TIP is not "I".
    std::vector<std::string> Accounts() const;
    NoDebitHeading Heading(NoDebitKind kind) const;

    // "&Adauga pe chitanta": the checks, then one line and the total grown.
    std::optional<Refusal> AddLine(NoDebitKind kind, CalendarDate date, NoDebitLine line);
    // "&Sterge de pe chitanta" on the line whose ROWID is given (none: no line
    // chosen): every line of its account is removed.
    std::optional<Refusal> RemoveLine(std::optional<std::int64_t> rowid);
    std::int64_t Total() const;
    bool IsEmpty() const;
    // The grid's query: ROWID as LINIE and the line's fields.
    static std::string SelectSql();

    // "&Opereaza": the checks in order, on PAYER normalised in place.
    std::optional<Refusal> Check(NoDebitPayer& payer) const;
    // Checks, then in one unit takes the kind's number and IDCHIT and copies
    // every line into Chitante; returns the IDCHIT. Throws Refused<Refusal>
    // when the checks refuse.
    std::int64_t Post(NoDebitKind kind, CalendarDate date, NoDebitPayer payer);

  private:
    store::Store& store_;
    const CurrentUser& user_;
};

}  // namespace velmora
