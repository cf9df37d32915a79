/*
 * Runs the after-login offer to take over the previous year's data. It checks the session, asks
 * NewYearOffered, looks up the previous folder, asks for confirmation, shows the choice dialog and
 * runs the takeover in the run window. Any step that declines or fails returns false, and only a
 * completed takeover returns true.
 */
#include "ui/new_year/new_year_offer.h"

#include <QWidget>

#include "core/registry.h"
#include "ui/new_year/new_year_dialog.h"
#include "ui/new_year/new_year_run_window.h"

namespace velmora {

NewYearOffer::NewYearOffer(QWidget* parent, Messages& messages)
    : QObject(parent), messages_(messages) {
    // Both windows are parented to PARENT, so Qt deletes them with it.
    dialog_ = new NewYearDialog(parent);
    runWindow_ = new NewYearRunWindow(parent);
    // The default lookup reads the previous edition's registry key; SetPreviousDataDir replaces
    // it.
    previous_ = [] { return PreviousYearDataDir(Registry(std::string(kPreviousRegistryKey))); };
}

void NewYearOffer::SetPreviousDataDir(
    std::function<std::optional<std::filesystem::path>()> lookup) {
    previous_ = std::move(lookup);
}

bool NewYearOffer::Run(const Session& session) {
    // No state or no logged-in user means no offer.
    if (session.state == nullptr || !session.user.loggedIn()) return false;
    // The cheap conditions first: the previous folder is looked up only for
    // an administrator on an empty register.
    if (!NewYearOffered(session.user, session.state->registerWasEmpty, std::filesystem::path()))
        return false;
    // The folder is looked up only after the cheap check passed; without a folder there is no
    // offer.
    const std::optional<std::filesystem::path> previous = previous_();
    if (!previous) return false;
    if (messages_.Show(kNewYearTitle, kNewYearQuestion, kButtonsDaNu, MessageKind::Confirmare) !=
        Answer::Da)
        return false;
    const std::optional<NewYearChoice> choice = dialog_->Run();
    if (!choice) return false;
    const std::filesystem::path dataDir = session.dataDir();
    const std::optional<std::string> error = runWindow_->Run(
        [&](Progress& progress) { RunNewYearTakeover(*previous, dataDir, *choice, progress); });
    // A failure is shown and the offer ends without the completion message.
    if (error) {
        messages_.Show(kNewYearTitle, *error, kButtonsOk, MessageKind::Eroare);
        return false;
    }
    messages_.Show(kNewYearTitle, kNewYearDoneText, kButtonsOk, MessageKind::Informatie);
    return true;
}

}  // namespace velmora
