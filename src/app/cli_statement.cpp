// velmora-cli statement (not built yet).
#include <iostream>

#include "app/cli_commands.h"

namespace velmora::cli {

int StatementCommand(const std::vector<std::string>&) {
    std::cerr << "Comanda 'statement' nu este inca disponibila.\n";
    return 1;
}

}  // namespace velmora::cli
