// velmora-cli assess DIR [IDGOS...]: adds the named households to payment, or
// every household of every locality when none is named, as the program does
// unattended after the automatic import; prints the posted and refused
// counts. An IDGOS that names no household is an error: nothing is posted.
#include <charconv>
#include <iostream>
#include <optional>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "register/households.h"
#include "register/posting.h"

namespace velmora::cli {
int AssessCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << "Folosire: velmora-cli assess DIR [IDGOS...]\n";
        return 2;
    }
    AppState state = OpenDataDir(args[0]);
    store::Store& store = *state.store;
    ConsoleMessages messages;
    SilentProgress progress;
    PostingCounts counts;
    if (args.size() == 1) {
        counts = AddAllLocalities(store, state.constants, state.options, state.localities, false,
                                  true, messages, progress);
    } else {
        std::vector<Household> households;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::optional<std::int64_t> id = WholeNumber(args[i]);
            std::optional<Household> household;
            if (id) household = ReadHousehold(store, *id);
            if (!household) {
                std::cerr << "Gospodaria " << args[i] << " nu exista.\n";
                return 1;
            }
            households.push_back(std::move(*household));
        }
        for (const Household& household : households) {
            if (AssessHousehold(store, state.constants, state.options, household, messages,
                                progress))
                ++counts.posted;
            else
                ++counts.refused;
        }
    }
    std::cout << "Adaugate la plata: " << counts.posted << ", respinse: " << counts.refused << "\n";
    return 0;
}

}  // namespace velmora::cli
