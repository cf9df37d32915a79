/*
 * Shows what list runs produced. RunPazaPsiRegister writes the register and warns when nothing
 * could be shown. ShowListResult opens a run's file or shows its notice.
 */
#include "ui/lists/list_actions.h"

#include "lists/paza_psi_register.h"

namespace velmora {

std::optional<std::filesystem::path> RunPazaPsiRegister(store::Store& store,
                                                        const ProcessPaths& paths,
                                                        Progress& progress, FileOpener& opener,
                                                        Messages& messages) {
    std::optional<std::filesystem::path> shown =
        ShowPazaPsiRegister(store, paths, progress, opener);
    // A missing path and an empty path both mean no output name was free. Either way the person is
    // warned and the function returns nothing.
    if (!shown || shown->empty()) {
        messages.Show("Registrul Matricol", kNoFreeReportName, kButtonsOk, MessageKind::Atentie);
        return std::nullopt;
    }
    return shown;
}

void ShowListResult(const ListResult& result, FileOpener& opener, Messages& messages) {
    // A notice takes precedence, so the file is not opened even when one is set.
    if (result.notice) {
        ShowNotice(messages, *result.notice);
        return;
    }
    // With no notice and an empty file, nothing is shown at all.
    if (!result.file.empty()) opener.Open(result.file);
}

}  // namespace velmora
