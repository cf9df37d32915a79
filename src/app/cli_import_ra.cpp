// velmora-cli import-ra DIR FILE.rg1 [--no-land] [--no-buildings]
// [--no-animals] and import-ra-2009 DIR FILE.ra: the take-over from the
// agricultural register by the same code as the menu's, run as the
// administrator; the boxes of the dialog "Preluare Date RA 2010" are the
// options. Prints the number of positions taken over.
#include <iostream>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "register/agricultural_import.h"

namespace velmora::cli {

namespace {

CurrentUser Administrator() {
    // Whoever runs the tool on the data folder holds the administrator's
    // access to it already.
    CurrentUser admin;
    admin.name = "ADMIN";
    admin.role = Role::Admin;
    return admin;
}

}  // namespace

int ImportRaCommand(const std::vector<std::string>& args) {
    ImportChoices choices;
    std::vector<std::string> paths;
    for (const std::string& a : args) {
        if (a == "--no-land")
            choices.land = false;
        else if (a == "--no-buildings")
            choices.buildings = false;
        else if (a == "--no-animals")
            choices.animals = false;
        else
            paths.push_back(a);
    }
    if (paths.size() != 2) {
        std::cerr << "Folosire: velmora-cli import-ra DIR FISIER.rg1 [--no-land] "
                     "[--no-buildings] [--no-animals]\n";
        return 2;
    }
    if (auto refusal = CheckImportChoices(choices)) {
        std::cerr << refusal->text << "\n";
        return 1;
    }
    AppState state = OpenDataDir(paths[0]);
    ConsoleMessages messages;
    SilentProgress progress;
    std::int64_t positions = 0;
    const auto imported = ImportRA2010(
        *state.store, Administrator(), state.paths, paths[1],
        [&](std::int64_t count) -> std::optional<ImportChoices> {
            positions = count;
            return choices;
        },
        messages, progress);
    if (!imported) return 1;
    std::cout << positions << "\n";
    return 0;
}

int ImportRa2009Command(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::cerr << "Folosire: velmora-cli import-ra-2009 DIR FISIER.ra\n";
        return 2;
    }
    AppState state = OpenDataDir(args[0]);
    ConsoleMessages messages;
    SilentProgress progress;
    return ImportRA2009(*state.store, Administrator(), state.paths, args[1], messages, progress)
               ? 0
               : 1;
}

}  // namespace velmora::cli
