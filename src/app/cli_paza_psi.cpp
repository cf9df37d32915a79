// velmora-cli paza-psi DIR OUT.xls: the Paza/PSI register of the menu
// "Registrul Matricol", written to OUT.xls by the same code as the screen;
// the file's path is printed where the desktop would open it.
#include <iostream>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "core/file_opener.h"
#include "lists/paza_psi_register.h"
#include "store/store.h"

namespace velmora::cli {

int PazaPsiCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::cerr << "Folosire: velmora-cli paza-psi DIR FISIER.xls\n";
        return 2;
    }
    AppState state = OpenDataDir(args[0]);
    SilentProgress progress;
    const std::filesystem::path out = args[1];
    WritePazaPsiRegister(*state.store, state.paths, progress, out);
    PathPrintingOpener(std::cout).Open(out);
    return 0;
}

}  // namespace velmora::cli
