// The budget classification codes (CodCL): for each tax group ("creanta")
// the treasury accounts into which natural and legal persons pay it. Listing,
// the checks of the code dialog, adding, modifying and deleting. Every entry
// point requires the ADMIN role.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "admin/users.h"
#include "core/interaction.h"
#include "core/refusal.h"
#include "store/store.h"

namespace velmora {

// Codes up to this identifier are the seeded ones and cannot be deleted.
inline constexpr std::int64_t kLastSeededCodeId = 12;

// The field names under which the dialog's complaints are shown.
inline constexpr const char* kCodeFieldGroup = "GRUPA";
inline constexpr const char* kCodeFieldNatural = "CODCLF";
inline constexpr const char* kCodeFieldLegal = "CODCLJ";
inline constexpr const char* kCodeListField = "GridCoduri";

struct ClassificationCode {
    std::int64_t id = 0;
    std::string group;           // GRUPA
    std::string naturalAccount;  // CODCLF
    std::string legalAccount;    // CODCLJ
    std::string type;            // TIP: "I" the four taxes, "T" other duties
};

// What the code dialog gathers.
struct CodeInput {
    std::string group;
    std::string naturalAccount;
    std::string legalAccount;
};

// Thrown by Add/Modify when the input does not pass the checks: the screen
// checks first (ValidateClassificationCode), so this is a failure, never
// the way a refusal reaches the clerk.
using CodeRefused = Refused<Refusal>;

// "Modifica" and "Sterge" with no code SELECTED (an empty list): "Nu aveti
// ce modifica!", "Nu aveti ce sterge!" at the list.
std::optional<Refusal> CheckCodeToModify(std::optional<std::int64_t> selected);
std::optional<Refusal> CheckCodeToDelete(std::optional<std::int64_t> selected);

// Every code, ordered by TIP then GRUPA, all columns of CodCL.
store::ResultSet ListClassificationCodes(store::Store& store, const CurrentUser& user);

// The code with identifier ID, if any.
std::optional<ClassificationCode> FindClassificationCode(store::Store& store,
                                                         const CurrentUser& user, std::int64_t id);

// Compacts the spaces of every field of INPUT, then checks it in this order:
// the name is not empty; the natural-person account, then the legal-person
// account, is not empty; an account starting "RO" is a valid IBAN (the
// natural-person account first); no other code (other than MODIFYING) has the
// name without regard to case. Returns the first refusal.
std::optional<Refusal> CheckClassificationCode(store::Store& store, const CurrentUser& user,
                                               CodeInput& input,
                                               std::optional<std::int64_t> modifying);

// The checks above, a refusal shown through COMPLAINT at its field. True when
// the input passes.
bool ValidateClassificationCode(store::Store& store, const CurrentUser& user, CodeInput& input,
                                std::optional<std::int64_t> modifying, Complaint& complaint);

// Adds a code of type "T" with the next IDCOD; returns its identifier.
// Throws CodeRefused when the input does not pass the checks.
std::int64_t AddClassificationCode(store::Store& store, const CurrentUser& user, CodeInput input);

// Stores new accounts for code ID (its name stays). When an account changed,
// the collection lines of the group take the new account of their kind of
// person: the natural-person account on lines with TIPF "F", the legal-person
// account on lines with TIPF "J". Throws CodeRefused when the input does not
// pass the checks, std::invalid_argument when there is no code ID.
void ModifyClassificationCode(store::Store& store, const CurrentUser& user, std::int64_t id,
                              CodeInput input);

// Deletes code ID after the clerk confirms. A seeded code (IDCOD up to 12) is
// refused with an error. Returns true when the code was deleted.
bool DeleteClassificationCode(store::Store& store, const CurrentUser& user, std::int64_t id,
                              Messages& messages);

}  // namespace velmora
