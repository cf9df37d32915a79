/*
 * Backs the household register. ApplyRegisterFilter turns a change of one filter field into a new
 * filter and new field texts, ListHouseholds reads the matching Gospodar rows, and RefreshRegister
 * or ReopenRegister position the list on a current row that SelectionRefresh reports.
 * CheckHousehold normalises an edited household and refuses it at the first failing check.
 * AddHousehold, ModifyHousehold and DeleteHousehold write only after their checks or
 * confirmations, each inside one store unit.
 */
#include "register/households.h"

#include <algorithm>
#include <array>

#include "admin/localities.h"
#include "core/counters.h"
#include "core/text.h"
#include "core/validation.h"
#include "register/pages.h"

namespace velmora {
namespace {

constexpr const char* kDeleteTitle = "Stergere gospodarie";

// Blanks at the right end do not count in a fixed-width text field.
std::string RightTrimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The values of the household's columns in the order of kHouseholdColumns
// after IDGOS.
store::Params HouseholdValues(const Household& h) {
    // Thirteen values for the columns after IDGOS. AddHousehold puts IDGOS in front of them and
    // ModifyHousehold appends it for the WHERE, so this order must match both statements.
    return {h.satul,
            h.rol,
            h.numep,
            h.cnp,
            h.adresa,
            h.tip,
            FlagText(h.scclad),
            FlagText(h.sccc),
            FlagText(h.scauto),
            FlagText(h.scti),
            h.scte,
            h.obs,
            h.notax};
}

// True for empty text, so callers check length or emptiness first.
bool IsDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Digit(char c) {
    return c - '0';
}

// Gregorian rule: 2000 and 2024 are leap years, 1900 is not.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsRealDate(int year, int month, int day) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month range is checked before kDays is indexed. February gets 29 days only in a leap
    // year, so 29 February 1900 is refused and 29 February 2000 accepted.
    if (month < 1 || month > 12 || day < 1) return false;
    const int last = (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
    return day <= last;
}

// Appends at the end, so existing entries keep their order.
void AddLocalityIfNew(std::vector<std::string>& localities, const std::string& locality) {
    if (std::find(localities.begin(), localities.end(), locality) == localities.end())
        localities.push_back(locality);
}

// The ROL field shows the current household's ROL; it keeps its text when the
// list is empty.
void PutCurrentRol(RegisterView& view) {
    if (const Household* h = view.currentHousehold()) view.rol = h->rol;
}

std::optional<std::size_t> IndexOf(const std::vector<Household>& rows, std::int64_t id) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].idgos == id) return i;
    return std::nullopt;
}

std::optional<std::size_t> FirstWithPrefix(const std::vector<Household>& rows,
                                           const std::string& prefix) {
    // A case-sensitive starts-with test on the stored name.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].numep.rfind(prefix, 0) == 0) return i;
    return std::nullopt;
}

bool AskDelete(Messages& messages, const std::string& text, MessageKind kind) {
    // Any answer other than Da counts as a refusal.
    return messages.Show(kDeleteTitle, text, kButtonsDaNu, kind) == Answer::Da;
}

// The four questions before a household is deleted; true when all are
// answered DA.
bool ConfirmDelete(Messages& messages, const Household& h) {
    // The questions are asked in turn, and the first one not answered DA ends the sequence. Only a
    // refusal of the fourth adds a closing message.
    if (!AskDelete(messages,
                   "Doriti sa stergeti gospodaria cu \rnr.ROL " + h.rol + " din " + h.satul + "?",
                   MessageKind::Confirmare))
        return false;
    if (!AskDelete(messages, "Stergem toata istoria omului din calculator ?!",
                   MessageKind::Atentie))
        return false;
    if (!AskDelete(messages,
                   "Se sterg toate chitantele omului de-a lungul vremii !!!\r"
                   "Va dati seama ca se modifica toate soldurile ?!",
                   MessageKind::Atentie))
        return false;
    if (!AskDelete(messages, "Deci va asumati riscul sa schimbati toate rapoartele de pana acum ?!",
                   MessageKind::Atentie)) {
        messages.Show("Emotii mari", "Bine ati revenit cu picioarele pe pamant !", kButtonsOk,
                      MessageKind::Informatie);
        return false;
    }
    return true;
}

// Deletes the household, its page rows, obligations and balances, advancing
// PROGRESS to the marks of each table.
void DeleteHouseholdRows(store::Store& store, const Household& h, Progress& progress) {
    struct Step {
        const char* table;
        int mark;
    };
    static constexpr std::array<Step, 8> kById{{{"Gospodar", 10},
                                                {"Pag1", 20},
                                                {"Pag2", 30},
                                                {"Pag4", 30},
                                                {"Pag5", 40},
                                                {"Pag6", 50},
                                                {"Pag7", 60},
                                                {"Pag8", 70}}};
    static constexpr std::array<Step, 2> kByRol{{{"Datorii", 80}, {"SoldCalc", 85}}};
    // PROGRESS advances by the gap between consecutive marks, so it totals 85. Pag4 shares Pag2's
    // mark of 30 and adds nothing, and the two ROL tables add 10 and 5.
    int position = 0;
    for (const Step& step : kById) {
        store.exec(std::string("DELETE FROM ") + step.table + " WHERE IDGOS = ?", {h.idgos});
        progress.Step(step.mark - position);
        position = step.mark;
    }
    for (const Step& step : kByRol) {
        // Obligations and balances are matched by locality and ROL, so H must carry the stored
        // values of both.
        store.exec(std::string("DELETE FROM ") + step.table + " WHERE SATUL = ? AND ROL = ?",
                   {h.satul, h.rol});
        progress.Step(step.mark - position);
        position = step.mark;
    }
}

}  // namespace

// --- filter --------------------------------------------------------------------------

RegisterFilterStep ApplyRegisterFilter(const RegisterFilterInput& input) {
    RegisterFilterStep step;
    // Each call builds the filter afresh. The locality is kept whenever its box is not empty, and
    // the ROL only when the ROL field itself changed and is not blank. So a change of the name or
    // locality field drops an earlier ROL condition.
    if (!input.locality.empty()) step.filter.satul = RightTrimmed(input.locality);
    // Blankness is tested after a full trim, but the stored value loses only trailing blanks.
    if (input.sender == FilterSender::Rol && !Trim(input.rol).empty())
        step.filter.rol = RightTrimmed(input.rol);
    // Example: with SATUL and ROL in force and a non-empty locality box, editing the name leaves
    // only SATUL. So refiltered is true and the list restarts at its first row.
    step.refiltered = step.filter != input.active;
    step.name = input.name;
    step.rol = input.rol;
    switch (input.sender) {
        case FilterSender::Locality:
            step.name.clear();
            step.rol.clear();
            break;
        case FilterSender::Name:
            // A non-blank name becomes the positioning prefix exactly as typed, untrimmed.
            if (Trim(input.name).empty())
                step.rol.clear();
            else
                step.namePrefix = input.name;
            break;
        case FilterSender::Rol:
            break;
    }
    return step;
}

// Values are bound as parameters. A filter with only SATUL gives WHERE SATUL = ? before ORDER BY
// SATUL, NUMEP, ROL, and an empty filter gives no WHERE.
BoundQuery RegisterQuery(const RegisterFilter& filter) {
    BoundQuery q;
    q.sql = std::string("SELECT ") + kHouseholdColumns + " FROM Gospodar";
    std::string where;
    if (filter.satul) {
        where += "SATUL = ?";
        q.params.emplace_back(*filter.satul);
    }
    if (filter.rol) {
        if (!where.empty()) where += " AND ";
        where += "ROL = ?";
        q.params.emplace_back(*filter.rol);
    }
    if (!where.empty()) q.sql += " WHERE " + where;
    q.sql += " ORDER BY SATUL, NUMEP, ROL";
    return q;
}

std::vector<Household> ListHouseholds(store::Store& store, const RegisterFilter& filter) {
    const BoundQuery q = RegisterQuery(filter);
    std::vector<Household> rows;
    store.forEach(q.sql, q.params,
                  [&](const store::Row& row) { rows.push_back(HouseholdFromRow(row)); });
    return rows;
}

const Household* RegisterView::currentHousehold() const {
    // Also null when the index lies past the rows, so callers need not check the range.
    if (!current || *current >= rows.size()) return nullptr;
    return &rows[*current];
}

RegisterView RefreshRegister(store::Store& store, const RegisterFilterInput& input,
                             std::optional<std::int64_t> currentId) {
    const RegisterFilterStep step = ApplyRegisterFilter(input);
    RegisterView view;
    view.filter = step.filter;
    view.rows = ListHouseholds(store, step.filter);
    view.locality = input.locality;
    view.name = step.name;
    view.rol = step.rol;
    // An empty list leaves current empty and the ROL field as the step left it.
    if (view.rows.empty()) return view;
    // Positioning goes in order: the first row, then the previous household if the filter is
    // unchanged and it is still listed, then the first name match, which wins over both.
    view.current = 0;
    if (!step.refiltered && currentId)
        if (auto kept = IndexOf(view.rows, *currentId)) view.current = kept;
    if (step.namePrefix)
        if (auto found = FirstWithPrefix(view.rows, *step.namePrefix)) view.current = found;
    PutCurrentRol(view);
    return view;
}

RegisterView ReopenRegister(store::Store& store, const RegisterFilter& filter,
                            std::optional<std::int64_t> id) {
    RegisterView view;
    view.filter = filter;
    view.rows = ListHouseholds(store, filter);
    if (filter.satul) view.locality = *filter.satul;
    if (view.rows.empty()) return view;
    view.current = 0;
    if (id)
        if (auto found = IndexOf(view.rows, *id)) view.current = found;
    // The list is non-empty here and current is in range, so the dereference holds.
    const Household& h = *view.currentHousehold();
    view.locality = h.satul;
    view.name = h.numep;
    view.rol = h.rol;
    return view;
}

SelectionInfo SelectionRefresh(const RegisterView& view) {
    SelectionInfo info;
    const Household* h = view.currentHousehold();
    // Without a current household the default info is returned, with count "0" and nothing shown.
    if (!h) return info;
    info.remarks = h->obs;
    info.count = std::to_string(view.count());
    info.shown = *h;
    return info;
}

// --- checks --------------------------------------------------------------------------

bool IsValidPersonalCode(std::string_view code) {
    // Example: 1800101221144 starts with 1, so its date is 1980-01-01. Its first twelve digits
    // times the key sum to 136, and 136 mod 11 is 4, which matches the last digit.
    static constexpr std::string_view kKey = "279146358279";
    if (code.size() != 13 || !IsDigits(code)) return false;
    const int first = Digit(code[0]);
    // A first digit of 5 or 6 places the date in the 2000s, while 1, 2 and 7 to 9 place it in the
    // 1900s.
    if (first == 0 || first == 3 || first == 4) return false;
    const bool twentieth = first == 1 || first == 2 || first >= 7;
    const int year = (twentieth ? 1900 : 2000) + Digit(code[1]) * 10 + Digit(code[2]);
    const int month = Digit(code[3]) * 10 + Digit(code[4]);
    const int day = Digit(code[5]) * 10 + Digit(code[6]);
    if (!IsRealDate(year, month, day)) return false;
    int sum = 0;
    for (std::size_t i = 0; i < kKey.size(); ++i) sum += Digit(code[i]) * Digit(kKey[i]);
    int control = sum % 11;
    if (control == 10) control = 1;
    return control == Digit(code[12]);
}

std::int64_t ExemptAmount(std::string_view text) {
    const std::string trimmed = Trim(text);
    // At most 18 digits always fit in a 64-bit integer, so stoll cannot overflow. A sign, an inner
    // blank or any other character gives 0.
    if (trimmed.empty() || trimmed.size() > 18 || !IsDigits(trimmed)) return 0;
    return std::stoll(trimmed);
}

void NormaliseHousehold(Household& h) {
    h.adresa = CompactSpaces(h.adresa);
    h.satul = ToUpperRo(CompactSpaces(h.satul));
    h.rol = ToUpperRo(CompactSpaces(h.rol));
    h.numep = ToUpperRo(CompactSpaces(h.numep));
    h.cnp = Trim(h.cnp);
    h.obs = JoinLines(h.obs);
}

bool RolTaken(store::Store& store, const std::string& locality, const std::string& rol,
              std::optional<std::int64_t> exceptId) {
    std::string sql = "SELECT COUNT(*) FROM Gospodar WHERE SATUL = ? AND ROL = ?";
    store::Params params{locality, rol};
    // Excluding the edited row lets a household keep its own ROL when modified.
    if (exceptId) {
        sql += " AND IDGOS <> ?";
        params.emplace_back(*exceptId);
    }
    return store::ToInt(store.scalar(sql, params)) > 0;
}

std::optional<Refusal> CheckHousehold(store::Store& store, Household& h,
                                      std::optional<std::int64_t> editedId) {
    // Normalising first means the checks, the uniqueness query and the later write all see the
    // stored form. The caller's copy sees it too, since H is changed in place.
    NormaliseHousehold(h);
    if (h.satul.empty()) return Refusal{kHouseholdLocalityField, "Lipseste Localitatea!"};
    if (h.rol.empty()) return Refusal{kHouseholdRolField, "Numar de ROL incorect!"};
    // An empty code passes; a non-empty one must be either a valid personal code or a valid fiscal
    // code.
    if (!h.cnp.empty() && !IsValidPersonalCode(h.cnp) && !IsValidFiscalCode(h.cnp))
        return Refusal{kHouseholdCodeField, "CNP / CUI incorect!"};
    if (h.numep.empty()) return Refusal{kHouseholdNameField, "Lipseste Capul de gospodarie!"};
    // The store is queried only after every local check has passed.
    if (RolTaken(store, h.satul, h.rol, editedId))
        return Refusal{kHouseholdRolField, "Numarul de ROL exista deja in localitatea aleasa!"};
    return std::nullopt;
}

// --- editor lists --------------------------------------------------------------------

std::vector<std::string> KnownAddresses(store::Store& store) {
    std::vector<std::string> addresses;
    // Addresses that are blank after trimming are left out, and duplicates appear once.
    store.forEach("SELECT DISTINCT ADRESA FROM Gospodar WHERE TRIM(ADRESA) <> '' ORDER BY ADRESA",
                  {}, [&](const store::Row& row) { addresses.push_back(row.text(0)); });
    return addresses;
}

Household HouseholdFromRow(const store::Row& row) {
    Household h;
    // Indexes follow kHouseholdColumns. A flag is true only for exactly DA, so padded or
    // lower-case text reads as false.
    h.idgos = row.integer(0);
    h.satul = row.text(1);
    h.rol = row.text(2);
    h.numep = row.text(3);
    h.cnp = row.text(4);
    h.adresa = row.text(5);
    h.tip = row.text(6);
    h.scclad = row.text(7) == "DA";
    h.sccc = row.text(8) == "DA";
    h.scauto = row.text(9) == "DA";
    h.scti = row.text(10) == "DA";
    h.scte = row.integer(11);
    h.obs = row.text(12);
    h.notax = row.text(13);
    return h;
}

bool Household::naturalPerson() const {
    return Trim(tip) == kPersonTypeNatural;
}

bool Household::exemptFromIncreases() const {
    return Trim(notax) == "DA";
}

const char* FlagText(bool flag) {
    return flag ? "DA" : "NU";
}

Household NewHousehold(const std::string& registerLocality) {
    Household h;
    h.satul = registerLocality;
    return h;
}

std::optional<Household> ReadHousehold(store::Store& store, std::int64_t id) {
    std::optional<Household> found;
    store.forEach(std::string("SELECT ") + kHouseholdColumns + " FROM Gospodar WHERE IDGOS = ?",
                  {id}, [&](const store::Row& row) {
                      // If several rows share the IDGOS, the first one read is kept.
                      if (!found) found = HouseholdFromRow(row);
                  });
    return found;
}

// --- add, modify, delete -------------------------------------------------------------

HouseholdOutcome AddHousehold(store::Store& store, Household typed,
                              std::vector<std::string>& localities) {
    HouseholdOutcome outcome;
    // The check runs before an IDGOS is taken, so a refused household uses no number.
    outcome.refusal = CheckHousehold(store, typed, std::nullopt);
    if (outcome.refusal) return outcome;
    typed.idgos = TakeNextId(store.dataDir(), "SERVER", "IDGOS");
    store.unit([&] {
        store::Params params{typed.idgos};
        for (store::Value& v : HouseholdValues(typed)) params.push_back(std::move(v));
        store.exec(std::string("INSERT INTO Gospodar (") + kHouseholdColumns +
                       ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   params);
        InsertDefaultPages(store, typed.idgos);
    });
    // Sate.lst is rewritten only when the locality is new to LOCALITIES.
    if (std::find(localities.begin(), localities.end(), typed.satul) == localities.end()) {
        AddLocalityIfNew(localities, typed.satul);
        RewriteLocalityFile(store.dataDir(), localities);
    }
    outcome.idgos = typed.idgos;
    return outcome;
}

std::optional<Refusal> CheckHouseholdToModify(const RegisterView& view) {
    if (!view.currentHousehold()) return Refusal{kHouseholdListField, "Nu aveti ce modifica!"};
    return std::nullopt;
}

HouseholdOutcome ModifyHousehold(store::Store& store, std::int64_t id, Household changed,
                                 std::vector<std::string>& localities) {
    HouseholdOutcome outcome;
    // The old locality and ROL are read before the update, because obligations and balances are
    // found by that pair.
    const std::optional<Household> old = ReadHousehold(store, id);
    if (!old) {
        outcome.refusal = Refusal{kHouseholdListField, "Nu aveti ce modifica!"};
        return outcome;
    }
    outcome.refusal = CheckHousehold(store, changed, id);
    if (outcome.refusal) return outcome;
    changed.idgos = id;
    store.unit([&] {
        store::Params params = HouseholdValues(changed);
        params.emplace_back(id);
        store.exec(
            "UPDATE Gospodar SET SATUL = ?, ROL = ?, NUMEP = ?, CNP = ?, ADRESA = ?, TIP = ?, "
            "SCCLAD = ?, SCCC = ?, SCAUTO = ?, SCTI = ?, SCTE = ?, OBS = ?, NOTAX = ? "
            "WHERE IDGOS = ?",
            params);
        // These run in the same unit as the household update, so both change together or not at
        // all. When locality and ROL are unchanged, they set the same values again.
        for (const char* table : {"Datorii", "SoldCalc"})
            store.exec(std::string("UPDATE ") + table +
                           " SET SATUL = ?, ROL = ? WHERE SATUL = ? AND ROL = ?",
                       {changed.satul, changed.rol, old->satul, old->rol});
    });
    AddLocalityIfNew(localities, changed.satul);
    outcome.idgos = id;
    return outcome;
}

std::optional<std::int64_t> NeighbourAfterDelete(const std::vector<Household>& rows,
                                                 std::int64_t deletedId) {
    // Example: with rows 5, 8 and 9, deleting 8 gives 5 and deleting 5 gives 8. Deleting a sole
    // row gives none.
    const std::optional<std::size_t> at = IndexOf(rows, deletedId);
    if (!at) return std::nullopt;
    if (*at > 0) return rows[*at - 1].idgos;
    if (*at + 1 < rows.size()) return rows[*at + 1].idgos;
    return std::nullopt;
}

HouseholdDeleteOutcome DeleteHousehold(store::Store& store, const RegisterView& view,
                                       Messages& messages, Progress& progress) {
    HouseholdDeleteOutcome outcome;
    const Household* current = view.currentHousehold();
    if (!current) {
        outcome.refusal = Refusal{kHouseholdListField, "Nu aveti ce sterge!"};
        return outcome;
    }
    const Household h = *current;
    // Answering NU to any question returns with no refusal and deleted still false.
    if (!ConfirmDelete(messages, h)) return outcome;
    {
        // The progress display is scoped to the deletion alone, with a total of 100 against which
        // the marks advance.
        const ProgressShown shown(progress, "Sterg gospodaria...", 100);
        store.unit([&] { DeleteHouseholdRows(store, h, progress); });
    }
    outcome.deleted = true;
    // The neighbour comes from VIEW's rows, which still list the deleted household.
    outcome.next = NeighbourAfterDelete(view.rows, h.idgos);
    return outcome;
}

}  // namespace velmora
