// The splash window shown while the program loads: the product name, its
// line, a status caption and a progress bar of 100 steps. Once shown it
// starts a one-shot timer; the loading runs in that timer's handler (so the
// splash is painted first), then the splash hides and the main window shows.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "core/startup.h"

class QLabel;
class QProgressBar;

namespace velmora {

// Form name: TForm1
class SplashWindow : public QWidget, public StartupView {
    Q_OBJECT
  public:
    explicit SplashWindow(QWidget* parent = nullptr);

    // The work to run once the splash is shown (the loading sequence).
    void SetLoader(std::function<void()> loader) { loader_ = std::move(loader); }
    // The window shown when the loading is over.
    void SetNextWindow(QWidget* window) { next_ = window; }

    void SetStatus(const std::string& caption) override;
    void Advance(int by) override;
    void SetProgress(int position, int maximum) override;
    void KeepAlive() override;

    QString status() const;
    int progress() const;

  signals:
    // The loader has run and the next window is shown.
    void loadingFinished();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void RunLoading();

    QLabel* status_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QTimer timer_;
    bool started_ = false;
    std::function<void()> loader_;
    QPointer<QWidget> next_;
};

}  // namespace velmora
