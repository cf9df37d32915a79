// velmora-cli cancel DIR IDCHIT USER: cancels a document as USER would from
// the history of the document's own taxpayer, with the same rules and
// messages. Running the command answers the question "Stergem chitanta ...?"
// with yes.
#include <charconv>
#include <iostream>
#include <optional>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "collections/receipt_history.h"
#include "store/store.h"

namespace velmora::cli {

int CancelCommand(const std::vector<std::string>& args) {
    const std::optional<std::int64_t> idchit =
        args.size() == 3 ? WholeNumber(args[1]) : std::nullopt;
    if (!idchit) {
        std::cerr << "Folosire: velmora-cli cancel DIR IDCHIT UTILIZATOR\n";
        return 2;
    }
    AppState state = OpenDataDir(args[0]);
    CurrentUser user;
    if (!LoginAs(state.paths.dataDir, args[2], user)) return 1;

    // The history the document is cancelled from: its own taxpayer's, or
    // that of the documents without taxpayer.
    const store::Value idgos = state.store->scalar(
        "SELECT IDGOS FROM Chitante WHERE IDCHIT = ? ORDER BY rowid LIMIT 1", {*idchit});
    HistoryScope scope;
    if (!store::IsNull(idgos) && store::ToInt(idgos) != -1) scope = store::ToInt(idgos);

    ConsoleMessages messages;
    SilentProgress progress;
    const DeleteOutcome outcome =
        CancelDocument(*state.store, user, idchit, scope, messages, progress);
    if (outcome.refusal) {
        std::cerr << kCancelTitle << ": " << outcome.refusal->text << "\n";
        return 1;
    }
    return outcome.deleted ? 0 : 1;
}

}  // namespace velmora::cli
