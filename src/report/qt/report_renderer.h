// Paints a banded report (report/model/report.h) with Qt: on any paged device,
// on the default printer without a dialog, in a print preview from which the
// person prints, or into a PDF file.
#pragma once

#include <filesystem>
#include <stdexcept>

#include "report/model/report.h"

class QPagedPaintDevice;
class QWidget;

namespace velmora::report {

// No default printer, or the printer cannot be opened: the caller tells the
// person and the document can be printed again later.
class PrinterNotReady : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Sets DEVICE's page to the report's A4 page and margins and paints every page.
// Throws std::runtime_error when DEVICE cannot be painted on.
void RenderReport(const Report& report, QPagedPaintDevice& device);

// Writes the report as a PDF file at PATH (replaced when it exists). Throws
// std::runtime_error when the file cannot be written.
void WriteReportPdf(const Report& report, const std::filesystem::path& path);

// Prints on the default printer without asking. Throws PrinterNotReady when
// there is no default printer or it cannot start the job.
void PrintReport(const Report& report);

// Shows the report in a modal print preview window; printing happens from
// there with the preview's own print button.
void PreviewReport(const Report& report, QWidget* parent);

}  // namespace velmora::report
