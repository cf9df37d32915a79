// velmora-cli cancel (not built yet).
#include <iostream>

#include "app/cli_commands.h"

namespace velmora::cli {

int CancelCommand(const std::vector<std::string>&) {
    std::cerr << "Comanda 'cancel' nu este inca disponibila.\n";
    return 1;
}

}  // namespace velmora::cli
