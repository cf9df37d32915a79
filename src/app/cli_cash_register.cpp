// The cash register's commands:
//   pay-file DIR USER FILE.csv: posts a bank statement (bank_statement.h) as
//     the cashier USER; prints one line per document: "N;IDCHIT" when
//     posted, "N;deja operat;IDCHIT" when the document is already stored,
//     "N;refuzat;MESSAGE" when refused (N: the line of the file). Exit 1 when
//     any line was refused.
//   cash-register DIR DATE OUT.xls [--cashier NAME]: the day's register
//     through the RegCasa template.
//   summary DIR KIND FROM TO OUT.xls [--cashier NAME] [--transfers]
//     [--user USER]: one of the summaries; with USER the role's cashier
//     scope applies.
#include <fstream>
#include <iostream>
#include <optional>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "cash_register/bank_statement.h"
#include "cash_register/cash_register.h"
#include "cash_register/cash_register_export.h"
#include "cash_register/cash_summaries.h"
#include "core/dates.h"
#include "store/store.h"

namespace velmora::cli {

namespace {

constexpr const char* kPayFileUsage =
    "Folosire: velmora-cli pay-file DIR UTILIZATOR FISIER.csv\n"
    "  linii IDGOS;DATA;TIP;NUMAR;LINIE=SUMA...\n";
constexpr const char* kCashRegisterUsage =
    "Folosire: velmora-cli cash-register DIR DATA FISIER.xls [--cashier NUME]\n";
constexpr const char* kSummaryUsage =
    "Folosire: velmora-cli summary DIR TIP DELA PANALA FISIER.xls [--cashier NUME] "
    "[--transfers] [--user UTILIZATOR]\n"
    "  TIP: by-account-name, by-account-code, by-cashier, accounts-by-cashier, "
    "account-totals, compensations\n";

}  // namespace

int PayFileCommand(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        std::cerr << kPayFileUsage;
        return 2;
    }
    // The statement is opened before the data directory and the login, so an unreadable file fails
    // with exit 1 without touching the store.
    std::ifstream file(args[2], std::ios::binary);
    if (!file) {
        std::cerr << "Nu pot citi fisierul " << args[2] << ".\n";
        return 1;
    }
    AppState state = OpenDataDir(args[0]);
    CurrentUser user;
    // A failed login stops with exit 1 before any line is posted.
    if (!LoginAs(state.paths.dataDir, args[1], user)) return 1;
    const std::vector<StatementResult> results =
        PostBankStatement(*state.store, user, state.options, file);
    int posted = 0, already = 0, refused = 0;
    for (const StatementResult& r : results) {
        // Each result prints one stdout line keyed by its line in the file; only the counts go to
        // stderr, so stdout stays machine-readable.
        switch (r.status) {
            case StatementStatus::Posted:
                ++posted;
                std::cout << r.line << ";" << r.idchit << "\n";
                break;
            case StatementStatus::AlreadyPosted:
                ++already;
                std::cout << r.line << ";deja operat;" << r.idchit << "\n";
                break;
            case StatementStatus::Refused:
                ++refused;
                std::cout << r.line << ";refuzat;" << r.message << "\n";
                break;
        }
    }
    std::cerr << posted << " operate, " << already << " deja operate, " << refused
              << " refuzate.\n";
    // Lines already posted do not fail the run; only refusals give exit 1.
    return refused == 0 ? 0 : 1;
}

int CashRegisterCommand(const std::vector<std::string>& args) {
    // Accepts exactly DIR DATE OUT, or those followed by --cashier NAME as the fourth and fifth
    // arguments; any other shape is a usage error.
    if (args.size() != 3 && !(args.size() == 5 && args[3] == "--cashier")) {
        std::cerr << kCashRegisterUsage;
        return 2;
    }
    const std::optional<CalendarDate> day = ParseDisplayDate(args[1]);
    if (!day) {
        std::cerr << kCashRegisterUsage;
        return 2;
    }
    AppState state = OpenDataDir(args[0]);
    const CashRegister cashRegister(*state.store);
    // An empty name is passed when no cashier is given.
    const std::string cashier = args.size() == 5 ? args[4] : std::string();
    ExportTarget target;
    target.out = args[2];
    const auto file = ExportCashRegister(cashRegister, state.constants, *day, cashier, target);
    // Nothing is printed when the export returns no file, and the exit is still 0.
    if (file) std::cout << file->string() << "\n";
    return 0;
}

int SummaryCommand(const std::vector<std::string>& args) {
    // Fewer than the five fixed arguments is a usage error; the kind and both dates are checked
    // next, before anything is opened.
    if (args.size() < 5) {
        std::cerr << kSummaryUsage;
        return 2;
    }
    const std::optional<SummaryKind> kind = SummaryKindFromName(args[1]);
    const std::optional<CalendarDate> from = ParseDisplayDate(args[2]);
    const std::optional<CalendarDate> to = ParseDisplayDate(args[3]);
    if (!kind || !from || !to) {
        std::cerr << kSummaryUsage;
        return 2;
    }
    // Defaults to every cashier when --cashier is absent.
    std::string cashierChoice = kAllCashiers;
    std::optional<std::string> userName;
    bool transfers = false;
    // Options start after the five fixed arguments and may come in any order; a repeated option
    // overwrites the earlier value.
    for (std::size_t i = 5; i < args.size(); ++i) {
        if (args[i] == "--transfers") {
            transfers = true;
        } else if ((args[i] == "--cashier" || args[i] == "--user") && i + 1 < args.size()) {
            (args[i] == "--cashier" ? cashierChoice : userName.emplace()) = args[i + 1];
            // Skips the value just consumed.
            ++i;
        } else {
            std::cerr << kSummaryUsage;
            return 2;
        }
    }
    // The period is checked before the data directory is opened, so a bad range exits 1 without
    // touching it.
    if (auto refusal = CheckPeriod(*from, *to)) {
        std::cerr << refusal->text << "\n";
        return 1;
    }
    AppState state = OpenDataDir(args[0]);
    SummaryRequest request;
    request.kind = *kind;
    request.from = *from;
    request.to = *to;
    request.transfers = transfers;
    // With --user, the logged-in role's scope shapes the cashier through ReportCashier; without
    // it, ChosenCashier applies the choice with no user.
    if (userName) {
        CurrentUser user;
        if (!LoginAs(state.paths.dataDir, *userName, user)) return 1;
        request.cashier = ReportCashier(user, cashierChoice);
    } else {
        request.cashier = ChosenCashier(cashierChoice);
    }
    SilentProgress progress;
    // The summary file's path is the only output on stdout.
    std::cout << WriteSummary(*state.store, state.constants, request, args[4], progress).string()
              << "\n";
    return 0;
}

}  // namespace velmora::cli
