/*
 * Shows errors in the message dialog as Eroare messages with an OK button: an exception's what()
 * text, a given text, or a fixed sentence for an unknown failure.
 */
#include "ui/components/guarded.h"

namespace velmora {

void ShowError(Messages& messages, const std::exception& error) {
    ShowError(messages, std::string(error.what()));
}

void ShowError(Messages& messages, const std::string& text) {
    messages.Show("", text, kButtonsOk, MessageKind::Eroare);
}

void ShowUnknownError(Messages& messages) {
    ShowError(messages, std::string("Operatia nu a putut fi dusa la capat."));
}

}  // namespace velmora
