#include "ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QVBoxLayout>

namespace velmora {

TForm3::TForm3(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("TForm3"));
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("centralArea"));
    centralLayout_ = new QVBoxLayout(central_);
    setCentralWidget(central_);
    resize(1024, 700);
}

// Closing the main window ends the program, whatever other window is open.
void TForm3::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    emit closing();
    QCoreApplication::quit();
}

}  // namespace velmora
