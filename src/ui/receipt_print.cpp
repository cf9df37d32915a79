#include "ui/receipt_print.h"

namespace velmora {

void PrintReceipt(AppState&, std::int64_t, Messages&, QWidget*) {}

}  // namespace velmora
