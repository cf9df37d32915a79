// velmora-cli new-year OLD_DIR NEW_DIR [--no-arrears] [--no-fees]: the new
// year's takeover of the previous year's data folder, as the dialog
// "Initializare An Nou" runs it ("--no-arrears" clears "Preia lista de
// ramasite", "--no-fees" clears "Preia taxele restante"). Prints what was
// taken over.
#include <iostream>

#include "app/cli_commands.h"
#include "new_year/new_year_takeover.h"

namespace velmora::cli {

int NewYearCommand(const std::vector<std::string>& args) {
    const char* usage =
        "Folosire: velmora-cli new-year DIR_VECHI DIR_NOU [--no-arrears] [--no-fees]\n";
    std::vector<std::string> dirs;
    NewYearChoice choice;
    for (const std::string& a : args) {
        if (a == "--no-arrears")
            choice.balances = false;
        else if (a == "--no-fees")
            choice.fees = false;
        else if (a.rfind("--", 0) == 0) {
            std::cerr << usage;
            return 2;
        } else
            dirs.push_back(a);
    }
    if (dirs.size() != 2) {
        std::cerr << usage;
        return 2;
    }
    SilentProgress progress;
    try {
        const NewYearReport report = RunNewYearTakeover(dirs[0], dirs[1], choice, progress);
        std::cout << "Fisiere preluate:";
        for (const std::string& f : report.copied) std::cout << " " << f;
        std::cout << "\nDebite aplicate pe pagini: " << report.pageChanges
                  << "\nContribuabili cu solduri: " << report.taxpayers
                  << "\nTaxe restante trecute in Datorii: " << report.feeLines << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}

}  // namespace velmora::cli
