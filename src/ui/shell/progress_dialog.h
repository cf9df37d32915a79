// The progress dialog of long operations. While it is shown its owner screen
// is disabled and the hourglass cursor is up; hiding it gives the owner back
// exactly as it was (enabled, its own cursor, its focused field).
#pragma once

#include <QCursor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "core/interaction.h"

class QLabel;
class QProgressBar;

namespace velmora {

// Form name: TContor
class ProgressDialog : public QWidget, public Progress {
    Q_OBJECT
  public:
    explicit ProgressDialog(QWidget* parent = nullptr);
    ~ProgressDialog() override;

    // The owner used by the Progress interface (Start/Finish).
    void SetOwner(QWidget* owner) { defaultOwner_ = owner; }

    // Shows the dialog with an empty bar of MAXIMUM steps over OWNER, disables
    // OWNER and sets the hourglass cursor. A dialog already shown is hidden
    // first, so its owner is restored.
    void ProgressShow(QWidget* owner, const QString& caption = QString(), int maximum = 100);
    // Advances the bar by BY (never past its maximum) and lets pending events
    // run so the windows repaint.
    void ProgressStep(int by = 1);
    // Hides the dialog, re-enables the owner, restores its cursor and, when
    // the owner is visible, gives it the focus.
    void ProgressHide();

    int value() const;
    int maximum() const;
    QString caption() const;

    void Start(const std::string& caption, int maximum) override;
    void SetCaption(const std::string& caption) override;
    void Step(int by) override { ProgressStep(by); }
    void Finish() override { ProgressHide(); }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void CentreOver(const QWidget* owner);

    QLabel* caption_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPointer<QWidget> defaultOwner_;
    QPointer<QWidget> owner_;       // the disabled owner while shown
    QPointer<QWidget> ownerFocus_;  // the owner's focused field before showing
    bool ownerHadCursor_ = false;   // the owner had a cursor of its own
    QCursor ownerCursor_;
    bool overrideCursorSet_ = false;
    bool active_ = false;
};

}  // namespace velmora
