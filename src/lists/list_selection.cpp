/*
 * Turns the dialogs' entries into a selection and refusals, and turns a selection into SQL
 * conditions. SqlCondition gathers text and bound values piece by piece, each piece parenthesised
 * and joined with AND. The roll number is compared through RolNumberSql, so a ROL that is empty
 * stays in every range.
 */
#include "lists/list_selection.h"

#include "collections/workspace.h"
#include "core/text.h"

namespace velmora {

std::vector<std::string> ListLocalities(store::Store& store) {
    return WorkspaceVillages(store);
}

// Both the all-localities entry and any entry containing "INDIFERENT" (tested on the upper-cased
// text, so " * indiferent *" matches) mean no locality filter.
std::string ChosenLocality(std::string_view entry) {
    if (entry == kListAllLocalities || entry.empty()) return {};
    if (ToUpperRo(entry).find("INDIFERENT") != std::string::npos) return {};
    return std::string(entry);
}

std::optional<Refusal> RangeRefusal(std::int64_t rolFrom, std::int64_t rolTo) {
    // Equal bounds are accepted; only a last roll number below the first is refused.
    if (rolTo < rolFrom) return Refusal{kLastRolField, kIntervalRefused};
    return std::nullopt;
}

std::optional<Refusal> ToCollectRefusal(std::string_view entry, std::optional<CalendarDate> date,
                                        CalendarDate today) {
    if (entry.empty()) return Refusal{kLocalityField, kNoLocalityChosen};
    // A missing date is refused like a past one; a date equal to TODAY is accepted.
    if (!date || std::chrono::sys_days(*date) < std::chrono::sys_days(today))
        return Refusal{kDateField, kDateInThePast};
    return std::nullopt;
}

// Each piece is wrapped in parentheses so an OR inside it, such as a range's "OR ... IS NULL",
// cannot bind to the neighbouring pieces; the values are appended in the order of their
// placeholders.
void SqlCondition::And(std::string_view more, store::Params values) {
    if (!text.empty()) text += " AND ";
    text += "(";
    text += more;
    text += ")";
    for (store::Value& v : values) params.push_back(std::move(v));
}

std::string SqlCondition::Where() const {
    return text.empty() ? std::string() : " WHERE " + text;
}

namespace {

std::string Column(std::string_view alias, std::string_view name) {
    return alias.empty() ? std::string(name) : std::string(alias) + "." + std::string(name);
}

}  // namespace

std::string RolNumberSql(std::string_view alias) {
    // NULLIF turns an empty trimmed ROL into NULL, so the cast gives NULL rather than a number.
    return "CAST(NULLIF(TRIM(" + Column(alias, "ROL") + "), '') AS REAL)";
}

SqlCondition SelectionCondition(const ListSelection& selection, std::string_view alias) {
    SqlCondition condition;
    if (!selection.allLocalities())
        condition.And(Column(alias, "SATUL") + " = ?", {selection.locality});
    // Both bounds 0 (a sum of 0) means no roll range at all.
    if (selection.rolFrom + selection.rolTo != 0) {
        const std::string n = RolNumberSql(alias);
        // A taxpayer whose roll number is NULL passes the range whatever its bounds.
        condition.And("(" + n + " >= ? AND " + n + " <= ?) OR " + n + " IS NULL",
                      {selection.rolFrom, selection.rolTo});
    }
    return condition;
}

SqlCondition RolRegisterCondition(const ListSelection& selection) {
    SqlCondition condition;
    if (!selection.allLocalities()) condition.And("SATUL = ?", {selection.locality});
    const std::string n = RolNumberSql();
    // Unlike SelectionCondition, each bound is applied on its own: a first number of 0 sets no
    // lower bound and a last number below 1 sets no upper bound; for example 10..0 keeps every
    // roll number from 10 on.
    if (selection.rolFrom != 0)
        condition.And(n + " >= ? OR " + n + " IS NULL", {selection.rolFrom});
    if (selection.rolTo >= 1) condition.And(n + " <= ? OR " + n + " IS NULL", {selection.rolTo});
    return condition;
}

}  // namespace velmora
