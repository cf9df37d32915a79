// Printing a receipt: the two-copy receipt form of one document (IDCHIT),
// shown in a print preview when the PREVIEWL option is on, otherwise sent
// straight to the default printer. An empty receipt or a printer that is not
// ready is told to the person through MESSAGES.
#pragma once

#include <cstdint>

class QWidget;

namespace velmora {

struct AppState;
class Messages;

void PrintReceipt(AppState& state, std::int64_t idchit, Messages& messages, QWidget* parent);

}  // namespace velmora
