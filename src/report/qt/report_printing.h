// Prints a banded report: on the default printer without a dialog, or in a
// print preview from which the person prints. Only the screens print.
#pragma once

#include <stdexcept>

#include "report/model/report.h"

class QPrintPreviewDialog;
class QWidget;

namespace velmora::report {

// No default printer, or the printer cannot be opened: the caller tells the
// person and the document can be printed again later.
class PrinterNotReady : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Prints on the default printer without asking. Throws PrinterNotReady when
// there is no default printer or it cannot start the job.
void PrintReport(const Report& report);

// Shows the report in a modal print preview window; printing happens from
// there with the preview's own print button.
void PreviewReport(const Report& report, QWidget* parent);

// Makes DIALOG tall enough to read, zoomed to the page's width, with a close
// button ("Inchide") on its tool bar.
void FitPreview(QPrintPreviewDialog& dialog);

}  // namespace velmora::report
