// velmora-cli receipt (not built yet).
#include <iostream>

#include "app/cli_commands.h"

namespace velmora::cli {

int ReceiptCommand(const std::vector<std::string>&) {
    std::cerr << "Comanda 'receipt' nu este inca disponibila.\n";
    return 1;
}

}  // namespace velmora::cli
