// Paints a banded report (report/model/report.h) with Qt's painting only: on
// any paged device or into a PDF file. Printers and the print preview are in
// report_printing.h.
#pragma once

#include <QPageLayout>
#include <filesystem>
#include <stdexcept>

#include "report/model/report.h"

class QPagedPaintDevice;

namespace velmora::report {

// Sets DEVICE's page to the report's A4 page and margins and paints every page.
// Throws std::runtime_error when DEVICE cannot be painted on.
void RenderReport(const Report& report, QPagedPaintDevice& device);

// Writes the report as a PDF file at PATH (replaced when it exists). Throws
// std::runtime_error when the file cannot be written.
void WriteReportPdf(const Report& report, const std::filesystem::path& path);

// The report's A4 page with its margins.
QPageLayout PageLayoutOf(const PageSetup& page);

}  // namespace velmora::report
