#include "report/qt/report_printing.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QString>
#include <QToolBar>
#include <algorithm>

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

void FitPreview(QPrintPreviewDialog& dialog) {
    // Most of the screen's height, so that a page at its width can be read.
    if (const QScreen* screen = dialog.screen()) {
        const QRect room = screen->availableGeometry();
        dialog.resize(std::min(room.width(), room.height() * 4 / 3), room.height() * 9 / 10);
    }
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
        preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // A visible way out besides Esc and the window's own close box, first on
    // the tool bar so that a narrow window never hides it.
    if (auto* tools = dialog.findChild<QToolBar*>()) {
        auto* close = new QAction(QStringLiteral("Inchide"), tools);
        close->setObjectName(QStringLiteral("closePreview"));
        close->setToolTip(QStringLiteral("Inchide previzualizarea (Esc)"));
        QObject::connect(close, &QAction::triggered, &dialog, &QDialog::reject);
        const QList<QAction*> present = tools->actions();
        QAction* first = present.isEmpty() ? nullptr : present.first();
        tools->insertAction(first, close);
        tools->insertSeparator(first);
    }
}

void PreviewReport(const Report& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(report.name));
    printer.setPageLayout(PageLayoutOf(report.page));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QString::fromStdString(report.name));
    FitPreview(dialog);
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
