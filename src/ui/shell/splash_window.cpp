/*
 * Lays the splash out as a thin band above a column holding the name, the line, the caption and
 * the bar, centres it on the primary screen, and implements the StartupView calls that the loading
 * sequence makes. Each status or progress update ends in KeepAlive, which pumps pending events so
 * the caption and bar repaint while the loader holds the event loop. The first showEvent starts
 * the one-shot timer, and RunLoading then runs the loader, hides the splash, shows the next window
 * and emits loadingFinished.
 */
#include "ui/shell/splash_window.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace velmora {

namespace {

// Long enough for the window system to show and paint the splash before the
// loading takes the event loop.
constexpr int kLoadingDelayMs = 100;

// Each label gets an object name so it can be found or styled by name, and its text is centred.
QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// A plain frameless window, not kept on top: the messages of the loading
// sequence must show above it.
SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setAttribute(Qt::WA_StyledBackground);

    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("band"));
    band->setFixedHeight(8);
    band->setAttribute(Qt::WA_StyledBackground);

    auto* name = MakeLabel(this, QString::fromLatin1(kApplicationTitle), "productName");
    auto* line = MakeLabel(this, QString::fromLatin1(kSplashLine), "productLine");
    status_ = MakeLabel(this, QString(), "status");
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(14);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(36, 28, 36, 24);
    content->setSpacing(10);
    content->addWidget(name);
    content->addWidget(line);
    content->addSpacing(28);
    content->addWidget(status_);
    content->addWidget(bar_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(band);
    layout->addLayout(content);
    setFixedSize(480, 260);
    // primaryScreen can be null, and then the window keeps its default position. Otherwise the
    // available area's centre minus the window's own centre gives its top-left: a 1920x1040 area
    // puts the 480x260 window at (720, 390).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    timer_.setSingleShot(true);
    timer_.setInterval(kLoadingDelayMs);
    connect(&timer_, &QTimer::timeout, this, &SplashWindow::RunLoading);
}

void SplashWindow::SetStatus(const std::string& caption) {
    status_->setText(QString::fromStdString(caption));
    KeepAlive();
}

void SplashWindow::Advance(int by) {
    // The sum is clamped to the bar's current range, so an overshoot stops at the maximum and a
    // negative step stops at 0.
    bar_->setValue(std::clamp(bar_->value() + by, bar_->minimum(), bar_->maximum()));
    KeepAlive();
}

void SplashWindow::SetProgress(int position, int maximum) {
    // A maximum of 0 or less becomes 1 so the range is never empty, and the position is clamped
    // into it; for example, SetProgress(150, 100) shows 100.
    bar_->setRange(0, std::max(maximum, 1));
    bar_->setValue(std::clamp(position, 0, bar_->maximum()));
    KeepAlive();
}

void SplashWindow::KeepAlive() {
    // Runs pending events, repaints included, from inside the caller's long work.
    QCoreApplication::processEvents();
}

QString SplashWindow::status() const {
    return status_->text();
}

int SplashWindow::progress() const {
    return bar_->value();
}

// The loading runs once, on the first showing only.
void SplashWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    timer_.start();
}

void SplashWindow::RunLoading() {
    // The loader runs inside the timer's slot, so it holds the event loop except where KeepAlive
    // pumps it.
    timer_.stop();
    if (loader_) loader_();
    hide();
    // next_ is a QPointer, so a next window destroyed in the meantime reads as null and is
    // skipped.
    if (next_ != nullptr) next_->show();
    emit loadingFinished();
}

}  // namespace velmora
