// What a service hands back to its screen instead of opening a window: a
// refusal to show at a field (the balloon "Problema !"), or a message for the
// message dialog.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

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

// Thrown by a service whose caller did not make the checks first: a failure
// of the caller that carries the refusal (REFUSAL.text is its message).
template <class R>
class Refused : public std::runtime_error {
  public:
    explicit Refused(R refusal) : std::runtime_error(refusal.text), refusal_(std::move(refusal)) {}
    const R& refusal() const { return refusal_; }

  private:
    R refusal_;
};

// The outcome of a deletion that asks first: refused, declined or done.
struct DeleteOutcome {
    std::optional<Refusal> refusal;
    bool deleted = false;
};

}  // namespace velmora
