/*
 * Shows a small progress window over an owner widget and serves as the Progress interface for long
 * operations. ProgressShow saves the owner's focus and cursor, disables the owner and puts up the
 * wait cursor; ProgressHide undoes each of these. A repeated show and the destructor both hide an
 * active dialog first. Every change pumps pending events, so the window repaints while the
 * caller's work holds the event loop.
 */
#include "ui/shell/progress_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace velmora {

ProgressDialog::ProgressDialog(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("TContor"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("progressCaption"));
    caption_->setAlignment(Qt::AlignCenter);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 14);
    layout->addWidget(caption_);
    layout->addWidget(bar_);
    setFixedWidth(360);
    setCursor(Qt::WaitCursor);
}

ProgressDialog::~ProgressDialog() {
    if (active_) ProgressHide();
}

void ProgressDialog::ProgressShow(QWidget* owner, const QString& caption, int maximum) {
    if (active_) ProgressHide();
    caption_->setText(caption);
    caption_->setVisible(!caption.isEmpty());
    // A maximum of zero or less becomes 1, so the bar always has a real range.
    bar_->setRange(0, std::max(maximum, 1));
    bar_->setValue(0);

    owner_ = owner;
    if (owner_ != nullptr) {
        ownerFocus_ = owner_->focusWidget();
        // Records whether the owner had a cursor of its own, so ProgressHide either puts that
        // cursor back or unsets it.
        ownerHadCursor_ = owner_->testAttribute(Qt::WA_SetCursor);
        ownerCursor_ = owner_->cursor();
        owner_->setCursor(Qt::WaitCursor);
        owner_->setEnabled(false);
    }
    // A disabled widget shows no cursor of its own, so the hourglass is also
    // put up for the whole application while the dialog is shown.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    overrideCursorSet_ = true;
    active_ = true;

    // Sizing first lets CentreOver use the final width and height.
    adjustSize();
    CentreOver(owner_);
    show();
    raise();
    QCoreApplication::processEvents();
}

void ProgressDialog::ProgressStep(int by) {
    // The value is clamped both ways: at 98 of 100, a step of 5 stops at 100, and a negative step
    // never goes below 0.
    bar_->setValue(std::clamp(bar_->value() + by, bar_->minimum(), bar_->maximum()));
    QCoreApplication::processEvents();
}

void ProgressDialog::ProgressHide() {
    hide();
    if (overrideCursorSet_) {
        QGuiApplication::restoreOverrideCursor();
        overrideCursorSet_ = false;
    }
    active_ = false;
    // owner_ is a QPointer, so an owner deleted while the dialog was shown reads as null here and
    // nothing more is restored.
    if (owner_ == nullptr) return;
    owner_->setEnabled(true);
    if (ownerHadCursor_) {
        owner_->setCursor(ownerCursor_);
    } else {
        owner_->unsetCursor();
    }
    if (owner_->isVisible()) {
        owner_->activateWindow();
        // The saved field may have been hidden or deleted in the meantime; in that case the owner
        // itself takes the focus.
        if (ownerFocus_ != nullptr && ownerFocus_->isVisible()) {
            ownerFocus_->setFocus();
        } else {
            owner_->setFocus();
        }
    }
    owner_ = nullptr;
    ownerFocus_ = nullptr;
}

int ProgressDialog::value() const {
    return bar_->value();
}

int ProgressDialog::maximum() const {
    return bar_->maximum();
}

QString ProgressDialog::caption() const {
    return caption_->text();
}

void ProgressDialog::Start(const std::string& caption, int maximum) {
    // Uses the owner given to SetOwner; with none, nothing is disabled and the dialog is not
    // moved.
    ProgressShow(defaultOwner_, QString::fromStdString(caption), maximum);
}

void ProgressDialog::SetCaption(const std::string& caption) {
    caption_->setText(QString::fromStdString(caption));
    caption_->setVisible(!caption.empty());
    adjustSize();
    QCoreApplication::processEvents();
}

// The dialog cannot be closed by the user while an operation runs.
void ProgressDialog::closeEvent(QCloseEvent* event) {
    if (active_) {
        event->ignore();
    } else {
        QWidget::closeEvent(event);
    }
}

void ProgressDialog::CentreOver(const QWidget* owner) {
    if (owner == nullptr || !owner->isVisible()) return;
    const QWidget* window = owner->window();
    const QRect frame = window->frameGeometry();
    // Centres the dialog on the owner's top-level window frame, not on the owner widget itself.
    move(frame.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace velmora
