/*
 * Builds a document without debit line by line in the working table ChitTmp, which the constructor
 * creates with Chitante's fields and the destructor drops. AddLine checks a line and inserts it
 * with -1 for IDCHIT, IDGOS and IDANUL. Post runs Check on its own copy of the payer. Then, in one
 * store unit, it takes the numbers, stamps every line with them and the payer, and copies all
 * lines into Chitante under one new IDCHIT, with IDANUL kNoSnapshot.
 */
#include "collections/without_debit.h"

#include <cmath>

#include "admin/classification.h"
#include "collections/receipt_history.h"
#include "core/counters.h"
#include "core/settings_file.h"
#include "core/text.h"
#include "core/validation.h"
#include "register/households.h"
#include "register/in_year_entries.h"
#include "store/catalogue.h"

namespace velmora {
namespace {

// This is the counter section for the payment order number and for IDCHIT; a receipt's series and
// number come from the cashier's own section instead.
constexpr const char* kServerSection = "SERVER";

// The columns of Chitante after IDCHIT and IDANUL, as ChitTmp holds them.
std::string LineColumns() {
    // Uses the same catalogue order as the fields ChitTmp is created with, so Post's INSERT ...
    // SELECT names the same columns on both sides. IDGOS is among them, so the -1 set by AddLine
    // goes into Chitante.
    std::string out;
    for (const store::FieldDef& f : store::CatalogueTable("Chitante").fields) {
        if (f.name == "IDCHIT" || f.name == "IDANUL") continue;
        if (!out.empty()) out += ", ";
        out += f.name;
    }
    return out;
}

std::string KindTip(NoDebitKind kind) {
    return kind == NoDebitKind::Receipt ? "C" : "O";
}

}  // namespace

NoDebitKind NoDebitKindOf(std::string_view choice) {
    // Only the exact text kNoDebitKinds[1] gives a payment order; any other choice, unknown text
    // included, is a receipt.
    return choice == kNoDebitKinds[1] ? NoDebitKind::PaymentOrder : NoDebitKind::Receipt;
}

NoDebitDocument::NoDebitDocument(store::Store& store, const CurrentUser& user)
    : store_(store), user_(user) {
    store_.createWorkingTable(kNoDebitTable, store::CatalogueTable("Chitante").fields);
}

NoDebitDocument::~NoDebitDocument() {
    try {
        store_.dropWorkingTable(kNoDebitTable);
    } catch (...) {
        // The table is private to this connection and goes with it.
    }
}

std::vector<std::string> NoDebitDocument::Accounts() const {
    return FeeClaims(store_);
}

NoDebitHeading NoDebitDocument::Heading(NoDebitKind kind) const {
    const std::filesystem::path& dir = store_.dataDir();
    if (kind == NoDebitKind::Receipt)
        return {"Chitanta seria", SettingsRead(dir, user_.name, "SERIA"),
                PeekNextId(dir, user_.name, "CHIT")};
    return {"O.P. seria", "", PeekNextId(dir, kServerSection, "OP")};
}

std::optional<Refusal> NoDebitDocument::AddLine(NoDebitKind kind, CalendarDate date,
                                                NoDebitLine line) {
    // Truncated toward zero: 12.9 posts 12, while 0.7 becomes 0 and is refused like a negative
    // amount.
    const auto amount = static_cast<std::int64_t>(std::trunc(line.amount));
    if (amount <= 0) return Refusal{kNoDebitAmountField, "Nu ati trecut suma!"};
    if (Trim(line.account).empty()) return Refusal{kNoDebitAccountField, "Nu ales grupa!"};
    line.details = Trim(line.details);
    // The code is looked up with NATURAL_PERSON. A line with code "X" is refused when any line
    // already has CODCLAS "X"; a line without a code is refused only when a codeless line has the
    // same GRUPA.
    const std::string code = ClassificationAccount(store_, line.account, line.naturalPerson);
    // Lines are told apart by their code; an account without one by its name.
    const bool taken =
        code.empty()
            ? !store::IsNull(
                  store_.scalar("SELECT 1 FROM temp.ChitTmp WHERE IFNULL(CODCLAS, '') = '' "
                                "AND GRUPA = ?",
                                {line.account}))
            : !store::IsNull(store_.scalar("SELECT 1 FROM temp.ChitTmp WHERE CODCLAS = ?", {code}));
    if (taken) return Refusal{kNoDebitAccountField, "Ati adaugat deja operatiunea pe chitanta!"};
    const NoDebitHeading heading = Heading(kind);
    // SERIA and NR hold the heading's values only until Post overwrites them. DENUM holds the
    // details, TIPF is F or J, and INCANUME and LEGITIMA hold the cashier. CURENT and TOTAL both
    // hold the amount, while the arrears, increase and reduction columns stay 0.
    store_.exec(
        "INSERT INTO temp.ChitTmp (IDCHIT, IDGOS, IDANUL, SERIA, NR, DATAI, SATUL, ROL, GRUPA, "
        "DENUM, CODCLAS, NUMEP, CNP, ADRESA, TIPF, PLATNUME, INCANUME, LEGITIMA, RESTANTA, "
        "MAJOREST, DEPOZIT, CURENT, MAJOR, REDUCERE, TOTAL, TIP) VALUES (-1, -1, -1, ?, ?, ?, '', "
        "'', ?, ?, ?, '', '', '', ?, '', ?, ?, 0, 0, 0, ?, 0, 0, ?, ?)",
        {heading.series, heading.number, FormatStoreDate(date), line.account, line.details, code,
         std::string(line.naturalPerson ? "F" : "J"), user_.name, user_.identity, amount, amount,
         KindTip(kind)});
    return std::nullopt;
}

std::optional<Refusal> NoDebitDocument::RemoveLine(std::optional<std::int64_t> rowid) {
    // A missing rowid and a row no longer in ChitTmp both end in the refusal. Every line with the
    // chosen line's GRUPA is deleted, not only that row.
    const store::Value account =
        rowid ? store_.scalar("SELECT GRUPA FROM temp.ChitTmp WHERE rowid = ?", {*rowid})
              : store::Value{};
    if (store::IsNull(account)) return Refusal{kNoDebitLinesField, "Nu aveti ce sterge!"};
    store_.exec("DELETE FROM temp.ChitTmp WHERE GRUPA = ?", {account});
    return std::nullopt;
}

std::int64_t NoDebitDocument::Total() const {
    return store::ToInt(store_.scalar("SELECT IFNULL(SUM(TOTAL), 0) FROM temp.ChitTmp"));
}

bool NoDebitDocument::IsEmpty() const {
    return store::IsNull(store_.scalar("SELECT 1 FROM temp.ChitTmp LIMIT 1"));
}

std::string NoDebitDocument::SelectSql() {
    return "SELECT rowid AS LINIE, GRUPA, CODCLAS, DENUM, TOTAL FROM temp.ChitTmp ORDER BY rowid";
}

std::optional<Refusal> NoDebitDocument::Check(NoDebitPayer& payer) const {
    // Fields are normalised before any check, so the caller sees the cleaned fields even on
    // refusal. The first failing check wins, with an empty document checked before any payer
    // field. An empty code passes; a non-empty one must be a valid personal or fiscal code.
    payer.holder = ToUpperRo(CompactSpaces(payer.holder));
    payer.code = Trim(payer.code);
    payer.address = CompactSpaces(payer.address);
    payer.payer = ToUpperRo(CompactSpaces(payer.payer));
    if (IsEmpty()) return Refusal{kNoDebitLinesField, "Nu aveti nimic pe chitanta!"};
    if (payer.holder.empty()) return Refusal{kNoDebitHolderField, "Nu ati specificat Titularul!"};
    if (!payer.code.empty() && !IsValidPersonalCode(payer.code) && !IsValidFiscalCode(payer.code))
        return Refusal{kNoDebitCodeField, "C.N.P. incorect!"};
    if (payer.address.empty()) return Refusal{kNoDebitAddressField, "Lipseste adresa!"};
    if (payer.payer.empty()) return Refusal{kNoDebitPayerField, "Lipseste numele platitorului!"};
    return std::nullopt;
}

std::int64_t NoDebitDocument::Post(NoDebitKind kind, CalendarDate date, NoDebitPayer payer) {
    if (std::optional<Refusal> refusal = Check(payer)) throw Refused<Refusal>(*refusal);
    const std::filesystem::path& dir = store_.dataDir();
    std::int64_t idchit = 0;
    store_.unit([&] {
        std::string series;
        std::int64_t number = 0;
        if (kind == NoDebitKind::Receipt) {
            series = SettingsRead(dir, user_.name, "SERIA");
            number = TakeNextId(dir, user_.name, "CHIT");
        } else {
            number = TakeNextId(dir, kServerSection, "OP");
        }
        idchit = TakeNextId(dir, kServerSection, "IDCHIT");
        // Every ChitTmp line gets the same SERIA, NR, date, TIP and payer fields before the copy,
        // and a payment order keeps an empty series. ORDER BY rowid keeps the lines in order in
        // Chitante.
        store_.exec(
            "UPDATE temp.ChitTmp SET SERIA = ?, NR = ?, DATAI = ?, TIP = ?, NUMEP = ?, CNP = ?, "
            "ADRESA = ?, PLATNUME = ?",
            {series, number, FormatStoreDate(date), KindTip(kind), payer.holder, payer.code,
             payer.address, payer.payer});
        const std::string columns = LineColumns();
        store_.exec("INSERT INTO Chitante (IDCHIT, IDANUL, " + columns + ") SELECT ?, ?, " +
                        columns + " FROM temp.ChitTmp ORDER BY rowid",
                    {idchit, kNoSnapshot});
    });
    return idchit;
}

}  // namespace velmora
