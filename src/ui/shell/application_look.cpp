#include "ui/shell/application_look.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

namespace velmora {

namespace {

// Shows every widget's hint itself so that it hides after kHintHidePauseMs
// (Qt's own hints stay up for a time that grows with their length).
class HintTimer : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->toolTip().isEmpty()) return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), kHintHidePauseMs);
        return true;
    }
};

}  // namespace

void ApplyApplicationLook(QApplication& app) {
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, Qt::white);
    hints.setColor(QPalette::ToolTipText, Qt::black);
    hints.setColor(QPalette::Window, Qt::white);
    hints.setColor(QPalette::WindowText, Qt::black);
    QToolTip::setPalette(hints);
    app.installEventFilter(new HintTimer(&app));  // owned by the application
}

}  // namespace velmora
