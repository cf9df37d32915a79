#include "ui/collections/receipt_print.h"

#include <exception>
#include <optional>

#include "collections/receipt_form.h"
#include "core/startup.h"
#include "report/qt/report_printing.h"

namespace velmora {

void PrintReceipt(AppState& state, std::int64_t idchit, Messages& messages, QWidget* parent) {
    // The receipt stays stored whatever happens here; it can be printed
    // again from the history.
    try {
        std::optional<report::Report> form = PrepareReceiptForm(state, idchit, messages);
        if (!form) return;
        if (state.options.previewl) {
            report::PreviewReport(*form, parent);
            return;
        }
        report::PrintReport(*form);
    } catch (const report::PrinterNotReady&) {
        messages.Show(kReceiptPrintTitle, kPrinterNotReadyText, kButtonsOk, MessageKind::Eroare);
    } catch (const std::exception& error) {
        // A table or the settings file that cannot be read.
        messages.Show(kReceiptPrintTitle, error.what(), kButtonsOk, MessageKind::Eroare);
    }
}

}  // namespace velmora
