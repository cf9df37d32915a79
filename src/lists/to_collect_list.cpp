/*
 * Builds the list to collect from each selected taxpayer's statement on the chosen date and writes
 * it to a sheet. BuildToCollectList seeds the columns with the property-tax groups, then adds any
 * other group the first time a taxpayer has a countable line in it, so column order depends on the
 * taxpayers met. WriteToCollectList counts the taxpayers first, so an empty locality yields only a
 * notice, and it sizes the progress bar to one step per taxpayer plus one for saving.
 */
#include "lists/to_collect_list.h"

#include "admin/tax_year.h"
#include "collections/statement.h"
#include "lists/list_taxpayers.h"

namespace velmora {

namespace {

// Positions of the sub-columns inside one group's amounts.
enum Column : std::size_t { kRemaining = 0, kCurrent = 1, kIncreases = 2 };

std::vector<std::string> SubHeadings(const std::string& group) {
    // The test is case-sensitive, so only a group name containing "Impozit" exactly gets the
    // increases column.
    if (group.find("Impozit") != std::string::npos) return {"Ramas.", "Curent", "Major."};
    return {"Ramas.", "Curent"};
}

// An existing entry is reused and an unknown group is appended.
std::size_t EntryOf(GroupColumns& columns, const std::string& group) {
    if (const auto found = columns.Find(group)) return *found;
    return columns.Add(group, SubHeadings(group));
}

bool Counts(std::int64_t deplata, bool withOverpaid) {
    // Zero never counts, and a negative amount counts only with overpayments: -50 is listed only
    // when withOverpaid is set.
    return deplata > 0 || (deplata < 0 && withOverpaid);
}

bool HasAmount(const AmountsRow& row) {
    // Only the columned amounts are checked, so a row whose only amount is in uncolumned is
    // dropped unless withoutDebts is set.
    for (const auto& group : row.amounts)
        for (std::int64_t amount : group)
            if (amount != 0) return true;
    return false;
}

ListSelection SelectionOf(const ToCollectChoice& choice) {
    ListSelection selection;
    selection.locality = choice.locality;
    return selection;
}

}  // namespace

AmountsList BuildToCollectList(store::Store& store, const ToCollectChoice& choice,
                               Progress& progress) {
    AmountsList list;
    list.title = "LISTA DE INCASAT";
    list.dateText = "la data de " + FormatDisplayDate(choice.date);
    list.locality = choice.entry;
    // The property taxes always get three sub-columns, whatever SubHeadings would give for their
    // names.
    for (const char* group : kPropertyTaxGroups)
        list.columns.Add(group, {"Ramas.", "Curent", "Major."});

    for (const Household& t : SelectTaxpayers(store, SelectionOf(choice))) {
        const Statement statement = ComputeStatement(store, t.idgos, t.naturalPerson(), choice.date,
                                                     t.exemptFromIncreases(), false);
        AmountsRow row{t.idgos, t.rol, t.numep, t.cnp, {}, 0};
        for (const GroupLine& g : statement.groups) {
            if (!Counts(g.deplata, choice.withOverpaid)) continue;
            const std::size_t entry = EntryOf(list.columns, g.grupa);
            row.Add(entry, kRemaining, g.ram1);
            row.Add(entry, kCurrent, g.cur1 - g.scut1);
            // A group without a third sub-column keeps its increases in uncolumned instead of
            // losing them.
            if (list.columns.groups()[entry].subHeadings.size() > kIncreases)
                row.Add(entry, kIncreases, g.major1);
            else
                row.uncolumned += g.major1;
        }
        for (const FeeLine& f : statement.fees) {
            if (!Counts(f.deplata, choice.withOverpaid)) continue;
            const std::size_t entry = EntryOf(list.columns, f.grupa);
            row.Add(entry, kRemaining, f.rest1);
            row.Add(entry, kCurrent, f.cur1);
        }
        // A row with no amount is still listed when withoutDebts is set.
        if (HasAmount(row) || choice.withoutDebts) list.rows.push_back(std::move(row));
        progress.Step();
    }
    return list;
}

ListResult WriteToCollectList(const ListRun& run, const ToCollectChoice& choice,
                              const std::filesystem::path& out) {
    const std::int64_t count = CountTaxpayers(run.store, SelectionOf(choice));
    if (count == 0)
        return {{},
                Notice{kToCollectTitle, "Nu exista nici un ROL in " + choice.entry + "!",
                       MessageKind::Informatie}};
    // count + 1 steps: one per taxpayer inside BuildToCollectList and the last one after saving.
    ProgressShown shown(run.progress, "Calculez Lista de incasat...", static_cast<int>(count) + 1);
    const AmountsList list = BuildToCollectList(run.store, choice, run.progress);
    xls::WorksheetWriter writer;
    BeginListSheet(writer, ListOutput(run.paths, "DeIncasat", out));
    WriteAmountsList(writer, run.constants.Text("PrimariaLab"), list);
    writer.Finish();
    writer.Save();
    run.progress.Step();
    return {writer.FileName(), std::nullopt};
}

}  // namespace velmora
