/*
 * Builds one taxpayer's ROL ledger and writes it either as a printable report or into a worksheet.
 * BuildRolLedger gathers raw lines from the brought-forward balances, the assessments, the in-year
 * debits and the collections, and tags each with a linia: 1, 2, 3, or 4 and up. PrintedLedgerLines
 * then orders these lines by group and turns them into printed lines with running totals,
 * placeholder lines and blank separators. RolLedgerReport and AppendRolLedger read only the
 * heading, the items text and the printed lines. ExportRolRegister and PrintRolRegister select the
 * taxpayers and repeat this for each one.
 */
#include "lists/rol_register.h"

#include <algorithm>
#include <stdexcept>

#include "admin/tax_year.h"
#include "core/text.h"
#include "lists/report_bands.h"

namespace velmora {

namespace {

constexpr const char* kFines = "AMENZI";
constexpr const char* kFeeBroughtForward = "L.R./L.P.";

std::string DebitOfYear() {
    return "Debit " + std::to_string(kFiscalYear);
}

std::string DocumentText(std::string_view prefix, const store::Value& nr,
                         std::string_view storeDate) {
    return std::string(prefix) + store::ToText(nr) + "/" + ShownStoreDate(storeDate);
}

// The kind of a collection document as the ledger names it.
std::string CollectionKind(std::string_view tip) {
    // A missing or "C" type is a receipt; any code not listed here is shown as it stands.
    if (tip.empty() || tip == "C") return "Chit.";
    if (tip == "N") return "N.C.";
    if (tip == "O") return "O.P.";
    if (tip == "V") return "Viram.";
    return std::string(tip);
}

struct Heading {
    std::string name, address;
    bool noIncreases = false;
};

// With no Gospodar row the heading stays empty and increases stay allowed; with several rows the
// last one read wins.
Heading ReadHeading(store::Store& store, std::int64_t idgos) {
    Heading h;
    store.forEach("SELECT NUMEP, ADRESA, NOTAX FROM Gospodar WHERE IDGOS = ?", {idgos},
                  [&](const store::Row& row) {
                      h.name = row.text(0);
                      h.address = row.text(1);
                      h.noIncreases = row.text(2) == "DA";
                  });
    return h;
}

// Only lines with a quantity and without a justifying document are taken, in insertion order. Each
// one ends in "; ", the last one included; WrapItems trims that tail.
std::string ReadItems(store::Store& store, std::int64_t idgos) {
    std::string items;
    store.forEach(
        "SELECT DENUM, CANT, UM FROM Datorii WHERE IDGOS = ? AND CANT > 0 AND (DOCJUS IS NULL "
        "OR TRIM(DOCJUS) = '') ORDER BY rowid",
        {idgos}, [&](const store::Row& row) {
            items += row.text(0) + " = " + store::ToText(row.value(1)) + " " + row.text(2) + "; ";
        });
    return items;
}

// nrcrt ranks the group for sorting, and grupa is upper-cased so that lines of one group compare
// equal in PrintedLedgerLines.
LedgerLine Line(std::string date, std::string_view group, int linia, std::string docjus) {
    LedgerLine l;
    l.date = std::move(date);
    l.nrcrt = TaxGroupRank(group);
    l.linia = linia;
    l.grupa = ToUpperRo(group);
    l.docjus = std::move(docjus);
    return l;
}

void AddBroughtForward(store::Store& store, std::int64_t idgos, bool noIncreases,
                       std::vector<LedgerLine>& lines) {
    // Each SoldCalc row becomes one line dated on the year start, with the balance DATORI minus
    // DEPOZI as both its debit and its sold.
    const std::string yearStart = FormatStoreDate(YearStart());
    store.forEach(
        "SELECT GRUPA, COALESCE(DATORI, 0) - COALESCE(DEPOZI, 0) AS SOLD, COALESCE(MAJORI, 0) "
        "AS PENAL FROM SoldCalc WHERE IDGOS = ? ORDER BY rowid",
        {idgos}, [&](const store::Row& row) {
            LedgerLine l = Line(yearStart, row.text(0), 1, kBroughtForward);
            l.debit = l.sold = row.integer(1);
            // For a taxpayer whose NOTAX is "DA" the increases are left out of the brought-forward
            // line.
            l.major = noIncreases ? 0 : row.integer(2);
            lines.push_back(std::move(l));
        });
}

// The assessments; true when a group "AMENZI" was met.
bool AddAssessments(store::Store& store, std::int64_t idgos, std::vector<LedgerLine>& lines) {
    bool fines = false;
    store.forEach(
        "SELECT DINDATA, GRUPA, DOCJUS, NR, SUM(COALESCE(SUMA2, 0)) AS TS2, "
        "SUM(COALESCE(REDUC, 0)) AS TREDUC, SUM(COALESCE(RESTINI, 0)) AS TRES FROM Datorii "
        "WHERE IDGOS = ? GROUP BY GRUPA, DINDATA, NR, DOCJUS ORDER BY GRUPA, DINDATA",
        {idgos}, [&](const store::Row& row) {
            const std::string date = row.text(0);
            const std::string group = row.text(1);
            if (ToUpperRo(group) == kFines) fines = true;
            std::string docjus = row.text(2);
            // An assessment without a document is shown as the year's debit.
            if (Trim(docjus).empty()) docjus = DebitOfYear();
            const std::int64_t ts2 = row.integer(4), treduc = row.integer(5), tres = row.integer(6);
            // A group not of rank 5 gives a single linia 2 line of its summed SUMA2, whatever the
            // sign; its REDUC and RESTINI sums are not shown.
            if (TaxGroupRank(group) != 5) {
                LedgerLine l = Line(date, group, 2, docjus);
                l.debit = l.sold = ts2;
                lines.push_back(std::move(l));
                return;
            }
            // A rank 5 group gives up to three lines, each only when its sum is positive: SUMA2 as
            // a BD debit document, REDUC as a BS credit that lowers the balance, and RESTINI as a
            // linia 1 line brought forward.
            const store::Value nr = row.value(3);
            if (ts2 > 0) {
                LedgerLine l = Line(date, group, 2, DocumentText("BD ", nr, date));
                l.debit = l.sold = ts2;
                lines.push_back(std::move(l));
            }
            if (treduc > 0) {
                LedgerLine l = Line(date, group, 2, DocumentText("BS ", nr, date));
                l.credit = treduc;
                l.sold = -treduc;
                lines.push_back(std::move(l));
            }
            if (tres > 0) {
                LedgerLine l = Line(date, group, 1, kFeeBroughtForward);
                l.debit = l.sold = tres;
                lines.push_back(std::move(l));
            }
        });
    return fines;
}

void AddInYearDebits(store::Store& store, std::int64_t idgos, std::vector<LedgerLine>& lines) {
    store.forEach(
        "SELECT GRUPA, DOCJUS, DINDATA, NR, COALESCE(SUMAINI, 0) FROM Debit WHERE IDGOS = ? "
        "ORDER BY GRUPA, DINDATA, rowid",
        {idgos}, [&](const store::Row& row) {
            const std::string date = row.text(2);
            const std::int64_t amount = row.integer(4);
            // Every Debit row is linia 3. An amount of 1 or more is labelled BD and anything lower
            // is labelled BS, and the signed amount stays the debit. sold is not set here;
            // printing works out the balance from debit and credit.
            LedgerLine l = Line(date, row.text(0), 3,
                                DocumentText(amount >= 1 ? "BD " : "BS ", row.value(3), date));
            l.debit = amount;
            lines.push_back(std::move(l));
        });
}

void AddCollections(store::Store& store, std::int64_t idgos, bool noIncreases,
                    std::vector<LedgerLine>& lines) {
    // linia counts up over all of the taxpayer's receipts in date order. Within one group the
    // values rise but may skip, and every value from 4 on keeps a receipt after the debits.
    int linia = 4;
    // TOTAL excludes the penalty, so a receipt that carries only a penalty is skipped by the TOTAL
    // <> 0 filter.
    store.forEach(
        "SELECT IDCHIT, SERIA, NR, DATAI, GRUPA, COALESCE(RESTANTA, 0) + COALESCE(DEPOZIT, 0) + "
        "COALESCE(CURENT, 0) AS TOTAL, COALESCE(REDUCERE, 0), COALESCE(MAJOR, 0) + "
        "COALESCE(MAJOREST, 0) AS PENALITA, TIP FROM Chitante WHERE IDGOS = ? AND TOTAL <> 0 "
        "ORDER BY DATAI, IDCHIT, rowid",
        {idgos}, [&](const store::Row& row) {
            const std::string date = row.text(3);
            LedgerLine l = Line(date, row.text(4), linia++,
                                DocumentText(CollectionKind(row.text(8)), row.value(2), date));
            const std::int64_t penalty = row.integer(7);
            // Under NOTAX the penalty is added to the credit and the increases column stays 0;
            // otherwise the penalty goes only to major. The receipt's reduction is booked as
            // debit, so printing nets it against the credit.
            l.credit = row.integer(5) + (noIncreases ? penalty : 0);
            l.major = noIncreases ? 0 : penalty;
            l.debit = row.integer(6);
            lines.push_back(std::move(l));
        });
}

}  // namespace

RolLedger BuildRolLedger(store::Store& store, std::int64_t idgos, const std::string& rol,
                         const std::string& locality, CalendarDate today) {
    RolLedger ledger;
    ledger.locality = locality;
    ledger.rol = rol;
    const Heading heading = ReadHeading(store, idgos);
    ledger.name = heading.name;
    ledger.address = heading.address;
    ledger.items = ReadItems(store, idgos);

    AddBroughtForward(store, idgos, heading.noIncreases, ledger.lines);
    // With no AMENZI assessment, an empty AMENZI line dated today is added so the fines block is
    // always printed.
    if (!AddAssessments(store, idgos, ledger.lines))
        ledger.lines.push_back(Line(FormatStoreDate(today), kFines, 1, kBroughtForward));
    AddInYearDebits(store, idgos, ledger.lines);
    AddCollections(store, idgos, heading.noIncreases, ledger.lines);
    // Computed last, once every source has added its lines.
    ledger.printed = PrintedLedgerLines(ledger.lines);
    return ledger;
}

namespace {

bool IsPropertyTaxOrFines(const std::string& group) {
    return group == kFines || TaxGroupRank(group) != 5;
}

// Separators keep the finished group's date, rank and name, so in the report they stay under that
// group's header.
LedgerLine BlankLine(const LedgerLine& of, int linia) {
    LedgerLine blank;
    blank.date = of.date;
    blank.nrcrt = of.nrcrt;
    blank.grupa = of.grupa;
    blank.linia = linia;
    blank.docjus = " ";
    return blank;
}

}  // namespace

std::vector<LedgerLine> PrintedLedgerLines(std::vector<LedgerLine> lines) {
    // Stable: lines equal in rank, group, linia and date keep the order in which their queries
    // added them.
    std::stable_sort(lines.begin(), lines.end(), [](const LedgerLine& a, const LedgerLine& b) {
        if (a.nrcrt != b.nrcrt) return a.nrcrt < b.nrcrt;
        if (a.grupa != b.grupa) return a.grupa < b.grupa;
        if (a.linia != b.linia) return a.linia < b.linia;
        return a.date < b.date;
    });
    std::vector<LedgerLine> printed;
    const LedgerLine* current = nullptr;
    int l = 1;
    std::int64_t debit = 0, credit = 0, balance = 0, increases = 0;
    // Copies OF at printed position l, carrying the running totals instead of OF's own amounts.
    auto print = [&](const LedgerLine& of, std::string docjus) {
        LedgerLine p = of;
        p.linia = l;
        p.docjus = std::move(docjus);
        p.debit = debit;
        p.credit = credit;
        p.sold = balance;
        p.major = increases;
        printed.push_back(std::move(p));
    };
    for (const LedgerLine& line : lines) {
        // A new group resets the totals and closes the previous group. The close is three blank
        // lines after a property-tax or fines group and one blank line after any other. The blanks
        // take positions l onward, and then l restarts at 1.
        if (current == nullptr || current->grupa != line.grupa || current->nrcrt != line.nrcrt) {
            debit = credit = balance = increases = 0;
            if (current != nullptr) {
                const int separators = IsPropertyTaxOrFines(current->grupa) ? 3 : 1;
                for (int i = 0; i < separators; ++i) printed.push_back(BlankLine(*current, l++));
            }
            current = &line;
            l = 1;
        }
        // A fines line that reaches this point at position 2 moves to position 3. It gets no
        // year's-debit placeholder, and its credit is counted.
        if (line.grupa == kFines && l == 2) l = 3;
        // A group that does not start with a linia 1 line first gets a brought-forward line. Its
        // totals are still zero after the reset.
        if (line.linia > l && l == 1) {
            print(line, kBroughtForward);
            l = 2;
        }
        // Likewise a missing assessment becomes a zero "Debit <year>" line at position 2. Example:
        // a group whose first line is a receipt (linia 4) prints a brought-forward line, then the
        // Debit line, then the receipt at position 3.
        if (line.linia > l && l == 2) {
            LedgerLine assessment = line;
            assessment.debit = assessment.credit = assessment.sold = assessment.major = 0;
            assessment.linia = l;
            assessment.docjus = DebitOfYear();
            printed.push_back(std::move(assessment));
            l = 3;
        }
        // The printed position l decides how a line changes the totals, not its linia. Position 1
        // takes the line's own sold; position 2 adds only its debit; later positions add debit
        // minus credit. Example: brought forward 100, assessment 50, receipt credit 120 give
        // balances 100, 150 and 30.
        if (l == 1) {
            debit = line.debit;
            credit = 0;
            balance = line.sold;
            increases = line.major;
        } else if (l == 2) {
            debit = line.debit;
            credit = 0;
            balance += debit;
            increases = 0;
        } else {
            debit = line.debit;
            credit = line.credit;
            increases = line.major;
            balance += debit - credit;
        }
        print(line, line.docjus);
        ++l;
    }
    return printed;
}

// --- printing ---------------------------------------------------------------------------

namespace {

using report::Align;
using report::Band;
using report::BandKind;
using report::Box;

// The amount columns start right of the document column, at 100, and step 22.5, so the fourth ends
// at 100 + 4 × 22.5 = 190, the band width.
constexpr double kDocX = 30, kDocWidth = 70, kAmountWidth = 22.5;
constexpr const char* kAmountColumns[] = {"DEBIT", "CREDIT", "SOLD", "MAJOR"};

double AmountX(int i) {
    return kDocX + kDocWidth + kAmountWidth * i;
}

// A zero amount prints as an empty cell.
std::string AmountText(std::int64_t amount) {
    return amount == 0 ? std::string() : std::to_string(amount);
}

Band TitleBand(const RolLedger& ledger) {
    Band band{BandKind::Title, 34, {}, {}};
    band.elements.push_back(
        FixedText(Box{0, 0, 120, 6}, "Localitatea : " + ledger.locality, ListFont(10, true)));
    band.elements.push_back(FixedText(Box{150, 0, 40, 5}, "Nr.ROL", ListFont(9), Align::Right));
    band.elements.push_back(
        FixedText(Box{150, 5, 40, 7}, ledger.rol, ListFont(12, true), Align::Right));
    band.elements.push_back(FixedText(Box{0, 8, 30, 6}, "Contribuabil :", ListFont(9)));
    band.elements.push_back(FixedText(Box{30, 8, 120, 6}, ledger.name, ListFont(11, true)));
    band.elements.push_back(FixedText(Box{0, 14, 30, 6}, "Adresa", ListFont(9)));
    band.elements.push_back(FixedText(Box{30, 14, 120, 6}, ledger.address, ListFont(10)));
    report::TextElement items = FixedText(Box{0, 21, 190, 12}, ledger.items, ListFont(8));
    items.minimumSize = 5;
    band.elements.push_back(std::move(items));
    return band;
}

Band ColumnHeaderBand() {
    Band band{BandKind::ColumnHeader, 10, {}, {}};
    band.elements.push_back(HorizontalLine(0, 0, 190));
    band.elements.push_back(FixedText(Box{0, 0.5, 30, 4.5}, "TIP", ListFont(8, true)));
    band.elements.push_back(FixedText(Box{0, 5, 30, 4.5}, "IMPOZIT", ListFont(8, true)));
    band.elements.push_back(
        FixedText(Box{kDocX, 0.5, kDocWidth, 4.5}, "Documentul pe baza caruia", ListFont(8, true)));
    band.elements.push_back(FixedText(Box{kDocX, 5, kDocWidth, 4.5},
                                      "se face debitarea sau incasarea", ListFont(8, true)));
    const char* titles[] = {"DEBIT", "CREDIT", "SOLD", "MAJORARI"};
    for (int i = 0; i < 4; ++i)
        band.elements.push_back(FixedText(Box{AmountX(i), 2.5, kAmountWidth, 5}, titles[i],
                                          ListFont(8, true), Align::Right));
    band.elements.push_back(HorizontalLine(0, 9.8, 190));
    return band;
}

}  // namespace

report::Report RolLedgerReport(const RolLedger& ledger) {
    report::Report r;
    r.name = "Registrul de ROL";
    r.bands.push_back(TitleBand(ledger));
    r.bands.push_back(ColumnHeaderBand());
    // Grouped on GRUPA; blank separators keep their group's name, so they print inside that group.
    Band group{BandKind::GroupHeader, 6, "GRUPA", {}};
    group.elements.push_back(FieldText(Box{0, 1, 190, 5}, "GRUPA", ListFont(9, true)));
    r.bands.push_back(std::move(group));
    Band detail{BandKind::Detail, 4.5, {}, {}};
    detail.elements.push_back(FieldText(Box{kDocX, 0, kDocWidth, 4.5}, "DOCJUS", ListFont(8)));
    for (int i = 0; i < 4; ++i)
        detail.elements.push_back(FieldText(Box{AmountX(i), 0, kAmountWidth, 4.5},
                                            kAmountColumns[i], ListFont(8), Align::Right));
    r.bands.push_back(std::move(detail));

    r.data.columns = {"GRUPA", "DOCJUS", "DEBIT", "CREDIT", "SOLD", "MAJOR"};
    for (const LedgerLine& p : ledger.printed) {
        // Separators keep only the group name, so the report groups them but prints nothing in
        // them.
        if (p.blank()) {
            r.data.rows.push_back({p.grupa, "", "", "", "", ""});
            continue;
        }
        r.data.rows.push_back({p.grupa, p.docjus, AmountText(p.debit), AmountText(p.credit),
                               AmountText(p.sold), AmountText(p.major)});
    }
    return r;
}

// --- the sheet --------------------------------------------------------------------------

namespace {

constexpr std::size_t kItemsWidth = 130;  // characters per sheet row of the items text

// Splits at the last space at or before position 130, or cuts hard at 130 when there is none or it
// is the first character. Example: 300 characters with spaces only at 120 and 250 give rows of
// 120, 129 and 49 characters. Empty or blank-only items give no rows.
std::vector<std::string> WrapItems(const std::string& items) {
    std::vector<std::string> rows;
    std::string text = Trim(items);
    while (!text.empty()) {
        if (text.size() <= kItemsWidth) {
            rows.push_back(text);
            break;
        }
        std::size_t cut = text.rfind(' ', kItemsWidth);
        if (cut == std::string::npos || cut == 0) cut = kItemsWidth;
        rows.push_back(Trim(text.substr(0, cut)));
        text = Trim(text.substr(cut));
    }
    return rows;
}

// Writes columns 1 to 10 of one header row with BORDER, aligning columns 7 to 10 right when asked.
// Null entries become bordered blanks so the rule spans the row. Borders are reset to 0 after each
// blank so that later cells are not bordered.
void Bordered(xls::WorksheetWriter& writer, int row, unsigned border, const char* const texts[10],
              bool rightAligned) {
    for (int column = 1; column <= 10; ++column) {
        const char* text = texts[column - 1];
        const xls::Alignment align =
            rightAligned && column >= 7 ? xls::Alignment::Right : xls::Alignment::None;
        if (text != nullptr)
            Cell(writer, row, column, text, kMediumFont, align, border);
        else {
            writer.SetBorders(border);
            writer.WriteBlank(row, column);
            writer.SetBorders(0);
        }
    }
}

}  // namespace

int AppendRolLedger(xls::WorksheetWriter& writer, const RolLedger& ledger, int row) {
    const std::vector<std::string> items = WrapItems(ledger.items);
    // Counts 4 heading rows, 2 column-header rows, the item rows, the printed lines and 2 spacing
    // rows. The check runs before anything is written, so a ledger is never cut at the sheet's
    // end. Example: from row 1, with 2 item rows and 20 lines, 30 rows are needed and the next
    // ledger starts at row 31.
    const int needed = 6 + static_cast<int>(items.size() + ledger.printed.size()) + 2;
    if (row + needed - 1 > xls::WorksheetWriter::kLastRow)
        throw std::runtime_error(
            "Registrul de ROL nu incape intr-o foaie de calcul (" +
            std::to_string(xls::WorksheetWriter::kLastRow) +
            " randuri). Alegeti o localitate sau un interval de ROL-uri mai mic.");
    Cell(writer, row, 1, "Localitatea : " + ledger.locality, kMediumFont);
    Cell(writer, row, 10, "Nr.ROL", kSmallFont, xls::Alignment::Right);
    Cell(writer, row + 1, 10, ledger.rol, kLargeFont, xls::Alignment::Right);
    Cell(writer, row + 2, 2, "Contribuabil:");
    Cell(writer, row + 2, 4, ledger.name, kLargeFont);
    Cell(writer, row + 3, 2, "Adresa:");
    Cell(writer, row + 3, 4, ledger.address, kLargeFont);
    row += 4;
    for (const std::string& text : items) Cell(writer, row++, 1, text);

    const char* top[10] = {"TIP", nullptr, nullptr, "Documentul pe baza caruia"};
    Bordered(writer, row++, xls::kBorderTop, top, false);
    const char* bottom[10] = {"IMPOZIT", nullptr, nullptr, "se face debitarea sau incasarea",
                              nullptr,   nullptr, "DEBIT", "CREDIT",
                              "SOLD",    "MAJ."};
    Bordered(writer, row++, xls::kBorderBottom, bottom, true);

    std::string group;
    for (const LedgerLine& p : ledger.printed) {
        if (!p.blank()) {
            // The group name is written only on a group's first line. Blank separators advance the
            // row without touching group, so the next group's name is still written.
            if (p.grupa != group) Cell(writer, row, 1, p.grupa, kMediumFont);
            group = p.grupa;
            Cell(writer, row, 4, p.docjus);
            const std::int64_t amounts[] = {p.debit, p.credit, p.sold, p.major};
            for (int i = 0; i < 4; ++i)
                if (amounts[i] != 0)
                    writer.WriteNumber(row, 7 + i, static_cast<double>(amounts[i]));
        }
        ++row;
    }
    // Leaves two empty rows before the next ledger.
    return row + 2;
}

ListResult ExportRolRegister(const ListRun& run, const ListSelection& selection, CalendarDate today,
                             const std::filesystem::path& out) {
    const std::vector<Household> taxpayers = SelectRolRegisterTaxpayers(run.store, selection);
    // An empty selection gives only the notice, and no file is written.
    if (taxpayers.empty())
        return {{}, Notice{kRolSelectionTitle, kNoRolInRange, MessageKind::Informatie}};
    ProgressShown shown(run.progress, "Listare ROL-uri...", static_cast<int>(taxpayers.size()));
    xls::WorksheetWriter writer;
    BeginRolSheet(writer, ListOutput(run.paths, "ROL", out));
    const double widths[] = {12, 12, 13, 11, 12, 13, 10, 10, 10, 10};
    for (int column = 1; column <= 10; ++column) writer.SetColWidth(column, widths[column - 1]);
    int row = 1;
    for (const Household& t : taxpayers) {
        row =
            AppendRolLedger(writer, BuildRolLedger(run.store, t.idgos, t.rol, t.satul, today), row);
        run.progress.Step();
    }
    writer.Finish();
    writer.Save();
    return {writer.FileName(), std::nullopt};
}

PrintOutcome PrintRolRegister(const ListRun& run, const ListSelection& selection,
                              CalendarDate today, Messages& messages, const LedgerPrinter& print) {
    const std::vector<Household> taxpayers = SelectRolRegisterTaxpayers(run.store, selection);
    if (taxpayers.empty())
        return {0, Notice{kRolSelectionTitle, kNoRolInRange, MessageKind::Informatie}};
    const std::string question = "Am pregatit pentru listare " + std::to_string(taxpayers.size()) +
                                 " ROL-uri.\rDoriti sa le trimit la imprimanta ?";
    // Any answer but Da prints nothing and returns a default outcome without a notice.
    if (messages.Show(kRolPrintTitle, question, kButtonsDaNu, MessageKind::Confirmare) !=
        Answer::Da)
        return {};
    ProgressShown shown(run.progress, "Listare ROL-uri...", static_cast<int>(taxpayers.size()));
    PrintOutcome outcome;
    for (const Household& t : taxpayers) {
        // Each ledger is built and sent to PRINT one at a time, so only one is held at once.
        print(RolLedgerReport(BuildRolLedger(run.store, t.idgos, t.rol, t.satul, today)));
        ++outcome.printed;
        run.progress.Step();
    }
    return outcome;
}

}  // namespace velmora
