#include "ui/receipt_print.h"

#include <optional>

#include "collections/receipt_form.h"
#include "core/startup.h"
#include "report/qt/report_renderer.h"

namespace velmora {

void PrintReceipt(AppState& state, std::int64_t idchit, Messages& messages, QWidget* parent) {
    std::optional<report::Report> form = PrepareReceiptForm(state, idchit, messages);
    if (!form) return;
    if (state.options.previewl) {
        report::PreviewReport(*form, parent);
        return;
    }
    try {
        report::PrintReport(*form);
    } catch (const report::PrinterNotReady&) {
        // The receipt stays stored; it can be printed again from the history.
        messages.Show(kReceiptPrintTitle, kPrinterNotReadyText, kButtonsOk, MessageKind::Eroare);
    }
}

}  // namespace velmora
