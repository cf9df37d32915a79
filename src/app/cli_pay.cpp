// velmora-cli pay (not built yet).
#include <iostream>

#include "app/cli_commands.h"

namespace velmora::cli {

int PayCommand(const std::vector<std::string>&) {
    std::cerr << "Comanda 'pay' nu este inca disponibila.\n";
    return 1;
}

}  // namespace velmora::cli
