/*
 * Builds the complaint balloon. The constructor sizes it from the wrapped text, places it against
 * the control's global rectangle inside the screen's available area, and cuts the window to the
 * outline that Shape() returns, which paintEvent also draws. A static QPointer remembers the
 * balloon that Complain() last opened, so a new complaint closes the visible one first. A balloon
 * closes when its single-shot timer fires, when its application-wide event filter sees a key,
 * click or wheel anywhere, or when its parent window hides or moves. WidgetComplaint turns a field
 * name into a widget and hands it to Complain().
 */
#include "ui/shell/balloon.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>

namespace velmora {

namespace {

constexpr int kArrowHeight = 10;
constexpr int kArrowHalfWidth = 9;
constexpr int kArrowInset = 24;  // the arrow's distance from the balloon's left edge
constexpr int kPadding = 10;
constexpr int kTitleGap = 4;

QFont TitleFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    return font;
}

// With no control, the target is a 1×1 rectangle at the mouse cursor, so the balloon points at the
// cursor.
QRect GlobalRect(const QWidget* control) {
    if (control == nullptr) return QRect(QCursor::pos(), QSize(1, 1));
    return QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
}

// Tries the control's screen, then the screen under the target's centre, then the primary screen;
// with no screen at all it falls back to a fixed 1024×768 area.
QRect ScreenArea(const QWidget* control, const QRect& target) {
    const QScreen* screen = control != nullptr ? control->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::screenAt(target.center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

// The QPointer becomes null by itself once the balloon deletes itself on close, so current()
// cannot hand out a deleted balloon.
QPointer<Balloon> Balloon::current_;

// The parent is the control's top-level window, so the balloon dies with that window, and
// eventFilter's parentWidget() checks watch that window.
Balloon::Balloon(QWidget* control, const QString& text)
    : QWidget(control != nullptr ? control->window() : nullptr,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput),
      text_(text) {
    setObjectName(QStringLiteral("complaintBalloon"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Clicks go through to the screen below; the window is cut to the
    // balloon's shape instead of drawn translucent, which leaves a dark band
    // where no compositor blends it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The sizing and the painting both use wrapped_, so the measured height matches what
    // paintEvent draws; carriage returns become line breaks for both.
    wrapped_ = text_;
    wrapped_.replace(QChar('\r'), QChar('\n'));

    // The text gets 300 − 2×10 = 280 pixels. The 100000 height only bounds the measurement, so
    // word wrapping alone sets textBounds.height(). The total height is 10 + title height + 4 +
    // text height + 10, plus 10 for the arrow band.
    const int textWidth = kBalloonWidth - 2 * kPadding;
    const QFontMetrics titleMetrics(TitleFont(font()));
    const QRect textBounds =
        fontMetrics().boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, wrapped_);
    const int bodyHeight =
        kPadding + titleMetrics.height() + kTitleGap + textBounds.height() + kPadding;
    setFixedSize(kBalloonWidth, bodyHeight + kArrowHeight);
    // PlaceAt needs the final width() and height(), so it follows setFixedSize. The mask follows
    // PlaceAt because Shape() reads pointsUp_, tip_ and x().
    PlaceAt(control);
    setMask(QRegion(Shape().toFillPolygon().toPolygon()));

    lifetime_.setSingleShot(true);
    lifetime_.setInterval(kBalloonLifetimeMs);
    connect(&lifetime_, &QTimer::timeout, this, &QWidget::close);
    lifetime_.start();
    // The filter is installed on the whole application, so a key or click in any window closes the
    // balloon.
    qApp->installEventFilter(this);
}

Balloon* Balloon::current() {
    // A balloon that is closed but not yet deleted is hidden, so it is not reported as current.
    return current_ != nullptr && current_->isVisible() ? current_.data() : nullptr;
}

// Below the control with the arrow up when it fits on the screen, otherwise
// above it with the arrow down; kept inside the screen horizontally.
void Balloon::PlaceAt(QWidget* control) {
    const QRect target = GlobalRect(control);
    const QRect screen = ScreenArea(control, target);
    // The tip stands at min(half the control's width, 24) from its left edge. A 30-pixel control
    // gets the tip 15 pixels in; a 200-pixel control gets it 24 pixels in.
    const int tipX = target.left() + std::min(target.width() / 2, kArrowInset);
    // Below is chosen when it fits. It is also chosen when the space above is too small as well,
    // so below is the fallback when neither side fits.
    pointsUp_ =
        target.bottom() + 1 + height() <= screen.bottom() || target.top() - height() < screen.top();
    tip_ = QPoint(tipX, pointsUp_ ? target.bottom() + 1 : target.top());
    int left = tipX - kArrowInset;
    // The std::max keeps the clamp range valid on a screen narrower than the balloon, pinning the
    // balloon to the screen's left edge. Clamping shifts the balloon but leaves tip_ unchanged,
    // and Shape() accounts for that shift.
    left = std::clamp(left, screen.left(), std::max(screen.left(), screen.right() + 1 - width()));
    // Pointing up, the balloon's top edge is at the tip; pointing down, its bottom edge is.
    const int top = pointsUp_ ? tip_.y() : tip_.y() - height();
    move(left, top);
}

// The kArrowHeight band holding the arrow lies above the body when pointing up and below it
// otherwise.
QRect Balloon::BodyRect() const {
    return pointsUp_ ? QRect(0, kArrowHeight, width(), height() - kArrowHeight)
                     : QRect(0, 0, width(), height() - kArrowHeight);
}

// The filter always returns false, so the key or click that closes the balloon still reaches its
// own target.
bool Balloon::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::Wheel:
            close();
            break;
        case QEvent::Hide:
        case QEvent::Move:
            if (watched == parentWidget()) close();
            break;
        default:
            break;
    }
    return false;
}

QPainterPath Balloon::Shape() const {
    // The half-pixel inset keeps the 1-pixel antialiased pen inside the widget.
    const QRectF body = QRectF(BodyRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // tip_ is global and x() is the balloon's left edge after move(), so their difference is the
    // arrow's local x. That is 24 unless clamping shifted the balloon. Clamping to [12, width −
    // 12] keeps the arrow on the body.
    const qreal arrowX = std::clamp(tip_.x() - x(), kArrowInset / 2, width() - kArrowInset / 2);

    QPainterPath shape;
    shape.addRoundedRect(body, 6, 6);
    QPainterPath arrow;
    if (pointsUp_) {
        // The arrow's base overlaps the body by one pixel, so the union below joins them without a
        // gap.
        arrow.moveTo(arrowX - kArrowHalfWidth, body.top() + 1);
        arrow.lineTo(arrowX, 0.5);
        arrow.lineTo(arrowX + kArrowHalfWidth, body.top() + 1);
    } else {
        arrow.moveTo(arrowX - kArrowHalfWidth, body.bottom() - 1);
        arrow.lineTo(arrowX, height() - 0.5);
        arrow.lineTo(arrowX + kArrowHalfWidth, body.bottom() - 1);
    }
    arrow.closeSubpath();
    // The single united outline serves both as the window mask and as the painted path.
    return shape.united(arrow);
}

void Balloon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Shape();
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.setBrush(QColor(0xff, 0xff, 0xe6));
    painter.drawPath(shape);

    // This repeats the constructor's measurement layout: a title line one title-font height tall,
    // then kTitleGap, then the word-wrapped text.
    const QRect inner = BodyRect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    painter.setPen(Qt::black);
    painter.setFont(TitleFont(font()));
    const int titleHeight = QFontMetrics(painter.font()).height();
    painter.drawText(QRect(inner.left(), inner.top(), inner.width(), titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, title());
    painter.setFont(font());
    painter.drawText(inner.adjusted(0, titleHeight + kTitleGap, 0, 0), Qt::TextWordWrap, wrapped_);
}

void Complain(QWidget* control, const QString& text) {
    if (Balloon::current() != nullptr) Balloon::current()->close();
    auto* balloon = new Balloon(control, text);  // owned by its window; deletes itself on close
    // Complain() is a friend of Balloon, so it can record the new balloon in the private current_.
    Balloon::current_ = balloon;
    balloon->show();
}

// Looks in order for a mapped widget that is still alive (a deleted one reads as null through
// QPointer), then a child of the root with that objectName, then the root itself.
QWidget* WidgetComplaint::FieldWidget(const std::string& field) const {
    if (const auto it = fields_.find(field); it != fields_.end() && it->second != nullptr) {
        return it->second;
    }
    // When the root is gone, the result is nullptr, and Complain() then points the balloon at the
    // mouse cursor.
    if (root_ == nullptr) return nullptr;
    if (auto* widget = root_->findChild<QWidget*>(QString::fromStdString(field))) return widget;
    return root_;
}

void WidgetComplaint::Complain(const std::string& field, const std::string& text) {
    velmora::Complain(FieldWidget(field), QString::fromStdString(text));
}

}  // namespace velmora
