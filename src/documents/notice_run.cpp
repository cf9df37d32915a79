/*
 * Produces the notice, summons and title runs. TextOf picks the model and output prefix,
 * SelectNoticeTaxpayers reads the taxpayers of a locality and roll range, NoticeItems loads the
 * locality's quantity items once per run, and NoticeFields turns one statement into placeholders.
 * RunNotices checks the model, selects, prepares one RTF output and copies the model's header. It
 * then merges one numbered body per taxpayer with a positive total, and finally closes and opens
 * the output.
 */
#include "documents/notice_run.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "core/files.h"
#include "core/text.h"
#include "documents/document_models.h"
#include "documents/rtf_merge.h"
#include "lists/list_selection.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

std::string Text(const store::Row& row, int i) {
    return row.isNull(i) ? std::string() : row.text(i);
}

// A quantity as the documents print it: at most four decimals, no trailing
// zeros ("2.5", "3").
std::string QuantityText(double quantity) {
    // Printed with four decimals, then trailing zeros and a bare point are dropped: 2.5 gives
    // "2.5000" then "2.5", and 3 gives "3"; a tiny negative that prints as "-0.0000" ends as "0".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", quantity);
    std::string text(buffer);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

std::string Amount(std::int64_t lei) {
    return std::to_string(lei);
}

// Applied both when loading and when looking up, so a group spelled " taxa " in a line still
// matches "TAXA" from the statement.
std::string GroupKey(const std::string& grupa) {
    return ToUpperRo(Trim(grupa));
}

// Closes a numbered placeholder: stem "[SOLD" and 2 give "[SOLD2]".
std::string Numbered(const char* stem, std::size_t p) {
    return std::string(stem) + std::to_string(p) + "]";
}

}  // namespace

NoticeKindText TextOf(NoticeKind kind) {
    switch (kind) {
        // Notice breaks out to the return after the switch, which also serves any value outside
        // the enumerators.
        case NoticeKind::Notice:
            break;
        case NoticeKind::Summons:
            return {"Somatie de plata", kSummonsModel, "Somatie"};
        case NoticeKind::Title:
            return {"Titlu executoriu", kTitleModel, "Executoriu"};
    }
    return {"Instiintari de plata", kNoticeModel, "Instiintare"};
}

std::optional<Refusal> NoticeSelectionRefusal(const NoticeSelection& selection) {
    // Checked in order, so only the first failure is reported; a last roll number of 0 reaches the
    // third check only when the first is not above 0.
    if (Trim(selection.locality).empty()) return Refusal{kNoticeLocalityField, kNoLocalitySelected};
    if (selection.rolTo < selection.rolFrom) return Refusal{kNoticeFirstRolField, kIntervalRefused};
    if (selection.rolTo == 0) return Refusal{kNoticeLastRolField, kNoRangeChosen};
    return std::nullopt;
}

std::vector<Household> SelectNoticeTaxpayers(store::Store& store, const std::string& locality,
                                             std::int64_t rolFrom, std::int64_t rolTo) {
    const std::string n = RolNumberSql();
    std::string sql = std::string("SELECT ") + kHouseholdColumns + ", " + n +
                      " AS ROLN FROM Gospodar WHERE SATUL = ?";
    store::Params params{locality};
    // A sum of at most 1 (0 to 0, 0 to 1) adds no condition. With 10 to 20, numeric rolls 10
    // through 20 stay, and a non-numeric roll stays when its text sorts at or after "10".
    if (rolFrom + rolTo > 1) {
        // A number within the range; a roll number that is not a number when
        // its text is not below the first number's.
        sql += " AND ((" + n + " >= ? AND " + n + " <= ?) OR (" + n + " IS NULL AND ROL >= ?))";
        params.emplace_back(rolFrom);
        params.emplace_back(rolTo);
        params.emplace_back(std::to_string(rolFrom));
    }
    // ROLN and IDGOS only break ties between equal roll texts, so the order follows the roll text,
    // e.g. "100" before "20".
    sql += " ORDER BY ROL, ROLN, IDGOS";
    std::vector<Household> taxpayers;
    store.forEach(sql, params,
                  [&](const store::Row& row) { taxpayers.push_back(HouseholdFromRow(row)); });
    return taxpayers;
}

NoticeItems::NoticeItems(store::Store& store, const std::string& locality) {
    // Only lines with a positive quantity are loaded, and rowid order keeps each taxpayer's items
    // as recorded; "Teren", 2.5 and "ha" become "Teren   : 2.5ha;".
    store.forEach(
        "SELECT IDGOS, GRUPA, DENUM, CANT, UM FROM Datorii WHERE SATUL = ? AND CANT > 0 "
        "ORDER BY rowid",
        {locality}, [&](const store::Row& row) {
            items_[{row.integer(0), GroupKey(Text(row, 1))}].push_back(
                Text(row, 2) + "   : " + QuantityText(row.real(3)) + Text(row, 4) + ";");
        });
}

const std::vector<std::string>& NoticeItems::Of(std::int64_t idgos,
                                                const std::string& grupa) const {
    static const std::vector<std::string> kNone;
    const auto found = items_.find({idgos, GroupKey(grupa)});
    return found == items_.end() ? kNone : found->second;
}

MergeFields NoticeFields(const Constants& constants, const NoticeDocument& document,
                         const NoticeItems& items) {
    const Household& t = *document.taxpayer;
    const Statement& s = *document.statement;
    MergeFields fields = {
        {"[Judet]", constants.Text("JudetulLab")},
        {"[PRIMARIA]", constants.Text("PrimariaLab")},
        {"[Nr]", Amount(document.number)},
        {"[Data]", FormatDisplayDate(document.registrationDate)},
        {"[CUI]", constants.Text("CUILab")},
        {"[NumeP]", t.numep},
        {"[CNP]", t.cnp},
        {"[TIPCNP]", t.naturalPerson() ? "C.N.P." : "C.F."},
        {"[ROL]", t.rol},
        {"[Localitate]", document.locality},
        {"[Total]", Amount(s.total)},
    };
    std::size_t p = 0;
    for (const GroupLine& g : s.groups) {
        ++p;
        // A negative sum of arrears and current is shown as an overpayment: ram1 -300 and cur1 100
        // give SOLD "200" with REST and CURENT "0". Otherwise SOLD is "0" and both parts are shown
        // as they are.
        const std::int64_t balance = g.ram1 + g.cur1;
        const bool overpaid = balance < 0;
        fields.emplace_back(Numbered("[GRUPA", p), g.grupa);
        fields.emplace_back(Numbered("[SOLD", p), overpaid ? Amount(-balance) : "0");
        fields.emplace_back(Numbered("[REST", p), overpaid ? "0" : Amount(g.ram1));
        fields.emplace_back(Numbered("[CURENT", p), overpaid ? "0" : Amount(g.cur1));
        // Increases print as 0 for a taxpayer exempt from them, whatever the statement holds.
        fields.emplace_back(Numbered("[PENAL", p),
                            t.exemptFromIncreases() ? "0" : Amount(g.major1));
        fields.emplace_back(Numbered("[TOTAL", p), Amount(g.deplata));
        const std::string details = Numbered("[Detalii", p);
        const std::vector<std::string>& list = items.Of(t.idgos, g.grupa);
        // The same details placeholder is added once per item, so the merge fills it repeatedly;
        // with no items it gets "- - -".
        if (list.empty()) fields.emplace_back(details, "- - -");
        for (const std::string& item : list) fields.emplace_back(details, item);
    }
    bool anyFee = false;
    for (const FeeLine& f : s.fees) {
        // Fee rows with nothing to pay are left out; when every row is left out, the placeholder
        // gets a single " - ".
        if (f.deplata == 0) continue;
        anyFee = true;
        fields.emplace_back("[Taxe]", f.denum + " " + f.docjus + " din " +
                                          ShownStoreDate(f.dindata) + "  : \\tab " +
                                          Amount(f.deplata) + " lei.");
    }
    if (!anyFee) fields.emplace_back("[Taxe]", " - ");
    bool anyDebit = false;
    for (const DebitLine& d : s.debits) {
        if (d.deplata == 0) continue;
        anyDebit = true;
        fields.emplace_back("[DEBITE]",
                            d.denum + " " + d.docjus + " / " + ShownStoreDate(d.dindata) +
                                "  : \\tab restanta : " + Amount(d.sumac) + "\\tab majorari : " +
                                Amount(d.major) + "\\tab total :" + Amount(d.deplata) + " lei.");
    }
    if (!anyDebit) fields.emplace_back("[Debite]", " - ");
    return fields;
}

NoticeRunResult RunNotices(const NoticeRunContext& context, NoticeKind kind,
                           const NoticeSelection& selection) {
    const NoticeKindText text = TextOf(kind);
    NoticeRunResult result;
    result.nextNumber = selection.firstNumber;

    std::error_code ec;
    const fs::path model = FindFileNoCase(context.paths.dataDir, text.modelFile);
    // With an error code, an unreadable path counts as missing, and the run stops before anything
    // is selected or written.
    if (!fs::is_regular_file(model, ec)) {
        result.notice = Notice{kMissingModelTitle,
                               "Va lipseste fisierul " + model.string() +
                                   " !\rActualizati programul cu versiunea de pe pagina de "
                                   "internet a producatorului.",
                               MessageKind::Atentie};
        return result;
    }
    const std::vector<Household> taxpayers = SelectNoticeTaxpayers(
        context.store, selection.locality, selection.rolFrom, selection.rolTo);
    if (taxpayers.empty()) {
        result.notice = Notice{kNoRolSelectedTitle, kNoRolSelected, MessageKind::Informatie};
        return result;
    }

    RtfMerge merge(context.opener);
    // False here ends the run with neither a notice nor a document.
    if (!merge.PrepareDest(context.paths.programDir / text.prefix)) return result;
    merge.setSource(model);
    if (!merge.CopyHeader())
        throw std::runtime_error("Modelul " + model.string() +
                                 " nu poate fi folosit: este gol sau nu are nici un paragraf.");

    {
        ProgressShown shown(context.progress, kNoticeProgressCaption,
                            static_cast<int>(taxpayers.size()));
        const NoticeItems items(context.store, selection.locality);
        for (const Household& t : taxpayers) {
            context.progress.Step();
            // Computed on the selection's date with the reduction left out. The number advances
            // only after a body is merged, so a taxpayer with a total of 0 or less uses none.
            const Statement statement =
                ComputeStatement(context.store, t.idgos, t.naturalPerson(), selection.date,
                                 t.exemptFromIncreases(), /*withoutReduction=*/true);
            if (statement.total <= 0) continue;
            // Every document but the first starts on a new page of the same output.
            if (result.documents > 0) merge.NewPage();
            const NoticeDocument document{&t, selection.locality, result.nextNumber,
                                          selection.registrationDate, &statement};
            for (const auto& [placeholder, value] :
                 NoticeFields(context.constants, document, items))
                merge.AddField(placeholder, value);
            merge.MergeBody(1);
            ++result.documents;
            ++result.nextNumber;
        }
    }
    merge.CloseDest();
    result.document = merge.dest();
    merge.OpenDest();
    return result;
}

}  // namespace velmora
