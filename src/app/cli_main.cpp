// velmora-cli: the program's own code for support staff and scripts, with no
// display. Every error goes to stderr with a non-zero exit status.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "core/counters.h"
#include "core/startup.h"
#include "store/store.h"

namespace {

namespace fs = std::filesystem;
using velmora::store::Value;

// Printed with status 2 when there are no words or no command matches. A known built-in with the
// wrong word count also ends here: "init" alone fails the size check, matches none of the other
// names, and falls through.
constexpr const char* kUsage =
    "Folosire:\n"
    "  velmora-cli init DIR                          creeaza tabelele lipsa, impacheteaza, "
    "renumara\n"
    "  velmora-cli sql DIR \"SELECT ...\" [VALOARE...]  o interogare, rezultat CSV\n"
    "  velmora-cli next-id DIR SECTIUNE CHEIE         ia un identificator si il afiseaza\n"
    "  velmora-cli assess DIR [IDGOS...]              adauga gospodariile la plata\n"
    "  velmora-cli statement DIR IDGOS DATA           situatia contribuabilului la data, CSV\n"
    "  velmora-cli pay DIR IDGOS DATA UTILIZATOR LINIE=SUMA... [--kind V --number N] "
    "[--payer NUME]\n"
    "                                                 opereaza o incasare\n"
    "  velmora-cli receipt DIR IDCHIT FISIER.pdf      chitanta intr-un fisier PDF\n"
    "  velmora-cli cancel DIR IDCHIT UTILIZATOR       anuleaza un document\n"
    "  velmora-cli paza-psi DIR FISIER.xls            registrul Paza/PSI in FISIER.xls\n"
    "  velmora-cli bordereau DIR BD|BS NR DATA FISIER.xls  borderoul detaliat in FISIER.xls\n"
    "  velmora-cli bordereaux DIR DELA PANALA FISIER.xls   centralizatorul borderourilor\n"
    "  velmora-cli certificate DIR fiscal|garnishment|garnishment-letter IDGOS\n"
    "                                                 certificatul fiscal sau adresa de poprire\n"
    "  velmora-cli confirmation DIR IDCONF            confirmarea de primire a debitelor\n"
    "  velmora-cli pay-without-debit DIR UTILIZATOR --payer NUME --address TEXT [--code CNP] "
    "[--kind O] CONT=SUMA...\n"
    "                                                 opereaza o incasare fara debit\n"
    "  velmora-cli list DIR TIP FISIER [optiuni]      listele si registrele (list fara TIP: "
    "ajutor)\n"
    "  velmora-cli notices DIR notice|summons|title LOCALITATE ROL0 ROL1 DATA NRINREG DATAINREG\n"
    "                                                 instiintarile, somatiile sau titlurile\n"
    "  velmora-cli backup DIR FISIER.v11              salveaza directorul de date\n"
    "  velmora-cli restore FISIER.v11 DIR             restaureaza o salvare in DIR\n"
    "  velmora-cli import-ra DIR FISIER.rg1 [--no-land] [--no-buildings] [--no-animals]\n"
    "                                                 preia datele din Registrul Agricol 2010\n"
    "  velmora-cli import-ra-2009 DIR FISIER.ra       preia datele din Registrul Agricol 2009\n"
    "  velmora-cli pay-file DIR UTILIZATOR FISIER.csv  opereaza un extras de cont "
    "(IDGOS;DATA;TIP;NUMAR;LINIE=SUMA...)\n"
    "  velmora-cli cash-register DIR DATA FISIER.xls [--cashier NUME]\n"
    "                                                 registrul de casa al zilei\n"
    "  velmora-cli summary DIR TIP DELA PANALA FISIER.xls [--cashier NUME] [--transfers] "
    "[--user UTILIZATOR]\n"
    "                                                 centralizatoarele chitantelor\n"
    "  velmora-cli new-year DIR_VECHI DIR_NOU [--no-arrears] [--no-fees]\n"
    "                                                 preia datele anului trecut in DIR_NOU\n"
    "  velmora-cli upgrade DIR                       aduce o baza de date veche la formatul "
    "curent\n";

// A startup view whose status and progress callbacks do nothing, so that PrepareLocalDataDir runs
// without a window.
class ConsoleView final : public velmora::StartupView {
  public:
    void SetStatus(const std::string&) override {}
    void Advance(int) override {}
};

// Creates the folder and any parents before the store opens in it. A filesystem error is thrown
// and reaches main's catch, giving status 1.
int Init(const fs::path& dir) {
    fs::create_directories(dir);
    velmora::store::Store store(dir);
    ConsoleView view;
    auto localities = velmora::PrepareLocalDataDir(store, view);
    // Reports the count of localities that PrepareLocalDataDir returned.
    std::cout << "Baza de date pregatita in " << dir.string() << " (" << localities.size()
              << " localitati).\n";
    return 0;
}

int Sql(const fs::path& dir, const std::string& sql, const std::vector<std::string>& values) {
    velmora::store::Store store(dir);
    // Refused before any query runs, so a statement that would write is never executed.
    if (!store.isReadOnly(sql)) {
        std::cerr << "Instructiunea ar modifica datele; velmora-cli sql ruleaza doar interogari.\n";
        return 1;
    }
    // The words after the query become its parameters, in the order given.
    velmora::store::Params params(values.begin(), values.end());
    auto rs = store.query(sql, params);
    // The header is the column names, then one line per row. Fields are separated by commas and
    // each is formatted by CsvField; for example, two columns print as "a,b".
    for (std::size_t i = 0; i < rs.columns.size(); ++i)
        std::cout << (i ? "," : "") << velmora::cli::CsvField(Value{rs.columns[i]});
    std::cout << "\n";
    for (const auto& row : rs.rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            std::cout << (i ? "," : "") << velmora::cli::CsvField(row[i]);
        std::cout << "\n";
    }
    return 0;
}

int NextId(const fs::path& dir, const std::string& section, const std::string& key) {
    // A missing folder is reported here rather than handed to TakeNextId.
    if (!fs::is_directory(dir)) {
        std::cerr << "Directorul " << dir.string() << " nu exista.\n";
        return 1;
    }
    std::cout << velmora::TakeNextId(dir, section, key) << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Drops the program name, so args[0] is the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // init, sql and next-id are matched with exact word counts here. Every other command gets
        // rest, the words after its name, and checks its own usage.
        if (args.size() == 2 && args[0] == "init") return Init(args[1]);
        if (args.size() >= 3 && args[0] == "sql")
            return Sql(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
        if (args.size() == 4 && args[0] == "next-id") return NextId(args[1], args[2], args[3]);
        if (!args.empty()) {
            std::vector<std::string> rest(args.begin() + 1, args.end());
            if (args[0] == "assess") return velmora::cli::AssessCommand(rest);
            if (args[0] == "statement") return velmora::cli::StatementCommand(rest);
            if (args[0] == "pay") return velmora::cli::PayCommand(rest);
            if (args[0] == "receipt") return velmora::cli::ReceiptCommand(rest);
            if (args[0] == "cancel") return velmora::cli::CancelCommand(rest);
            if (args[0] == "paza-psi") return velmora::cli::PazaPsiCommand(rest);
            if (args[0] == "bordereau") return velmora::cli::BordereauCommand(rest);
            if (args[0] == "bordereaux") return velmora::cli::BordereauxCommand(rest);
            if (args[0] == "certificate") return velmora::cli::CertificateCommand(rest);
            if (args[0] == "confirmation") return velmora::cli::ConfirmationCommand(rest);
            if (args[0] == "pay-without-debit") return velmora::cli::PayWithoutDebitCommand(rest);
            if (args[0] == "list") return velmora::cli::ListCommand(rest);
            if (args[0] == "notices") return velmora::cli::NoticesCommand(rest);
            if (args[0] == "backup") return velmora::cli::BackupCommand(rest);
            if (args[0] == "restore") return velmora::cli::RestoreCommand(rest);
            if (args[0] == "import-ra") return velmora::cli::ImportRaCommand(rest);
            if (args[0] == "import-ra-2009") return velmora::cli::ImportRa2009Command(rest);
            if (args[0] == "pay-file") return velmora::cli::PayFileCommand(rest);
            if (args[0] == "cash-register") return velmora::cli::CashRegisterCommand(rest);
            if (args[0] == "summary") return velmora::cli::SummaryCommand(rest);
            if (args[0] == "new-year") return velmora::cli::NewYearCommand(rest);
            if (args[0] == "upgrade") return velmora::cli::UpgradeCommand(rest);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    // Reached for no words, an unknown command, or a built-in with the wrong word count.
    std::cerr << kUsage;
    return 2;
}
