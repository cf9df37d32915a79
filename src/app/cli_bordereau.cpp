// velmora-cli bordereau DIR TYPE NR DATE OUT.xls and bordereaux DIR FROM TO
// OUT.xls: the detailed bordereau of one document and the summary of the
// bordereaux of a period, written by the same code as the menu entries; the
// saved file's path is printed where the desktop would open it.
#include <iostream>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "core/file_opener.h"
#include "documents/bordereaux.h"
#include "store/store.h"

namespace velmora::cli {

namespace {

std::optional<CalendarDate> DateArgument(const std::string& text) {
    const std::optional<CalendarDate> date = ParseDisplayDate(text);
    if (!date) std::cerr << "Data " << text << " nu este de forma zz.ll.aaaa.\n";
    return date;
}

}  // namespace

int BordereauCommand(const std::vector<std::string>& args) {
    if (args.size() != 5 || (args[1] != "BD" && args[1] != "BS")) {
        std::cerr << "Folosire: velmora-cli bordereau DIR BD|BS NR DATA FISIER.xls\n";
        return 2;
    }
    BordereauKey key;
    key.tip = args[1];
    if (!args[2].empty()) {
        key.nr = WholeNumber(args[2]);
        if (!key.nr) {
            std::cerr << "Numar borderou incorect: " << args[2] << "\n";
            return 2;
        }
    }
    key.date = DateArgument(args[3]);
    if (!key.date) return 2;
    AppState state = OpenDataDir(args[0]);
    const std::filesystem::path saved =
        WriteDetailedBordereau(*state.store, state.constants.Text("PrimariaLab"), key, args[4]);
    PathPrintingOpener(std::cout).Open(saved);
    return 0;
}

int BordereauxCommand(const std::vector<std::string>& args) {
    if (args.size() != 4) {
        std::cerr << "Folosire: velmora-cli bordereaux DIR DELA PANALA FISIER.xls\n";
        return 2;
    }
    const std::optional<CalendarDate> from = DateArgument(args[1]);
    const std::optional<CalendarDate> to = DateArgument(args[2]);
    if (!from || !to) return 2;
    AppState state = OpenDataDir(args[0]);
    SilentProgress progress;
    const std::filesystem::path saved = WriteBordereauxSummary(
        *state.store, state.constants.Text("PrimariaLab"), *from, *to, args[3], progress);
    PathPrintingOpener(std::cout).Open(saved);
    return 0;
}

}  // namespace velmora::cli
