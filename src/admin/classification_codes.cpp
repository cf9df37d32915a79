/*
 * Lists, finds, checks, adds, changes and deletes the classification codes in CodCL, each only for
 * the administrator. Every check compacts the input, requires the group and both accounts,
 * validates an account only when it begins with "RO", and refuses a group name already used,
 * comparing ASCII upper case. Adding and changing run the same check and throw CodeRefused on a
 * refusal; their writes go inside store.unit. Changing keeps the name and also rewrites CODCLAS in
 * Chitante for each account that changed. Deleting refuses the seeded codes and asks first.
 */
#include "admin/classification_codes.h"

#include "admin/permissions.h"
#include "core/counters.h"
#include "core/text.h"
#include "core/validation.h"

namespace velmora {
namespace {

constexpr const char* kDeleteTitle = "Stergere creanta";

void RequireAdmin(const CurrentUser& user) {
    Require(user, Action::Administer);
}

// Upper case as SQLite's UPPER gives it (ASCII letters only), so a name and
// UPPER(GRUPA) are compared on the same terms.
std::string AsciiUpper(std::string text) {
    // Only ASCII letters change, matching SQLite's UPPER: "taxa" becomes "TAXA", while other bytes
    // are left as they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool StartsWithRo(const std::string& account) {
    return account.starts_with("RO");
}

std::optional<Refusal> MissingField(const CodeInput& input) {
    if (input.group.empty()) return Refusal{kCodeFieldGroup, "Lipseste denumirea creantei!"};
    if (input.naturalAccount.empty()) return Refusal{kCodeFieldNatural, "Lipseste contul!"};
    if (input.legalAccount.empty()) return Refusal{kCodeFieldLegal, "Lipseste contul!"};
    return std::nullopt;
}

std::optional<Refusal> WrongAccount(const CodeInput& input) {
    // The natural person's account is checked first; an account not beginning with "RO" is
    // accepted as typed.
    for (const auto& [field, account] : {std::pair{kCodeFieldNatural, &input.naturalAccount},
                                         std::pair{kCodeFieldLegal, &input.legalAccount}}) {
        if (StartsWithRo(*account) && !IsValidAccount(*account))
            return Refusal{field, "Cont incorect!"};
    }
    return std::nullopt;
}

bool NameTaken(store::Store& store, const std::string& group,
               std::optional<std::int64_t> modifying) {
    std::string sql = "SELECT IDCOD FROM CodCL WHERE UPPER(GRUPA)=?";
    store::Params params{AsciiUpper(group)};
    // When changing a code, its own row is excluded, so keeping the same name is not taken as a
    // clash.
    if (modifying) {
        sql += " AND IDCOD<>?";
        params.emplace_back(*modifying);
    }
    return !store.query(sql, params).empty();
}

void CompactInput(CodeInput& input) {
    input.group = CompactSpaces(input.group);
    input.naturalAccount = CompactSpaces(input.naturalAccount);
    input.legalAccount = CompactSpaces(input.legalAccount);
}

void RequirePassing(store::Store& store, const CurrentUser& user, CodeInput& input,
                    std::optional<std::int64_t> modifying) {
    // Add and modify have no way to return a refusal, so it becomes a CodeRefused exception
    // carrying it.
    if (auto refusal = CheckClassificationCode(store, user, input, modifying))
        throw CodeRefused(std::move(*refusal));
}

ClassificationCode CodeOfRow(const store::ResultSet& rows, std::size_t row) {
    return {store::ToInt(rows.at(row, "IDCOD")), store::ToText(rows.at(row, "GRUPA")),
            store::ToText(rows.at(row, "CODCLF")), store::ToText(rows.at(row, "CODCLJ")),
            store::ToText(rows.at(row, "TIP"))};
}

// Brings the collection lines of GROUP to the account of their kind of person.
void UpdateCollectionLines(store::Store& store, const std::string& group, const char* personKind,
                           const std::string& account) {
    // TIPF picks the kind of person: "F" for natural, "J" for legal.
    store.exec("UPDATE Chitante SET CODCLAS=? WHERE GRUPA=? AND TIPF=?",
               {account, group, std::string(personKind)});
}

}  // namespace

std::optional<Refusal> CheckCodeToModify(std::optional<std::int64_t> selected) {
    if (!selected) return Refusal{kCodeListField, "Nu aveti ce modifica!"};
    return std::nullopt;
}

std::optional<Refusal> CheckCodeToDelete(std::optional<std::int64_t> selected) {
    if (!selected) return Refusal{kCodeListField, "Nu aveti ce sterge!"};
    return std::nullopt;
}

store::ResultSet ListClassificationCodes(store::Store& store, const CurrentUser& user) {
    RequireAdmin(user);
    return store.query("SELECT * FROM CodCL ORDER BY TIP, GRUPA");
}

std::optional<ClassificationCode> FindClassificationCode(store::Store& store,
                                                         const CurrentUser& user, std::int64_t id) {
    RequireAdmin(user);
    const store::ResultSet rows = store.query("SELECT * FROM CodCL WHERE IDCOD=?", {id});
    if (rows.empty()) return std::nullopt;
    return CodeOfRow(rows, 0);
}

std::optional<Refusal> CheckClassificationCode(store::Store& store, const CurrentUser& user,
                                               CodeInput& input,
                                               std::optional<std::int64_t> modifying) {
    RequireAdmin(user);
    // The input is compacted in place, so the caller and the later insert or update see the
    // compacted text.
    CompactInput(input);
    if (auto refusal = MissingField(input)) return refusal;
    if (auto refusal = WrongAccount(input)) return refusal;
    if (NameTaken(store, input.group, modifying))
        return Refusal{kCodeFieldGroup, "Exista deja creanta in lista!!"};
    return std::nullopt;
}

bool ValidateClassificationCode(store::Store& store, const CurrentUser& user, CodeInput& input,
                                std::optional<std::int64_t> modifying, Complaint& complaint) {
    const auto refusal = CheckClassificationCode(store, user, input, modifying);
    // The refusal goes to COMPLAINT at its field; the result is true only when there was no
    // refusal.
    if (refusal) complaint.Complain(refusal->field, refusal->text);
    return !refusal;
}

std::int64_t AddClassificationCode(store::Store& store, const CurrentUser& user, CodeInput input) {
    RequirePassing(store, user, input, std::nullopt);
    // The id is taken before the insert, outside the unit; each new row gets TIP 'T'.
    const std::int64_t id = TakeNextId(store.dataDir(), "SERVER", "IDCOD");
    store.unit([&] {
        store.exec("INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (?, ?, ?, ?, 'T')",
                   {id, input.group, input.naturalAccount, input.legalAccount});
    });
    return id;
}

void ModifyClassificationCode(store::Store& store, const CurrentUser& user, std::int64_t id,
                              CodeInput input) {
    const auto old = FindClassificationCode(store, user, id);
    if (!old) throw std::invalid_argument("Codul de clasificare nu mai exista.");
    // The stored name replaces the typed one, so the name check runs on the old name with this
    // code's own row excluded.
    input.group = old->group;  // the name cannot be changed
    RequirePassing(store, user, input, id);
    // The collection lines and the code change in one unit; lines are matched by the old group and
    // updated only for an account that changed.
    store.unit([&] {
        if (input.naturalAccount != old->naturalAccount)
            UpdateCollectionLines(store, old->group, "F", input.naturalAccount);
        if (input.legalAccount != old->legalAccount)
            UpdateCollectionLines(store, old->group, "J", input.legalAccount);
        store.exec("UPDATE CodCL SET CODCLF=?, CODCLJ=? WHERE IDCOD=?",
                   {input.naturalAccount, input.legalAccount, id});
    });
}

bool DeleteClassificationCode(store::Store& store, const CurrentUser& user, std::int64_t id,
                              Messages& messages) {
    RequireAdmin(user);
    // A seeded code, with an id up to kLastSeededCodeId, is refused with an error and no question
    // is asked.
    if (id <= kLastSeededCodeId) {
        messages.Show(kDeleteTitle, "Nu aveti voie sa stergeti aceasta creanta!", kButtonsOk,
                      MessageKind::Eroare);
        return false;
    }
    if (messages.Show(kDeleteTitle, "Sunteti sigur ca vreti sa stergeti creanta?!", kButtonsDaNu,
                      MessageKind::Atentie) != Answer::Da)
        return false;
    store.unit([&] { store.exec("DELETE FROM CodCL WHERE IDCOD=?", {id}); });
    return true;
}

}  // namespace velmora
