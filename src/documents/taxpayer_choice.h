// The choice of one taxpayer ("Alege un ROL"): a locality, then a taxpayer of
// it shown as name + " rol." + ROL; with the confirmation panel also the
// particulars of a confirmation of received debts. The rules here are those
// of the dialog's "Am ales": the checks in their order, the split of the
// classification entry into the group and its code, and the taxpayer found
// again by locality and shown text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "core/refusal.h"
#include "register/households.h"
#include "store/store.h"

namespace velmora {

// Field names of the dialog, as refusals name them.
inline constexpr const char* kChoiceLocalityField = "SatulX";
inline constexpr const char* kChoiceTaxpayerField = "TitularX";
inline constexpr const char* kChoiceAmountField = "Suma";
inline constexpr const char* kChoiceBordereauField = "BordNr";
inline constexpr const char* kChoiceAddressNumberField = "AdrNr";
inline constexpr const char* kChoiceAddresseeField = "NumeDest";

// The marker between a group and its code in a classification entry.
inline constexpr const char* kNaturalPersonMarker = "  >> PF >>  ";
inline constexpr const char* kLegalPersonMarker = "  >> PJ >>  ";

// What the confirmation panel gathers.
struct ConfirmationInput {
    double suma = 0;  // lei as typed; the whole part is stored
    CalendarDate dataConf{};
    std::int64_t bordNr = 0;
    CalendarDate bordData{};
    std::string classification;  // the chosen entry of the classification list
    std::string numeDest;
    std::string locDest;
    std::string adrDest;
    std::int64_t adrNr = 0;
    CalendarDate adrData{};
};

// The group and the code of a classification entry.
struct ClassificationParts {
    std::string natcl;
    std::string codcl;
    bool operator==(const ClassificationParts&) const = default;
};

// Everything "Am ales" was given: the locality, the shown taxpayer text and,
// with the panel, the confirmation's particulars.
struct ChoiceInput {
    std::string satul;
    std::string titular;
    std::optional<ConfirmationInput> confirmation;  // set when the panel is shown
};

// A confirmed choice.
struct Choice {
    Household taxpayer;  // the chosen taxpayer, kept for the caller
    std::optional<ConfirmationInput> confirmation;
    ClassificationParts classification;  // empty without the panel
};

struct ChoiceOutcome {
    std::optional<Refusal> refusal;
    std::optional<Choice> choice;
};

// The localities that have taxpayers, in name order.
std::vector<std::string> ChoiceLocalities(store::Store& store);

// The taxpayers of SATUL: IDGOS, SATUL, ROL, NUMEP, NUMER (the shown text),
// CNP, ADRESA, ordered by the shown text.
store::ResultSet ChoiceTaxpayers(store::Store& store, std::string_view satul);

// NUMEP + " rol." + ROL.
std::string ShownTaxpayer(std::string_view numep, std::string_view rol);

// One entry per classification group and natural-person code, and a second
// one with the legal-person code when it differs, in group order.
std::vector<std::string> ClassificationEntries(store::Store& store);

// The group before the marker and the code after it (trimmed); an entry
// without a marker is a group without a code.
ClassificationParts SplitClassification(std::string_view entry);

// The checks of "Am ales" in their order; the first that fails.
std::optional<Refusal> CheckChoice(const ChoiceInput& input);

// The checks, then the taxpayer found by locality and shown text ("Nu exista
// Titularul in satul ales!" when there is none).
ChoiceOutcome ConfirmChoice(store::Store& store, const ChoiceInput& input);

}  // namespace velmora
