// What a service hands back to its screen instead of opening a window: a
// refusal to show at a field (the balloon "Problema !"), or a message for the
// message dialog.
#pragma once

#include <optional>
#include <string>

#include "core/interaction.h"

namespace velmora {

// A refused input: FIELD names the screen's field, TEXT is the complaint.
struct Refusal {
    std::string field;
    std::string text;
    bool operator==(const Refusal&) const = default;
};

// A message with the single button "OK".
struct Notice {
    std::string title;
    std::string text;
    MessageKind kind = MessageKind::Informatie;
    bool operator==(const Notice&) const = default;
};

inline void ShowNotice(Messages& messages, const Notice& notice) {
    messages.Show(notice.title, notice.text, kButtonsOk, notice.kind);
}

// The outcome of a deletion that asks first: refused, declined or done.
struct DeleteOutcome {
    std::optional<Refusal> refusal;
    bool deleted = false;
};

}  // namespace velmora
