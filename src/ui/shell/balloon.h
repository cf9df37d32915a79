// The field complaint balloon: a small popup titled "Problema !" that points
// at the refused field and goes away on the next key or click, or by itself
// after a few seconds. Only one balloon is shown at a time. Like a hint it
// never takes input: a click on it reaches the screen below, and its window
// is cut to its shape, so nothing of it stays on the screen.
#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <map>
#include <string>

#include "core/interaction.h"

namespace velmora {

inline constexpr int kBalloonWidth = 300;
inline constexpr int kBalloonLifetimeMs = 5000;

// Shows TEXT in a balloon titled "Problema !", 300 pixels wide, pointing at
// CONTROL. A balloon already shown is closed first.
void Complain(QWidget* control, const QString& text);

class Balloon : public QWidget {
    Q_OBJECT
  public:
    // Use Complain(); a balloon deletes itself when it closes.
    Balloon(QWidget* control, const QString& text);

    QString title() const { return QStringLiteral("Problema !"); }
    QString text() const { return text_; }
    // True when the balloon stands below the control (arrow at its top edge).
    bool pointsUp() const { return pointsUp_; }
    // The screen point the arrow's tip touches.
    QPoint tip() const { return tip_; }

    // The balloon shown now, if any.
    static Balloon* current();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void PlaceAt(QWidget* control);
    QRect BodyRect() const;
    // The outline of the body and its arrow, in the balloon's coordinates.
    QPainterPath Shape() const;

    QString text_;
    QString wrapped_;
    bool pointsUp_ = true;
    QPoint tip_;
    QTimer lifetime_;
    static QPointer<Balloon> current_;

    friend void Complain(QWidget* control, const QString& text);
};

// Complaint for a screen: a field name is the objectName of a widget under
// the root (or a widget mapped to that name); an unknown field complains at
// the root itself.
class WidgetComplaint : public Complaint {
  public:
    explicit WidgetComplaint(QWidget* root) : root_(root) {}

    void Map(const std::string& field, QWidget* widget) { fields_[field] = widget; }
    QWidget* FieldWidget(const std::string& field) const;

    void Complain(const std::string& field, const std::string& text) override;

  private:
    QPointer<QWidget> root_;
    std::map<std::string, QPointer<QWidget>> fields_;
};

}  // namespace velmora
