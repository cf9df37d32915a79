/*
 * Paints a laid-out report with QPainter onto a paged device, either a printer or a PDF file.
 * RenderReport and WriteReportPdf set the device's page layout from the report's PageSetup, begin
 * a painter and hand over to PaintPages. PaintPages runs LayOut once, starts a new device page
 * before every page after the first, and paints each placed band's elements shifted down by the
 * band's top. Scale turns millimetres into device pixels from the device's logical DPI. Text
 * shrinks in small steps, then wraps or is elided so it stays inside its box.
 */
#include "report/qt/report_renderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QString>
#include <algorithm>

namespace velmora::report {

namespace {

constexpr double kMmPerInch = 25.4;
// Horizontal padding applied on each side of a text box.
constexpr double kTextPaddingMm = 0.8;
// Point size removed on each shrink step.
constexpr double kShrinkStep = 0.25;

// Millimetres to the device's pixels.
class Scale {
  public:
    // Separate factors per axis, because the two logical DPI values may differ. At 600 dpi one
    // millimetre is 600 / 25.4 ≈ 23.6 px, so 10 mm is about 236 px.
    explicit Scale(const QPaintDevice& device)
        : x_(device.logicalDpiX() / kMmPerInch), y_(device.logicalDpiY() / kMmPerInch) {}

    double X(double mm) const { return mm * x_; }
    double Y(double mm) const { return mm * y_; }
    // The band's top is added in millimetres before scaling, so band coordinates stay relative to
    // the band.
    QPointF At(const Point& p, double top) const { return {X(p.x), Y(p.y + top)}; }
    QRectF Rect(const Box& b, double top) const {
        return {X(b.x), Y(b.y + top), X(b.width), Y(b.height)};
    }
    QPen Pen(double widthMm, bool dashed = false) const {
        QPen pen(Qt::black);
        // A pen is never thinner than one device pixel, so hairlines stay visible. At 600 dpi,
        // 0.25 mm is about 5.9 px.
        pen.setWidthF(std::max(1.0, X(widthMm)));
        pen.setStyle(dashed ? Qt::DashLine : Qt::SolidLine);
        return pen;
    }

  private:
    double x_, y_;
};

QFont MakeFont(const Font& f, double size) {
    QFont font(QString::fromStdString(f.family));
    font.setPointSizeF(size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    // Plain letters, no ligatures: printed words stay searchable as typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Out-of-range levels are clamped: 1.5 prints white and -0.2 prints black.
QColor Gray(double level) {
    const double g = std::clamp(level, 0.0, 1.0);
    return QColor::fromRgbF(g, g, g);
}

Qt::Alignment ToQt(Align a) {
    switch (a) {
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::Right:
            return Qt::AlignRight;
        case Align::Left:
            break;
    }
    // Left and any other value align left.
    return Qt::AlignLeft;
}

void PaintText(QPainter& painter, const QPaintDevice& device, const Scale& scale,
               const TextElement& e, const std::string& words, double top) {
    const QRectF box = scale.Rect(e.box, top);
    // The frame is drawn even when the words are empty.
    if (e.frame) {
        painter.setPen(scale.Pen(0.25));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    if (words.empty()) return;
    // Padding is applied only horizontally. Vertical centring uses the box's full height.
    const QRectF inner = box.adjusted(scale.X(kTextPaddingMm), 0, -scale.X(kTextPaddingMm), 0);
    QString text = QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
    double size = e.font.size;
    QFont font = MakeFont(e.font, size);
    QFontMetricsF metrics(font, &device);
    // A 9 pt font with minimum 5 can shrink at most 16 steps, down to exactly 5. A font already at
    // or below its minimum is not shrunk.
    while (metrics.horizontalAdvance(text) > inner.width() && size - kShrinkStep >= e.minimumSize) {
        size -= kShrinkStep;
        font.setPointSizeF(size);
        metrics = QFontMetricsF(font, &device);
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    if (metrics.horizontalAdvance(text) > inner.width()) {
        // Still too wide at the smallest size: on two lines when the box is
        // tall enough, otherwise cut with an ellipsis.
        const int wrap = static_cast<int>(ToQt(e.align) | Qt::AlignVCenter | Qt::TextWordWrap);
        // Wrapping is used only if the wrapped text's height fits inside the box at the reduced
        // size.
        if (metrics.boundingRect(inner, wrap, text).height() <= inner.height()) {
            painter.drawText(inner, wrap, text);
            return;
        }
        // Otherwise the single line is cut to the box width with a trailing ellipsis.
        text = metrics.elidedText(text, Qt::ElideRight, inner.width());
    }
    painter.drawText(inner, static_cast<int>(ToQt(e.align) | Qt::AlignVCenter), text);
}

// The odd-even fill rule turns a polygon lying inside another into a hole.
void PaintShape(QPainter& painter, const Scale& scale, const ShapeElement& s, double top) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& polygon : s.polygons) {
        // Empty polygons are skipped so that no stray subpath starts at the origin.
        if (polygon.empty()) continue;
        path.moveTo(scale.At(polygon.front(), top));
        for (std::size_t i = 1; i < polygon.size(); ++i) path.lineTo(scale.At(polygon[i], top));
        path.closeSubpath();
    }
    // A width of 0 draws no outline, and a negative fillGray leaves the shape unfilled.
    painter.setPen(s.width > 0 ? scale.Pen(s.width) : QPen(Qt::NoPen));
    painter.setBrush(s.fillGray >= 0 ? QBrush(Gray(s.fillGray)) : QBrush(Qt::NoBrush));
    painter.drawPath(path);
}

void PaintPages(QPainter& painter, QPagedPaintDevice& device, const Report& report) {
    const Scale scale(device);
    const std::vector<Page> pages = LayOut(report);
    const int count = static_cast<int>(pages.size());
    painter.setRenderHint(QPainter::Antialiasing);
    for (int p = 0; p < count; ++p) {
        // The painter's begin already opened the first page, so a new page is requested only
        // between pages.
        if (p > 0) device.newPage();
        for (const PlacedBand& placed : pages[static_cast<std::size_t>(p)].bands) {
            const Band& band = report.bands[static_cast<std::size_t>(placed.band)];
            for (const Element& element : band.elements) {
                if (const auto* t = std::get_if<TextElement>(&element)) {
                    PaintText(painter, device, scale, *t,
                              ResolveText(report, *t, placed.row, p + 1, count), placed.top);
                } else if (const auto* l = std::get_if<LineElement>(&element)) {
                    painter.setPen(scale.Pen(l->width, l->dashed));
                    painter.drawLine(scale.At(l->from, placed.top), scale.At(l->to, placed.top));
                } else if (const auto* r = std::get_if<RectElement>(&element)) {
                    painter.setPen(r->width > 0 ? scale.Pen(r->width) : QPen(Qt::NoPen));
                    painter.setBrush(r->fillGray >= 0 ? QBrush(Gray(r->fillGray))
                                                      : QBrush(Qt::NoBrush));
                    painter.drawRect(scale.Rect(r->box, placed.top));
                } else if (const auto* s = std::get_if<ShapeElement>(&element)) {
                    PaintShape(painter, scale, *s, placed.top);
                }
            }
        }
    }
}

}  // namespace

// The paper is always A4. Orientation and margins come from PageSetup, in millimetres, matching
// the sizes that PageSetup's own height and width use.
QPageLayout PageLayoutOf(const PageSetup& page) {
    return QPageLayout(
        QPageSize(QPageSize::A4),
        page.orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
        QMarginsF(page.marginLeft, page.marginTop, page.marginRight, page.marginBottom),
        QPageLayout::Millimeter);
}

// The layout is set before the painter begins, because PaintPages reads the device's DPI and
// paints within that layout. A device the painter cannot open throws runtime_error with the
// report's name.
void RenderReport(const Report& report, QPagedPaintDevice& device) {
    device.setPageLayout(PageLayoutOf(report.page));
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Documentul \"" + report.name + "\" nu poate fi desenat.");
    PaintPages(painter, device, report);
    painter.end();
}

// Resolution and layout are set before the painter begins, so the scale factors and pages follow
// 600 dpi and the report's PageSetup. A file that cannot be opened for painting throws
// runtime_error naming the path.
void WriteReportPdf(const Report& report, const std::filesystem::path& path) {
    QPdfWriter writer(QString::fromStdString(path.string()));
    writer.setTitle(QString::fromStdString(report.name));
    writer.setCreator(QStringLiteral("Velmora 2011"));
    writer.setResolution(600);
    writer.setPageLayout(PageLayoutOf(report.page));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("Fisierul " + path.string() + " nu poate fi scris!");
    PaintPages(painter, writer, report);
    painter.end();
}

}  // namespace velmora::report
