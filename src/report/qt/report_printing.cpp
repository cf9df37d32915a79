#include "report/qt/report_printing.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include "report/qt/report_renderer.h"

namespace velmora::report {

void PrintReport(const Report& report) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) throw PrinterNotReady("Nu este instalata nici o imprimanta.");
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid()) throw PrinterNotReady("Imprimanta nu este pregatita.");
    printer.setDocName(QString::fromStdString(report.name));
    try {
        RenderReport(report, printer);
    } catch (const std::runtime_error& e) {
        throw PrinterNotReady(e.what());
    }
    if (printer.printerState() == QPrinter::Error)
        throw PrinterNotReady("Imprimanta a refuzat documentul.");
}

void PreviewReport(const Report& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(report.name));
    printer.setPageLayout(PageLayoutOf(report.page));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QString::fromStdString(report.name));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) {
                         // Nothing may leave a slot; a device that cannot be
                         // painted on shows an empty preview.
                         try {
                             RenderReport(report, *target);
                         } catch (const std::runtime_error&) {
                         }
                     });
    dialog.exec();
}

}  // namespace velmora::report
