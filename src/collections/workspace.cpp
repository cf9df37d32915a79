#include "collections/workspace.h"

#include <stdexcept>

namespace velmora {

bool IsPropertyTaxGroup(std::string_view) {
    return false;
}
bool Taxpayer::naturalPerson() const {
    return tip == "FIZICA";
}
bool Taxpayer::exemptFromIncreases() const {
    return notax == "DA";
}
std::vector<Taxpayer> TaxpayersOfVillage(store::Store&, std::string_view) {
    return {};
}
std::vector<std::string> WorkspaceVillages(store::Store&) {
    return {};
}
const char* WorkTableName(WorkTable) {
    return "";
}
const char* WorkTableKey(WorkTable) {
    return "";
}
std::string SelectSql(WorkTable) {
    return "";
}
ReductionRules ReductionRules::From(const Options&) {
    return {};
}
void ComputeGroupLine(GroupLine&, CalendarDate, bool, bool, const ReductionRules&) {}
void ComputeDebitLine(DebitLine&, CalendarDate) {}
Workspace::Workspace(store::Store& store) : store_(store) {}
Workspace::~Workspace() = default;
void Workspace::Compute(std::int64_t, CalendarDate, bool, bool, const Options&) {}
void Workspace::Clear() {}
std::int64_t Workspace::TotalDue() const {
    return 0;
}
std::int64_t Workspace::TotalPaid() const {
    return 0;
}
bool Workspace::IsEmpty(WorkTable) const {
    return true;
}
std::int64_t Workspace::SetPaid(WorkTable, std::int64_t, std::int64_t) {
    return 0;
}
std::int64_t Workspace::TogglePaid(WorkTable, std::int64_t) {
    return 0;
}
void Workspace::SetNumber(WorkTable, std::int64_t, std::int64_t) {}
void Workspace::SetDebitGroup(std::int64_t, const std::string&) {}
std::vector<GroupLine> Workspace::Groups() const {
    return {};
}
std::vector<FeeLine> Workspace::Fees() const {
    return {};
}
std::vector<DebitLine> Workspace::Debits() const {
    return {};
}
void Workspace::CreateTables() {}

}  // namespace velmora
