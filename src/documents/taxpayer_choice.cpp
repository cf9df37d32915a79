/*
 * Backs the taxpayer-choice dialog with store queries and checks. It builds the locality list, the
 * taxpayer list whose shown text SQL builds through kShownSql, and the classification entries,
 * which it can split back into group and code. ConfirmChoice runs CheckChoice and then looks the
 * taxpayer up again by locality and shown text, so the displayed text must equal what the lookup
 * compares. A ChoiceOutcome never carries both a refusal and a choice.
 */
#include "documents/taxpayer_choice.h"

#include "admin/classification.h"
#include "core/text.h"

namespace velmora {

namespace {

constexpr std::string_view kMarkerStart = "  >> P";

// The shown text as SQL builds it, so the list and the search agree.
constexpr const char* kShownSql = "COALESCE(NUMEP, '') || ' rol.' || COALESCE(ROL, '')";

// The panel's checks, in order: amount, bordereau number, address number, addressee name. !(suma >
// 0) also refuses a NaN amount.
std::optional<Refusal> CheckPanel(const ConfirmationInput& c) {
    if (!(c.suma > 0)) return Refusal{kChoiceAmountField, "Mai trebuie si-o suma pe aici..."};
    if (c.bordNr <= 0) return Refusal{kChoiceBordereauField, "Numar borderou incorect!"};
    if (c.adrNr <= 0) return Refusal{kChoiceAddressNumberField, "Numar adresa inaintata incorect!"};
    if (Trim(c.numeDest).empty())
        return Refusal{kChoiceAddresseeField, "Lipseste Nume destinatar!"};
    return std::nullopt;
}

// The taxpayer of SATUL shown as SHOWN (the first by IDGOS).
std::optional<Household> FindTaxpayer(store::Store& store, const std::string& satul,
                                      const std::string& shown) {
    std::optional<Household> found;
    store.forEach(std::string("SELECT ") + kHouseholdColumns +
                      " FROM Gospodar WHERE SATUL = ? AND " + kShownSql +
                      " = ? ORDER BY IDGOS LIMIT 1",
                  {satul, shown}, [&](const store::Row& row) { found = HouseholdFromRow(row); });
    return found;
}

}  // namespace

std::vector<std::string> ChoiceLocalities(store::Store& store) {
    return DistinctValues(store, "Gospodar", "SATUL");
}

store::ResultSet ChoiceTaxpayers(store::Store& store, std::string_view satul) {
    return store.query(std::string("SELECT IDGOS, SATUL, ROL, NUMEP, ") + kShownSql +
                           " AS NUMER, CNP, ADRESA FROM Gospodar WHERE SATUL = ? "
                           "ORDER BY SATUL, NUMER",
                       {std::string(satul)});
}

std::string ShownTaxpayer(std::string_view numep, std::string_view rol) {
    return std::string(numep) + " rol." + std::string(rol);
}

// GROUP BY removes duplicate triples, and COALESCE turns NULLs into empty text. Example: group "A"
// with codes "1" and "2" yields "A  >> PF >>  1" and "A  >> PJ >>  2". If both codes are "1", only
// the first entry is added.
std::vector<std::string> ClassificationEntries(store::Store& store) {
    std::vector<std::string> entries;
    store.forEach(
        "SELECT COALESCE(GRUPA, ''), COALESCE(CODCLF, ''), COALESCE(CODCLJ, '') FROM CodCL "
        "GROUP BY GRUPA, CODCLF, CODCLJ ORDER BY GRUPA",
        {}, [&](const store::Row& row) {
            const std::string grupa = row.text(0);
            const std::string codclf = row.text(1);
            const std::string codclj = row.text(2);
            entries.push_back(grupa + kNaturalPersonMarker + codclf);
            if (codclj != codclf) entries.push_back(grupa + kLegalPersonMarker + codclj);
        });
    return entries;
}

// Both markers have the same length, so skipping by the natural-person marker's length works for
// either one. Example: "A  >> PJ >>  2 " splits into "A" and "2". An entry cut short inside the
// marker gives an empty code.
ClassificationParts SplitClassification(std::string_view entry) {
    const std::size_t at = entry.find(kMarkerStart);
    if (at == std::string_view::npos) return {std::string(entry), ""};
    // The marker: "  >> P", the letter F or J, then " >>  ".
    const std::size_t codeStart = at + std::string_view(kNaturalPersonMarker).size();
    const std::string_view code =
        codeStart < entry.size() ? entry.substr(codeStart) : std::string_view();
    return {std::string(entry.substr(0, at)), Trim(code)};
}

std::optional<Refusal> CheckChoice(const ChoiceInput& input) {
    if (Trim(input.satul).empty()) return Refusal{kChoiceLocalityField, "Nu ati ales Localitatea!"};
    if (Trim(input.titular).empty()) return Refusal{kChoiceTaxpayerField, "Nu ati ales Titularul!"};
    if (input.confirmation) return CheckPanel(*input.confirmation);
    return std::nullopt;
}

// The classification is split only when the panel was shown; otherwise it stays empty in the
// choice.
ChoiceOutcome ConfirmChoice(store::Store& store, const ChoiceInput& input) {
    ChoiceOutcome outcome;
    outcome.refusal = CheckChoice(input);
    if (outcome.refusal) return outcome;
    Choice choice;
    if (input.confirmation)
        choice.classification = SplitClassification(input.confirmation->classification);
    std::optional<Household> taxpayer = FindTaxpayer(store, input.satul, input.titular);
    if (!taxpayer) {
        outcome.refusal = Refusal{kChoiceTaxpayerField, "Nu exista Titularul in satul ales!"};
        return outcome;
    }
    choice.taxpayer = std::move(*taxpayer);
    choice.confirmation = input.confirmation;
    outcome.choice = std::move(choice);
    return outcome;
}

}  // namespace velmora
