/*
 * Shows the receipt history dialog modally under the caller's title and returns the changed_ flag
 * once it closes.
 */
#include "ui/receipt_history_dialog.h"

namespace velmora {

TFIstoricChit::TFIstoricChit(AppState& state, const CurrentUser& user, Messages& messages,
                             QWidget* parent)
    : QDialog(parent), state_(state), user_(user), messages_(messages) {}

TFIstoricChit::~TFIstoricChit() = default;

bool TFIstoricChit::Run(const std::string& title, std::optional<std::int64_t> /*idgos*/,
                        bool /*correctionAllowed*/) {
    setWindowTitle(QString::fromStdString(title));
    exec();
    return changed_;
}

}  // namespace velmora
