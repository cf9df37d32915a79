// The window the new year's takeover runs in (caption "Initializare..." at
// first): a text line and a bar that each phase sets and restarts. The work
// starts from the window's own timer once it is shown, so the window is up
// and the main window blocked for as long as the work runs.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "core/interaction.h"

class QLabel;
class QProgressBar;

namespace velmora {

// Form name: TImportExec
class NewYearRunWindow : public QDialog, public Progress {
    Q_OBJECT
  public:
    explicit NewYearRunWindow(QWidget* parent = nullptr);

    // Shows the window modally and runs WORK from its timer; returns the
    // message of what WORK threw, nothing when it succeeded.
    std::optional<std::string> Run(std::function<void(Progress&)> work);

    void Start(const std::string& caption, int maximum) override;
    void SetCaption(const std::string& caption) override;
    void Step(int by) override;
    void Finish() override {}

    QLabel* textLine() const { return text_; }
    QProgressBar* bar() const { return bar_; }
    QTimer& timer() { return timer_; }

  protected:
    void reject() override;  // Esc does not stop the work

  private:
    void Timer1Timer();

    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QTimer timer_;
    std::function<void(Progress&)> work_;
    std::optional<std::string> error_;
    bool done_ = false;
};

}  // namespace velmora
