#include "app/cli_commands.h"
namespace velmora::cli {
int ImportRaCommand(const std::vector<std::string>&) {
    return 2;
}
int ImportRa2009Command(const std::vector<std::string>&) {
    return 2;
}
}  // namespace velmora::cli
