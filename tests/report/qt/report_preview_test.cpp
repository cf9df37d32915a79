#include <gtest/gtest.h>

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include "report/qt/report_printing.h"

namespace velmora::report {
namespace {

// The preview opens readable (zoomed to the page's width) and closes from a
// button of its own.
TEST(ReportPreview, OpensAtPageWidthAndClosesFromItsButton) {
    QPrinter printer;
    QPrintPreviewDialog dialog(&printer);
    FitPreview(dialog);
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
    auto* close = dialog.findChild<QAction*>("closePreview");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Inchide");

    QTimer::singleShot(0, &dialog, [close] { close->trigger(); });
    QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(99); });  // guard against a hang
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

}  // namespace
}  // namespace velmora::report
