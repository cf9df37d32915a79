// velmora-cli list DIR KIND OUT [options]: the lists and registers of the
// documents menu written by the same code as the screens, OUT the sheet (or,
// for rol-ledger, one taxpayer's printed ledger as a PDF file). The written
// file's path is printed where the desktop would open it; an empty
// selection's message goes to standard error with status 1.
#include <QGuiApplication>
#include <chrono>
#include <iostream>
#include <optional>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "core/file_opener.h"
#include "lists/arrears_list.h"
#include "lists/matricol_register.h"
#include "lists/rol_register.h"
#include "lists/to_collect_list.h"
#include "report/qt/report_renderer.h"

namespace velmora::cli {

namespace {

// Printed, with exit status 2, whenever the words do not parse, when KIND names no list, and when
// rol-ledger is given without --idgos.
constexpr const char* kListUsage =
    "Folosire: velmora-cli list DIR TIP FISIER [--locality NUME] [--rol DE_LA PANA_LA]\n"
    "          [--date zz.ll.aaaa] [--exclude] [--with-overpaid] [--with-zero] [--with-empty]\n"
    "          [--idgos N]\n"
    "TIP: arrears, overpayments, to-collect, land, dwellings, vehicles, cumulated,\n"
    "     rol-register, rol-ledger (FISIER un PDF, cu --idgos N)\n";

// The parsed command line of one list run. rolFrom and rolTo stay 0 when --rol is absent and are
// passed on as 0 to RangeRefusal and to every selection. date and idgos stay empty unless given.
struct ListOptions {
    std::string kind;
    std::filesystem::path dir, out;
    std::string locality;
    std::int64_t rolFrom = 0, rolTo = 0;
    std::optional<CalendarDate> date;
    bool exclude = false, withOverpaid = false, withZero = false, withEmpty = false;
    std::optional<std::int64_t> idgos;
};

// Takes the first three words as DIR, KIND and OUT, then the options in any order; an option given
// twice keeps its last value. Any unknown word, an option missing its value, or a value that does
// not parse returns nullopt, which the caller reports as usage. For example, a trailing
// "--locality" fails hasValue, matches no later branch and ends in the final else.
std::optional<ListOptions> ParseOptions(const std::vector<std::string>& args) {
    if (args.size() < 3) return std::nullopt;
    ListOptions o;
    o.dir = args[0];
    o.kind = args[1];
    o.out = args[2];
    for (std::size_t i = 3; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--locality" && hasValue) {
            o.locality = args[++i];
        } else if (a == "--rol" && i + 2 < args.size()) {
            const auto from = WholeNumber(args[i + 1]), to = WholeNumber(args[i + 2]);
            if (!from || !to) return std::nullopt;
            o.rolFrom = *from;
            o.rolTo = *to;
            i += 2;
        } else if (a == "--date" && hasValue) {
            // Expects zz.ll.aaaa, as the usage text shows; text that does not parse makes the
            // whole command a usage error.
            o.date = ParseDisplayDate(args[++i]);
            if (!o.date) return std::nullopt;
        } else if (a == "--idgos" && hasValue) {
            o.idgos = WholeNumber(args[++i]);
            if (!o.idgos) return std::nullopt;
        } else if (a == "--exclude") {
            o.exclude = true;
        } else if (a == "--with-overpaid") {
            o.withOverpaid = true;
        } else if (a == "--with-zero") {
            o.withZero = true;
        } else if (a == "--with-empty") {
            o.withEmpty = true;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

// Truncates system_clock's time to whole days, so the date is the current UTC day, not the local
// one.
CalendarDate Today() {
    return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
}

// The last flag means something different for each list: --exclude for the balance lists,
// --with-empty for the matricol registers, and always false for rol-register.
ListSelection SelectionOf(const ListOptions& o, bool box) {
    return {o.locality, o.rolFrom, o.rolTo, box};
}

std::optional<MatricolKind> MatricolKindOf(const std::string& kind) {
    if (kind == "land") return MatricolKind::Land;
    if (kind == "dwellings") return MatricolKind::Dwellings;
    if (kind == "vehicles") return MatricolKind::Vehicles;
    if (kind == "cumulated") return MatricolKind::Cumulated;
    return std::nullopt;
}

// A notice, such as an empty selection, goes to standard error as "title: text" with status 1.
// Otherwise the written file's path is printed.
int Finish(const ListResult& result) {
    if (result.notice) {
        std::cerr << result.notice->title << ": " << result.notice->text << "\n";
        return 1;
    }
    PathPrintingOpener(std::cout).Open(result.file);
    return 0;
}

// The printed ledger of one taxpayer as a PDF file; fonts need a GUI
// application, which needs no display.
int RolLedgerPdf(AppState& state, const ListOptions& o) {
    // Checked here rather than in ParseOptions because only rol-ledger needs --idgos. By this
    // point the data folder is already open.
    if (!o.idgos) {
        std::cerr << kListUsage;
        return 2;
    }
    // Kept alive in app until the function returns, so the application exists while WriteReportPdf
    // paints.
    const auto app = StartPaintingApplication();
    // Only the first row is used. Its ROL and SATUL become the ledger's third and fourth
    // arguments.
    const store::ResultSet who =
        state.store->query("SELECT ROL, SATUL FROM Gospodar WHERE IDGOS = ?", {*o.idgos});
    if (who.empty()) {
        std::cerr << "Nu exista contribuabilul " << *o.idgos << ".\n";
        return 1;
    }
    const RolLedger ledger =
        BuildRolLedger(*state.store, *o.idgos, store::ToText(who.rows[0][0]),
                       store::ToText(who.rows[0][1]), o.date.value_or(Today()));
    report::WriteReportPdf(RolLedgerReport(ledger), o.out);
    std::cout << o.out.string() << "\n";
    return 0;
}

}  // namespace

int ListCommand(const std::vector<std::string>& args) {
    const std::optional<ListOptions> parsed = ParseOptions(args);
    if (!parsed) {
        std::cerr << kListUsage;
        return 2;
    }
    const ListOptions& o = *parsed;
    // Checked before the data folder is opened, so a refused range never touches it.
    if (const auto refusal = RangeRefusal(o.rolFrom, o.rolTo)) {
        std::cerr << refusal->text << "\n";
        return 1;
    }
    AppState state = OpenDataDir(o.dir);
    SilentProgress progress;
    const ListRun run{*state.store, state.paths, state.constants, progress};
    // Balance lists label an empty locality with kListAllLocalities, while to-collect below uses
    // kListAnyLocality.
    const std::string allEntry = o.locality.empty() ? kListAllLocalities : o.locality;

    if (o.kind == "arrears" || o.kind == "overpayments") {
        const auto kind =
            o.kind == "arrears" ? BalanceListKind::Arrears : BalanceListKind::Overpayments;
        return Finish(WriteBalanceList(run, SelectionOf(o, o.exclude), kind, allEntry, o.out));
    }
    if (o.kind == "to-collect") {
        ToCollectChoice choice;
        choice.entry = o.locality.empty() ? kListAnyLocality : o.locality;
        choice.locality = o.locality;
        choice.date = o.date.value_or(Today());
        choice.withOverpaid = o.withOverpaid;
        choice.withoutDebts = o.withZero;
        return Finish(WriteToCollectList(run, choice, o.out));
    }
    // Covers land, dwellings, vehicles and cumulated.
    if (const auto kind = MatricolKindOf(o.kind))
        return Finish(WriteMatricolRegister(run, SelectionOf(o, o.withEmpty), *kind, o.out));
    if (o.kind == "rol-register")
        return Finish(
            ExportRolRegister(run, SelectionOf(o, false), o.date.value_or(Today()), o.out));
    // The only kind that bypasses Finish; it prints the PDF's path itself.
    if (o.kind == "rol-ledger") return RolLedgerPdf(state, o);
    // An unknown KIND is reported only after the data folder has been opened.
    std::cerr << kListUsage;
    return 2;
}

}  // namespace velmora::cli
