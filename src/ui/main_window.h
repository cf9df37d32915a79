// The main window. It holds a central area where the login panel and the
// menu panel live; closing it ends the program.
#pragma once

#include <QMainWindow>

class QVBoxLayout;

namespace velmora {

class TForm3 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm3(QWidget* parent = nullptr);

    // The area the panels are placed in (a vertical layout).
    QWidget* centralArea() const { return central_; }
    QVBoxLayout* centralLayout() const { return centralLayout_; }

  signals:
    // The window is closing and the program is about to end.
    void closing();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* central_ = nullptr;
    QVBoxLayout* centralLayout_ = nullptr;
};

}  // namespace velmora
