/*
 * Provides a modal window that doubles as the Progress for a long task. Run stores the work,
 * resets the error and the done flag, starts a single-shot timer and enters exec. The timer then
 * calls the work from inside that event loop with this window as its Progress. An exception
 * becomes the returned message, after which the window marks itself done and closes.
 */
#include "ui/new_year/new_year_run_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace velmora {

NewYearRunWindow::NewYearRunWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TImportExec"));
    setModal(true);
    setMinimumWidth(420);
    text_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    timer_.setSingleShot(true);
    // The work starts 100 ms after exec begins, once the window is up.
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &NewYearRunWindow::Timer1Timer);
}

std::optional<std::string> NewYearRunWindow::Run(std::function<void(Progress&)> work) {
    work_ = std::move(work);
    error_.reset();
    done_ = false;
    setWindowTitle(QStringLiteral("Initializare..."));
    text_->clear();
    bar_->setRange(0, 100);
    bar_->setValue(0);
    timer_.start();
    exec();
    // Empty unless Timer1Timer caught an exception.
    return error_;
}

void NewYearRunWindow::Timer1Timer() {
    try {
        work_(*this);
    } catch (const std::exception& e) {
        error_ = e.what();
    } catch (...) {
        // Exceptions not derived from std::exception get this fixed text.
        error_ = "Eroare necunoscuta.";
    }
    done_ = true;
    accept();
}

void NewYearRunWindow::reject() {
    // Esc and close are ignored while the work runs; once done_ is set, reject behaves normally.
    if (done_) QDialog::reject();
}

void NewYearRunWindow::Start(const std::string& caption, int maximum) {
    setWindowTitle(QString::fromStdString(caption));
    text_->setText(QString::fromStdString(caption));
    // A maximum of 0 or less becomes 1, because the range 0..0 would turn the bar into a busy
    // indicator.
    bar_->setRange(0, maximum > 0 ? maximum : 1);
    bar_->setValue(0);
    // Lets the new caption and the empty bar paint before the phase starts.
    QApplication::processEvents();
}

void NewYearRunWindow::SetCaption(const std::string& caption) {
    text_->setText(QString::fromStdString(caption));
}

void NewYearRunWindow::Step(int by) {
    // Capped at the maximum, so steps past the end leave the bar full.
    const int value = std::min(bar_->maximum(), bar_->value() + by);
    bar_->setValue(value);
    // Repaint now and then, not for every row.
    if (value % 50 == 0 || value == bar_->maximum()) QApplication::processEvents();
}

}  // namespace velmora
