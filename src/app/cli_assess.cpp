// velmora-cli assess (not built yet).
#include <iostream>

#include "app/cli_commands.h"

namespace velmora::cli {

int AssessCommand(const std::vector<std::string>&) {
    std::cerr << "Comanda 'assess' nu este inca disponibila.\n";
    return 1;
}

}  // namespace velmora::cli
