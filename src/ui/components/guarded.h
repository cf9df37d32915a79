// The one guard of every screen action: a failure (the store, a file, the
// printer) never leaves a Qt slot. It is shown in the message dialog with
// kind Eroare and no heading (the caption already says "Eroare"), its text
// as the failure gives it (a store error names the table, field and value),
// and the screen keeps what was typed.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "core/interaction.h"

namespace velmora {

// Shows ERROR (or the TEXT of a failure) in the message dialog.
void ShowError(Messages& messages, const std::exception& error);
void ShowError(Messages& messages, const std::string& text);
// The same for a failure that is not a std::exception.
void ShowUnknownError(Messages& messages);

// Runs ACTION; a failure is shown through MESSAGES and goes no further.
// True when ACTION ended normally.
template <class Action>
bool Guarded(Messages& messages, Action&& action) {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const std::exception& error) {
        ShowError(messages, error);
    } catch (...) {
        ShowUnknownError(messages);
    }
    return false;
}

}  // namespace velmora
