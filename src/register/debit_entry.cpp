/*
 * Turns the debit entry form's input into a debit record's values and back. AcceptDebitEntry
 * normalises the input, picks the panel from the group, and validates it through CheckPanel, which
 * zeroes the item fields of categories that leave the item out. DescribeItem then fills the
 * record's name, file and up to eight field/value pairs, and the amount is signed by category.
 * DebitEntryOf reverses this, reading the pairs back by field name into an input for editing. Both
 * directions index the list from VehicleKinds, so its order fixes which kind a stored index means.
 */
#include "register/debit_entry.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/text.h"
#include "register/assessment.h"
#include "register/quantity.h"

namespace velmora {
namespace {

using namespace std::chrono;

// Entries of these categories carry no item details; CheckPanel zeroes them instead of checking
// them.
bool LeavesItemOut(std::string_view category) {
    return category == "Reducere" || category == "Majorare" || category == "Taxa";
}

// These categories are stored with a negative amount; DebitEntryOf takes the absolute value back.
bool Lowers(std::string_view category) {
    return category == "Vanzare" || category == "Reducere";
}

// Truncates toward zero: 12.9 gives "12", -3.7 gives "-3".
std::string WholeText(double value) {
    return std::to_string(static_cast<std::int64_t>(std::trunc(value)));
}

// VALUE to four decimals, as plain text ("12.5").
std::string AreaText(double value) {
    return Quantity::FromDouble(value).Text();
}

std::string YesNo(bool v) {
    return v ? "DA" : "NU";
}

std::vector<VehicleKind> BuildVehicleKinds() {
    const std::string cars = "Autoturisme cap.cil. ";
    std::vector<VehicleKind> kinds{
        {"Alte autovehicule", "ALTE", ""},
        {"Autobuze,autocare,microbuze 1", "ATB1", "ATBNR1"},
        {cars + "  201 -   400 cmc", "", "AUTO15"},
        {cars + "  401 -   600 cmc", "", "AUTO14"},
        {cars + "  601 -   800 cmc", "", "AUTO13"},
        {cars + "  801 - 1000 cmc", "", "AUTO12"},
        {cars + "1001 - 1200 cmc", "", "AUTO11"},
    };
    // Nine 200 cmc bands from 1201: i = 0 gives "1201 - 1400 cmc" with AUTO1, i = 8 gives "2801 -
    // 3000 cmc" with AUTO9.
    for (int i = 0; i < 9; ++i) {
        const int lower = 1201 + i * 200;
        kinds.push_back(
            {cars + std::to_string(lower) + " - " + std::to_string(lower + 199) + " cmc", "",
             "AUTO" + std::to_string(i + 1)});
    }
    kinds.push_back({cars + "pana in  200 cmc", "", "AUTO16"});
    kinds.push_back({cars + "peste 3000 cmc", "", "AUTO10"});
    const std::vector<std::pair<const char*, const char*>> water{
        {"Barca cu motor", "APA3"},
        {"Barca fara motor", "APA2"},
        {"Ceam,slep,barja 1500-3000to", "APA12"},
        {"Ceam,slep,barja pana la 1500to", "APA11"},
        {"Ceam,slep,barja peste 3000to", "APA13"},
        {"Luntre,barca,scuter,uz personal", "APA1"},
        {"Nave de sport si agrement", "APA4"},
        {"Remorcher pana la 2000CP", "APA7"},
        {"Remorcher pana la 4000CP", "APA8"},
        {"Remorcher pana la 500CP", "APA6"},
        {"Remorcher peste 4000CP", "APA9"},
    };
    for (const auto& [text, field] : water) kinds.push_back({text, "", field});
    const std::array<const char*, 4> trailers{"pana la 1 tona inclusiv",
                                              "peste 1 tona - pana la 3 tone",
                                              "peste 3 tone - pana la 5 tone", "peste 5 tone"};
    for (std::size_t i = 0; i < trailers.size(); ++i)
        kinds.push_back(
            {std::string("Remorci, rulote ") + trailers[i], "", "REM" + std::to_string(i + 1)});
    kinds.push_back({"Scutere de apa", "", "APA5"});
    // The trailing blanks are part of the stored text; IndexOf compares trimmed texts, so lookups
    // still match.
    kinds.push_back({"Tractoare inmatriculate 1" + std::string(11, ' '), "TRAC1", "TBUC1"});
    kinds.push_back({"Vapoare", "APA10", ""});

    std::vector<VehicleKind> heavy;
    // Each class yields two kinds, with and without pneumatic suspension, with count fields ending
    // in A and B; goods class 1 gives G1A and G1B.
    const auto addClasses = [&heavy](const std::vector<std::string>& classes,
                                     const std::string& prefix) {
        for (std::size_t i = 0; i < classes.size(); ++i) {
            const std::string n = prefix + std::to_string(i + 1);
            heavy.push_back({classes[i] + "susp.pneum.", "", n + "A"});
            heavy.push_back({classes[i] + "fara susp.pneum.", "", n + "B"});
        }
    };
    addClasses(GoodsVehicleClasses(), "G");
    addClasses(CombinationClasses(), "GC");
    // The heavy kinds are sorted by text alone and appended after the fixed list, so their indices
    // follow text order, not class numbers.
    std::ranges::sort(heavy, {}, &VehicleKind::text);
    for (VehicleKind& k : heavy) {
        if (k.countField == "GC1B") k.text += std::string(10, ' ');
        kinds.push_back(std::move(k));
    }
    return kinds;
}

// The index of TEXT in ITEMS (compared without trailing blanks); 0 when absent.
template <class Items, class Text>
int IndexOf(const Items& items, std::string_view text, Text textOf) {
    // Absence returns 0, which is also the first item's index, so an unknown text maps to the
    // first category or vehicle kind.
    const std::string wanted = Trim(text);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (Trim(textOf(items[i])) == wanted) return static_cast<int>(i);
    return 0;
}

// The pair of the natural-person buildings panel.
using Pairs = std::array<std::pair<std::string, std::string>, 8>;

// Five pairs, prefixed C1 for a building or CA for an annex, in the order area, year, class, zone,
// rank; the last three of the eight pairs stay empty. DebitEntryOf reads them back under the same
// prefixes.
Pairs NaturalBuildingPairs(const DebitEntryInput& in) {
    const std::array<const char*, 5> building{"C1S", "C1A", "C1C", "C1Z", "C1R"};
    const std::array<const char*, 5> annex{"CAS", "CAA", "CAC", "CAZ", "CAR"};
    const auto& names = in.annex ? annex : building;
    const std::array<std::string, 5> values{AreaText(in.area), WholeText(in.year),
                                            std::to_string(in.constructionClass), in.zone, in.rank};
    Pairs pairs{};
    for (std::size_t i = 0; i < names.size(); ++i) pairs[i] = {names[i], values[i]};
    return pairs;
}

// Inventory value, depreciated and not re-evaluated, the flags stored as "DA" or "NU".
Pairs LegalBuildingPairs(const DebitEntryInput& in) {
    Pairs pairs{};
    pairs[0] = {in.annex ? "VA1" : "V1", WholeText(in.value)};
    pairs[1] = {in.annex ? "AMA1" : "AM1", YesNo(in.depreciated)};
    pairs[2] = {in.annex ? "INVA1" : "INV1", YesNo(in.notReevaluated)};
    return pairs;
}

// Returns the first refusal found; it may also change IN, which the caller then keeps.
std::optional<Refusal> CheckPanel(DebitPanel panel, DebitEntryInput& in, int fiscalYear) {
    const bool leaveOut = LeavesItemOut(in.category);
    switch (panel) {
        case DebitPanel::BuildingsNatural:
            if (leaveOut) {
                in.area = 0;
                in.year = 0;
                return std::nullopt;
            }
            // Written as !(x > 0) so that NaN is refused as well as zero and negatives.
            if (!(in.area > 0)) return Refusal{kDebitAreaField, "Lipseste Suprafata construita!"};
            // The year must lie between 1000 and the fiscal year, both included.
            if (in.year < 1000 || in.year > fiscalYear)
                return Refusal{kDebitYearField, "Anul construirii este incorect!"};
            return std::nullopt;
        case DebitPanel::BuildingsLegal:
            if (leaveOut) {
                in.value = 0;
                return std::nullopt;
            }
            if (!(in.value > 0)) return Refusal{kDebitValueField, "Lipseste Valoarea de inventar!"};
            return std::nullopt;
        case DebitPanel::Intravilan:
            if (leaveOut) {
                in.landArea = 0;
                return std::nullopt;
            }
            if (!(in.landArea > 0)) return Refusal{kDebitLandAreaField, "Lipseste Suprafata!"};
            return std::nullopt;
        case DebitPanel::Extravilan:
            // No refusal here; the area is rounded to the four decimals Quantity holds, so 1.23456
            // is kept as 1.2346.
            in.landArea = Quantity::FromDouble(in.landArea).ToDouble();
            return std::nullopt;
        case DebitPanel::Transport: {
            if (leaveOut) {
                in.capacity = 0;
                in.count = 0;
                return std::nullopt;
            }
            // at() throws on an index beyond the list.
            const VehicleKind& kind = VehicleKinds().at(static_cast<std::size_t>(in.vehicleKind));
            if (kind.showsCapacity() && !(in.capacity > 0))
                return Refusal{kDebitCapacityField, "Lipseste Capacitatea!"};
            if (kind.showsCount() && !(in.count > 0))
                return Refusal{kDebitCountField, "Lipseste Cantitatea (buc.)!"};
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// DENUM, FISIER and the pairs of the panel's item.
void DescribeItem(DebitPanel panel, const DebitEntryInput& in, DebitValues& v) {
    switch (panel) {
        case DebitPanel::BuildingsNatural:
        case DebitPanel::BuildingsLegal:
            v.denum = in.annex ? "Cladiri-Anexe" : "Cladiri";
            v.fisier = "PAG2";
            v.pairs = panel == DebitPanel::BuildingsNatural ? NaturalBuildingPairs(in)
                                                            : LegalBuildingPairs(in);
            return;
        case DebitPanel::Intravilan: {
            const std::vector<std::string> categories = IntravilanCategories();
            // A category out of range falls to the nearest end of the list.
            const int k = std::clamp(in.landCategory, 0, static_cast<int>(categories.size()) - 1);
            v.denum = categories[static_cast<std::size_t>(k)];
            v.fisier = "PAG4";
            // The yard line uses CC plus the zone, the others AL plus their position plus the
            // zone: category 3 ("Faneata") in zone "B" gives "AL3B".
            const std::string field =
                k == 0 ? "CC" + in.landZone : "AL" + std::to_string(k) + in.landZone;
            v.pairs = {};
            v.pairs[0] = {field, AreaText(in.landArea)};
            return;
        }
        case DebitPanel::Extravilan: {
            const int k =
                std::clamp(in.landCategory, 0, static_cast<int>(kPage1Categories.size()) - 1);
            v.denum = kPage1Categories[static_cast<std::size_t>(k)];
            v.fisier = "PAG1";
            v.pairs = {};
            // The field is L plus the category's position counted from 1 plus the zone: "Teren
            // arabil" in zone "A" gives "L1A".
            v.pairs[0] = {"L" + std::to_string(k + 1) + in.landZone, AreaText(in.landArea)};
            return;
        }
        case DebitPanel::Transport: {
            const VehicleKind& kind = VehicleKinds().at(static_cast<std::size_t>(in.vehicleKind));
            v.denum = kind.text;
            v.fisier = "PAG5";
            v.pairs = {};
            std::size_t i = 0;
            // The capacity takes the first pair when shown, and the count takes the next free one.
            if (kind.showsCapacity()) v.pairs[i++] = {kind.capacityField, WholeText(in.capacity)};
            if (kind.showsCount()) v.pairs[i] = {kind.countField, WholeText(in.count)};
            return;
        }
    }
}

// The VAL of CAMP in PAIRS; "" when absent.
std::string ValueOf(const Pairs& pairs, std::string_view camp) {
    // Field names are matched without regard to case.
    for (const auto& [c, v] : pairs)
        if (EqualsNoCase(c, camp)) return v;
    return "";
}

double Number(const std::string& text) {
    return Quantity::Parse(text).ToDouble();
}

}  // namespace

// Any other group, kDebitGroups[0] included, opens the buildings panel chosen by person type.
DebitPanel PanelOfGroup(std::string_view group, bool naturalPerson) {
    if (group == kDebitGroups[1]) return DebitPanel::Intravilan;
    if (group == kDebitGroups[2]) return DebitPanel::Extravilan;
    if (group == kDebitGroups[3]) return DebitPanel::Transport;
    return naturalPerson ? DebitPanel::BuildingsNatural : DebitPanel::BuildingsLegal;
}

std::string AmountLabel(std::string_view category) {
    // Cumparare and Majorare are labelled BD; every other category, including an empty one, is
    // labelled BS.
    return category == "Cumparare" || category == "Majorare" ? "BD" : "BS";
}

// Before the 15th this gives the same month's 15th; from the 15th on, the next month's, with the
// year carried: 15 March gives 15 April, 20 December gives 15 January of the next year.
CalendarDate NextFifteenth(CalendarDate date) {
    if (date.day() < day{15}) return date.year() / date.month() / day{15};
    const year_month next = date.year() / date.month() + months{1};
    return next / day{15};
}

std::string VehicleKind::capacityUnit() const {
    return text == "Vapoare" ? "total tdw" : "cmc";
}

const std::vector<VehicleKind>& VehicleKinds() {
    // Built once on the first call; the language makes this static's initialisation happen exactly
    // once even with concurrent callers.
    static const std::vector<VehicleKind> kinds = BuildVehicleKinds();
    return kinds;
}

std::vector<std::string> IntravilanCategories() {
    std::vector<std::string> out{kYardCategory};
    out.insert(out.end(), kPage4OtherUses.begin(), kPage4OtherUses.end());
    return out;
}

DebitEntryOutcome AcceptDebitEntry(DebitEntryInput& input, int fiscalYear) {
    DebitEntryOutcome outcome;
    // These normalisations stay in INPUT even when the entry is refused.
    input.docjus = CompactSpaces(input.docjus);
    input.number = std::trunc(input.number);
    const DebitPanel panel = PanelOfGroup(input.group, input.naturalPerson);
    if ((outcome.refusal = CheckPanel(panel, input, fiscalYear))) return outcome;
    if (input.amount < 0) {
        outcome.refusal =
            Refusal{kDebitAmountField, "Valoarea Impozitului (Debitului) nu poate fi negativa!"};
        return outcome;
    }
    DebitValues v;
    v.grupa = input.group;
    v.docjus = input.docjus;
    v.categ = input.category;
    v.dindata = input.date;
    v.pendata = NextFifteenth(input.date);
    DescribeItem(panel, input, v);
    // Truncated to whole lei before signing: 99.9 under "Vanzare" is stored as -99.
    const auto amount = static_cast<std::int64_t>(std::trunc(input.amount));
    v.amount = Lowers(input.category) ? -amount : amount;
    v.nr = static_cast<std::int64_t>(input.number);
    outcome.values = std::move(v);
    return outcome;
}

DebitEntryInput DebitEntryOf(const DebitValues& v, bool naturalPerson) {
    DebitEntryInput in;
    in.group = v.grupa;
    in.naturalPerson = naturalPerson;
    in.date = v.dindata;
    in.docjus = v.docjus;
    in.number = static_cast<double>(v.nr);
    in.category = v.categ;
    // The absolute value restores the positive amount the form shows.
    in.amount = static_cast<double>(v.amount < 0 ? -v.amount : v.amount);
    const Pairs& p = v.pairs;
    switch (PanelOfGroup(v.grupa, naturalPerson)) {
        case DebitPanel::BuildingsNatural:
        case DebitPanel::BuildingsLegal: {
            in.annex = v.denum == "Cladiri-Anexe";
            const std::string s = in.annex ? "CA" : "C1";
            in.area = Number(ValueOf(p, s + "S"));
            in.year = Number(ValueOf(p, s + "A"));
            // Only classes 0 and 1 exist; a missing pair parses as 0.
            in.constructionClass = std::clamp(static_cast<int>(Number(ValueOf(p, s + "C"))), 0, 1);
            // A missing zone or rank pair leaves the input's default in place.
            if (std::string z = ValueOf(p, s + "Z"); !z.empty()) in.zone = z;
            if (std::string r = ValueOf(p, s + "R"); !r.empty()) in.rank = r;
            in.value = Number(ValueOf(p, in.annex ? "VA1" : "V1"));
            in.depreciated = ValueOf(p, in.annex ? "AMA1" : "AM1") == "DA";
            in.notReevaluated = ValueOf(p, in.annex ? "INVA1" : "INV1") == "DA";
            break;
        }
        case DebitPanel::Intravilan:
        case DebitPanel::Extravilan: {
            const bool intravilan = PanelOfGroup(v.grupa, naturalPerson) == DebitPanel::Intravilan;
            in.landCategory = intravilan ? IndexOf(IntravilanCategories(), v.denum,
                                                   [](const std::string& s) { return s; })
                                         : IndexOf(kPage1Categories, v.denum,
                                                   [](const char* s) { return std::string(s); });
            const std::string& camp = p[0].first;
            // The zone is the field name's last character, so only a one-character zone comes back
            // unchanged.
            if (!camp.empty()) in.landZone = camp.substr(camp.size() - 1);
            in.landArea = Number(p[0].second);
            break;
        }
        case DebitPanel::Transport: {
            in.vehicleKind =
                IndexOf(VehicleKinds(), v.denum, [](const VehicleKind& k) { return k.text; });
            // IndexOf's 0 for an unknown text keeps this index inside the list.
            const VehicleKind& kind = VehicleKinds()[static_cast<std::size_t>(in.vehicleKind)];
            if (kind.showsCapacity()) in.capacity = Number(ValueOf(p, kind.capacityField));
            if (kind.showsCount()) in.count = Number(ValueOf(p, kind.countField));
            break;
        }
    }
    return in;
}

}  // namespace velmora
