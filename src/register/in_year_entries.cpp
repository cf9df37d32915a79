/*
 * Validates and writes the fee and fine lines a household gains during the year in Datorii, and
 * its debits in Debit. Each row is keyed by the household's IDGOS and its own IDDAT or IDDEB. New
 * ids come from the SERVER counters through TakeNextId, inside the same store unit as the insert.
 * Both kinds of row keep the amounts raised beside the open or collected ones. Every change or
 * delete reads the row first so that what was already paid stays paid: a change shifts the open
 * amounts by the difference, and a delete is refused once a payment shows. Debit writes check
 * FISIER and the CAMP names against the catalogue before any SQL runs.
 */
#include "register/in_year_entries.h"

#include <cmath>
#include <stdexcept>

#include "admin/classification.h"
#include "core/counters.h"
#include "core/text.h"
#include "register/households.h"
#include "store/catalogue.h"

namespace velmora {
namespace {

constexpr const char* kServerSection = "SERVER";
constexpr const char* kFeeDeleteTitle = "Stergere taxa / amenda";
constexpr const char* kDebitDeleteTitle = "Stergere Debit";
constexpr const char* kNothingToDelete = "Nu aveti ce sterge!";

// Drops the fraction toward zero, so 12.9 becomes 12 and -3.7 becomes -3; every amount and number
// goes through it before being stored.
std::int64_t Truncated(double value) {
    return static_cast<std::int64_t>(std::trunc(value));
}

// The stored date is turned into text for ParseStoreDate; when parsing fails, the callers leave
// the CalendarDate at its default.
std::string StoreDate(const store::Value& v) {
    return store::ToText(v);
}

// The sum of the amounts that are not zero.
int NonZeroCount(const FeeEntry& entry) {
    // Each comparison converts to 0 or 1, so the result counts the non-zero amounts from 0 to 3;
    // current 5, arrears 0 and reduction 2 give 2.
    return (entry.current != 0) + (entry.arrears != 0) + (entry.reduction != 0);
}

// FISIER and every CAMP named in VALUES as fields of the catalogue.
void CheckDebitNames(const DebitValues& values) {
    // Without a file no field can be named, so any non-empty CAMP is refused, while pairs with an
    // empty CAMP pass.
    if (values.fisier.empty()) {
        for (const auto& [camp, val] : values.pairs)
            if (!camp.empty()) throw std::invalid_argument("Debit fara fisier cu camp " + camp);
        return;
    }
    // The catalogue is looked up by the file name with the .dbf extension; empty CAMP slots are
    // skipped, and every other CAMP must be a field of that table.
    const std::string table = values.fisier + ".dbf";
    const store::TableDef& def = store::CatalogueTable(table);
    for (const auto& [camp, val] : values.pairs)
        if (!camp.empty() && def.field(camp) == nullptr)
            throw std::invalid_argument("Campul " + camp + " nu este in " + def.file);
}

// The values of a debit in the order of the Debit columns after IDGOS.
store::Params DebitParams(const DebitValues& v) {
    // Eight leading values, then the eight CAMP/VAL pairs, make 24 in all; they match
    // kDebitColumns and the SET list of ModifyDebit one for one, and the dates go through
    // FormatStoreDate.
    store::Params p{v.grupa,
                    v.docjus,
                    v.nr,
                    v.categ,
                    v.denum,
                    FormatStoreDate(v.dindata),
                    FormatStoreDate(v.pendata),
                    v.fisier};
    for (const auto& [camp, val] : v.pairs) {
        p.push_back(camp);
        p.push_back(val);
    }
    return p;
}

constexpr const char* kDebitColumns =
    "GRUPA, DOCJUS, NR, CATEG, DENUM, DINDATA, PENDATA, FISIER, CAMP1, VAL1, CAMP2, VAL2, CAMP3, "
    "VAL3, CAMP4, VAL4, CAMP5, VAL5, CAMP6, VAL6, CAMP7, VAL7, CAMP8, VAL8";

}  // namespace

// --- fee and fine lines ----------------------------------------------------------

FeeEntryCheck CheckFeeEntry(FeeEntry& entry) {
    FeeEntryCheck check;
    // Checked before anything is altered, so a refused entry comes back unchanged; for example,
    // current 100 with reduction 10 gives two non-zero amounts and the refusal.
    if (NonZeroCount(entry) >= 2) {
        check.refusal =
            Refusal{kFeeReductionField, "Nu puteti avea mai mult de-o operatie simultan!"};
        return check;
    }
    // Truncation and compacting happen even when the notice below follows, so an entry with no
    // amount is still altered; accepted() is false for either result.
    entry.number = std::trunc(entry.number);
    entry.explanation = CompactSpaces(entry.explanation);
    if (NonZeroCount(entry) == 0)
        check.notice =
            Notice{"Adaugare creanta", "Nu ati trecut nici o suma!", MessageKind::Atentie};
    return check;
}

std::vector<std::string> FeeClaims(store::Store& store) {
    // IFNULL makes a claim group whose TIP is NULL count as offered.
    return DistinctValues(store, "CodCL", "GRUPA", "IFNULL(TIP, '') <> 'I'");
}

store::ResultSet FeeLines(store::Store& store, std::int64_t idgos) {
    // rowid breaks ties between lines of the same group and date, so the order is the same from
    // one query to the next.
    return store.query(
        "SELECT * FROM Datorii WHERE IDGOS = ? AND TIP = ? ORDER BY IDGOS, GRUPA, DINDATA, rowid",
        {idgos, std::string(kFeeLineType)});
}

std::int64_t AddFeeLine(store::Store& store, std::int64_t idgos, const FeeEntry& entry) {
    // The household is read outside the unit, so a missing household throws before an id is taken.
    const std::optional<Household> household = ReadHousehold(store, idgos);
    if (!household) throw std::invalid_argument("Gospodaria nu mai exista.");
    const std::int64_t current = Truncated(entry.current);
    const std::int64_t arrears = Truncated(entry.arrears);
    std::int64_t iddat = 0;
    // The id is drawn and the row written inside one unit.
    store.unit([&] {
        iddat = TakeNextId(store.dataDir(), kServerSection, "IDDAT");
        // SUMA equals SUMA2 and REST equals RESTINI on insert, so a new line starts untouched; the
        // claim fills both GRUPA and DENUM, and the entry's reduction is not written.
        store.exec(
            "INSERT INTO Datorii (IDDAT, DINDATA, SATUL, ROL, IDGOS, GRUPA, DENUM, DOCJUS, NR, "
            "SUMA, REST, REDUC, UM, CANT, REDUCP, SCUTIT, TIP, SUMA2, RESTINI) VALUES (?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, 0, 'buc', 1, 0, 0, ?, ?, ?)",
            {iddat, FormatStoreDate(entry.date), household->satul, household->rol, idgos,
             entry.claim, entry.claim, entry.explanation, Truncated(entry.number), current, arrears,
             std::string(kFeeLineType), current, arrears});
    });
    return iddat;
}

std::optional<FeeEntry> FeeEntryOfLine(store::Store& store, std::int64_t idgos,
                                       std::int64_t iddat) {
    // The dialog is filled from SUMA2 and RESTINI, the amounts raised, not from the open SUMA and
    // REST that a receipt may have lowered.
    const store::ResultSet r = store.query(
        "SELECT GRUPA, DINDATA, DOCJUS, NR, SUMA2, RESTINI, REDUC FROM Datorii WHERE IDGOS = ? AND "
        "IDDAT = ?",
        {idgos, iddat});
    if (r.empty()) return std::nullopt;
    FeeEntry e;
    e.claim = store::ToText(r.at(0, "GRUPA"));
    if (auto d = ParseStoreDate(StoreDate(r.at(0, "DINDATA")))) e.date = *d;
    e.explanation = store::ToText(r.at(0, "DOCJUS"));
    e.number = store::ToDouble(r.at(0, "NR"));
    e.current = store::ToDouble(r.at(0, "SUMA2"));
    e.arrears = store::ToDouble(r.at(0, "RESTINI"));
    e.reduction = store::ToDouble(r.at(0, "REDUC"));
    return e;
}

namespace {

// The amounts that decide whether a stored line may change or be deleted: suma and rest are open,
// suma2 and restini are raised.
struct StoredFeeLine {
    std::string grupa;
    std::int64_t suma = 0, rest = 0, suma2 = 0, restini = 0;
    // For example, SUMA2 100 with SUMA 60 means 40 was collected, so the line is touched.
    bool touched() const { return suma2 != suma || restini != rest; }
};

std::optional<StoredFeeLine> ReadFeeLine(store::Store& store, std::int64_t idgos,
                                         std::int64_t iddat) {
    const store::ResultSet r = store.query(
        "SELECT GRUPA, IFNULL(SUMA, 0), IFNULL(REST, 0), IFNULL(SUMA2, 0), IFNULL(RESTINI, 0) "
        "FROM Datorii WHERE IDGOS = ? AND IDDAT = ?",
        {idgos, iddat});
    if (r.empty()) return std::nullopt;
    const auto& row = r.rows.front();
    return StoredFeeLine{store::ToText(row[0]), store::ToInt(row[1]), store::ToInt(row[2]),
                         store::ToInt(row[3]), store::ToInt(row[4])};
}

}  // namespace

std::optional<Notice> ModifyFeeLine(store::Store& store, std::int64_t idgos, std::int64_t iddat,
                                    const FeeEntry& entry) {
    std::optional<Notice> refusal;
    // The read and the update share one unit, so the difference is taken from the same row that is
    // then updated.
    store.unit([&] {
        const std::optional<StoredFeeLine> line = ReadFeeLine(store, idgos, iddat);
        // Thrown inside the unit, so nothing is written.
        if (!line) throw std::invalid_argument("Taxa/amenda nu mai exista.");
        if (line->touched() && entry.claim != line->grupa) {
            refusal = Notice{"Modificare taxa",
                             "Aveti taiata chitanta pe aceasta taxa/amenda!\rNu puteti sa-i "
                             "modificati Grupa!",
                             MessageKind::Atentie};
            // This returns from the lambda only; the unit ends with nothing written, and the
            // notice goes back to the caller.
            return;
        }
        // The dialog edits the amounts raised; the open amounts move by the
        // same difference.
        const std::int64_t s = Truncated(entry.current);
        const std::int64_t r = Truncated(entry.arrears);
        // Example: with SUMA2 100, SUMA 60 and a new current of 150, SUMA2 becomes 150 and SUMA 60
        // + 50 = 110, so the 40 collected stays collected; IFNULL keeps a NULL open amount from
        // making the sum NULL.
        store.exec(
            "UPDATE Datorii SET DINDATA = ?, DOCJUS = ?, NR = ?, SUMA2 = ?, RESTINI = ?, REDUC = "
            "?, SUMA = IFNULL(SUMA, 0) + ?, REST = IFNULL(REST, 0) + ? WHERE IDGOS = ? AND IDDAT "
            "= ?",
            {FormatStoreDate(entry.date), entry.explanation, Truncated(entry.number), s, r,
             Truncated(entry.reduction), s - line->suma2, r - line->restini, idgos, iddat});
    });
    return refusal;
}

DeleteOutcome DeleteFeeLine(store::Store& store, std::int64_t idgos,
                            std::optional<std::int64_t> iddat, Messages& messages) {
    DeleteOutcome outcome;
    const std::optional<StoredFeeLine> line =
        iddat ? ReadFeeLine(store, idgos, *iddat) : std::nullopt;
    // Both no selection and a vanished line end here, with the refusal pointed at the list.
    if (!line) {
        outcome.refusal = Refusal{kFeeListField, kNothingToDelete};
        return outcome;
    }
    // Only a message is shown: the outcome carries neither a refusal nor deleted = true.
    if (line->touched()) {
        messages.Show(kFeeDeleteTitle,
                      "Aveti taiata chitanta pe aceasta taxa/amenda!\rNu puteti s-o stergeti!",
                      kButtonsOk, MessageKind::Atentie);
        return outcome;
    }
    // Any answer other than Da leaves the outcome empty.
    if (messages.Show(kFeeDeleteTitle, "Sunteti sigur ca vreti sa stergeti taxa/amenda?",
                      kButtonsDaNu, MessageKind::Confirmare) != Answer::Da)
        return outcome;
    // line is set only when iddat was given, so the dereference is covered by the check above.
    store.exec("DELETE FROM Datorii WHERE IDGOS = ? AND IDDAT = ?", {idgos, *iddat});
    outcome.deleted = true;
    return outcome;
}

// --- debits ------------------------------------------------------------------------

store::ResultSet DebitRows(store::Store& store, std::int64_t idgos) {
    return store.query("SELECT * FROM Debit WHERE IDGOS = ? ORDER BY IDGOS, GRUPA, DINDATA, rowid",
                       {idgos});
}

std::optional<DebitValues> ReadDebit(store::Store& store, std::int64_t iddeb) {
    // SELECT * lets the CAMP and VAL columns be read by name below.
    const store::ResultSet r = store.query("SELECT * FROM Debit WHERE IDDEB = ?", {iddeb});
    if (r.empty()) return std::nullopt;
    DebitValues v;
    v.grupa = store::ToText(r.at(0, "GRUPA"));
    v.docjus = store::ToText(r.at(0, "DOCJUS"));
    v.nr = store::ToInt(r.at(0, "NR"));
    v.categ = store::ToText(r.at(0, "CATEG"));
    v.denum = store::ToText(r.at(0, "DENUM"));
    if (auto d = ParseStoreDate(StoreDate(r.at(0, "DINDATA")))) v.dindata = *d;
    if (auto d = ParseStoreDate(StoreDate(r.at(0, "PENDATA")))) v.pendata = *d;
    v.fisier = store::ToText(r.at(0, "FISIER"));
    // CAMP1/VAL1 through CAMP8/VAL8 fill pairs[0] through pairs[7].
    for (std::size_t i = 0; i < v.pairs.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        v.pairs[i] = {store::ToText(r.at(0, "CAMP" + n)), store::ToText(r.at(0, "VAL" + n))};
    }
    // The amount is SUMAINI, the amount raised; SUMAC is not read into the values.
    v.amount = store::ToInt(r.at(0, "SUMAINI"));
    return v;
}

std::int64_t AddDebit(store::Store& store, std::int64_t idgos, const DebitValues& values) {
    // Names are checked before the unit, so a bad name throws before an id is taken.
    CheckDebitNames(values);
    std::int64_t iddeb = 0;
    store.unit([&] {
        iddeb = TakeNextId(store.dataDir(), kServerSection, "IDDEB");
        // IDGOS, the 24 debit values, then the amount twice for SUMAINI and SUMAC make 28
        // parameters, one for each of the 28 marks.
        store::Params p{iddeb, idgos};
        for (store::Value& v : DebitParams(values)) p.push_back(std::move(v));
        p.push_back(values.amount);
        p.push_back(values.amount);
        store.exec(std::string("INSERT INTO Debit (IDDEB, IDGOS, ") + kDebitColumns +
                       ", SUMAINI, SUMAC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   p);
    });
    return iddeb;
}

void ModifyDebit(store::Store& store, std::int64_t iddeb, const DebitValues& values) {
    // Names are checked before any write, as on insert.
    CheckDebitNames(values);
    store::Params p = DebitParams(values);
    p.push_back(values.amount);
    p.push_back(values.amount);
    p.push_back(iddeb);
    // Expressions in SET read the row as it was before the update, so SUMAC = new amount - (old
    // SUMAINI - old SUMAC); for example, old 100 and 60 (40 paid) with a new amount of 150 give
    // SUMAC 110 and SUMAINI 150, and the parameters are the 24 values, the amount twice, then
    // IDDEB.
    store.exec(
        "UPDATE Debit SET GRUPA = ?, DOCJUS = ?, NR = ?, CATEG = ?, DENUM = ?, DINDATA = ?, "
        "PENDATA = ?, FISIER = ?, CAMP1 = ?, VAL1 = ?, CAMP2 = ?, VAL2 = ?, CAMP3 = ?, VAL3 = ?, "
        "CAMP4 = ?, VAL4 = ?, CAMP5 = ?, VAL5 = ?, CAMP6 = ?, VAL6 = ?, CAMP7 = ?, VAL7 = ?, "
        "CAMP8 = ?, VAL8 = ?, SUMAC = ? - (IFNULL(SUMAINI, 0) - IFNULL(SUMAC, 0)), SUMAINI = ? "
        "WHERE IDDEB = ?",
        p);
}

DeleteOutcome DeleteDebit(store::Store& store, std::optional<std::int64_t> iddeb,
                          Messages& messages) {
    DeleteOutcome outcome;
    // No selection gives an empty result, handled like a missing debit.
    const store::ResultSet r =
        iddeb
            ? store.query("SELECT IFNULL(SUMAINI, 0), IFNULL(SUMAC, 0) FROM Debit WHERE IDDEB = ?",
                          {*iddeb})
            : store::ResultSet{};
    if (r.empty()) {
        outcome.refusal = Refusal{kDebitListField, kNothingToDelete};
        return outcome;
    }
    // Any difference between SUMAINI and SUMAC means something was collected; for example, 100 and
    // 70 block the delete until the receipt or N.C. is cancelled.
    if (store::ToInt(r.rows[0][0]) != store::ToInt(r.rows[0][1])) {
        messages.Show(kDebitDeleteTitle,
                      "La debitul selectat s-a operat o incasare!\rAnulati mai intai chitanta sau "
                      "N.C.!",
                      kButtonsOk, MessageKind::Atentie);
        return outcome;
    }
    if (messages.Show(kDebitDeleteTitle, "Doriti sa stergem debitul selectat?", kButtonsDaNu,
                      MessageKind::Confirmare) != Answer::Da)
        return outcome;
    // iddeb is set here, because an empty result has already returned above.
    store.exec("DELETE FROM Debit WHERE IDDEB = ?", {*iddeb});
    outcome.deleted = true;
    return outcome;
}

}  // namespace velmora
