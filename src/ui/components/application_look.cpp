/*
 * Gives the whole program one appearance from a single place. ApplyApplicationLook, called on the
 * application, sets in order the Fusion style, a palette from ApplicationPalette, the application
 * font, a separate white palette for hints, the style sheet and an event filter that times hints.
 * The style sheet selects on object names and on the textRole property, so screens only name a
 * role through SetTextRole and never carry colours themselves. LoadToolkitTranslations is
 * separate: it stacks two translators on the application so the toolkit's own dialogs read in
 * Romanian.
 */
#include "ui/components/application_look.h"

#include <QApplication>
#include <QFont>
#include <QHelpEvent>
#include <QLibraryInfo>
#include <QListWidgetItem>
#include <QLocale>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QTranslator>
#include <QWidget>
#include <memory>

#include "ui/components/toolkit_translator.h"

namespace velmora {

namespace {

// The colours of the look: the main menu's blue header on a light grey-blue
// window, white inputs, buttons and grids.
constexpr const char* kBlue = "#1d4f8a";
// These colour values are repeated literally inside kStyleSheet, so a colour change must be made
// in both places or the palette and the style sheet will disagree.
constexpr const char* kWindow = "#eef2f7";
constexpr const char* kText = "#1f2d3d";
constexpr const char* kAlternate = "#f3f6fa";

// One string joined at compile time from adjacent literals; when two rules have equal specificity
// the later one wins, which is why QPushButton:default and :disabled come after the general
// QPushButton rules. A class in the velmora namespace is written with -- in place of ::, as in
// velmora--SplashWindow.
constexpr const char* kStyleSheet =
    // windows, header and status line
    "QMainWindow, QDialog, QWidget#centralArea { background-color: #eef2f7; }"
    "QFrame#header { background-color: #1d4f8a; }"
    "QFrame#header QLabel { color: white; }"
    "QLabel#productName { font-size: 22pt; font-weight: bold; }"
    "QLabel#productLine { font-size: 11pt; }"
    "QFrame#header QLabel#date { font-size: 18pt; font-weight: bold; }"
    "QStatusBar { background-color: #dde4ee; border-top: 1px solid #b7c4d6; }"
    "QStatusBar QLabel { font-size: 11pt; }"
    "QLabel.keyHint { color: #1d4f8a; font-weight: bold; }"
    "QLabel#userLine { color: #1f2d3d; }"
    // the splash
    "velmora--SplashWindow { background-color: #f4f6f9; border: 1px solid #1d4f8a; }"
    "velmora--SplashWindow QFrame#band { background-color: #1d4f8a; }"
    "velmora--SplashWindow QLabel#productName { color: #1d4f8a; font-size: 24pt; }"
    "velmora--SplashWindow QLabel#productLine { color: #333333; }"
    "velmora--SplashWindow QLabel#status { color: #444444; }"
    // the login card and the menu buttons
    "QFrame#loginCard { background-color: white; border: 1px solid #b7c4d6;"
    "  border-radius: 8px; }"
    "QFrame#loginCard QLabel { color: #1f2d3d; font-size: 11pt; }"
    "QFrame#loginCard QLabel#loginTitle { font-size: 15pt; font-weight: bold; }"
    "QFrame#loginCard QLineEdit { font-size: 11pt; min-height: 26px; }"
    "QToolButton.menuButton { background-color: white; color: #1d4f8a;"
    "  border: 1px solid #8fa8c8; border-radius: 6px; padding: 6px 16px;"
    "  font-size: 13pt; font-weight: bold; }"
    "QToolButton.menuButton:hover { background-color: #e3ecf7; border-color: #1d4f8a; }"
    "QToolButton.menuButton:pressed { background-color: #cddcf0; }"
    "QToolButton.menuButton:focus { border: 2px solid #1d4f8a; }"
    "QToolButton.menuButton:disabled { color: #9aa5b1; background-color: #f3f5f8;"
    "  border-color: #d3d9e1; }"
    "QPushButton#start { background-color: #1d4f8a; color: white; border: none;"
    "  border-radius: 5px; font-weight: bold; font-size: 12pt; padding: 8px; }"
    "QPushButton#start:hover { background-color: #26609f; }"
    "QPushButton#start:focus { border: 2px solid #f0b429; }"
    "QMenu { font-size: 11pt; }"
    // buttons of the screens and dialogs
    "QPushButton { background-color: white; color: #1d4f8a; border: 1px solid #8fa8c8;"
    "  border-radius: 4px; padding: 4px 12px; min-height: 20px; }"
    "QPushButton:hover { background-color: #e3ecf7; border-color: #1d4f8a; }"
    "QPushButton:pressed, QPushButton:checked { background-color: #cddcf0; }"
    "QPushButton:focus { border: 2px solid #1d4f8a; }"
    // the default button stands out by its frame: a bolder font would be wider
    // than the size the button was laid out for, and its text would be cut
    "QPushButton:default { border: 2px solid #1d4f8a; background-color: #eef3fa; }"
    "QPushButton:disabled { color: #9aa5b1; background-color: #f3f5f8; border-color: #d3d9e1; }"
    // grids and lists
    "QTableView, QListView, QTreeView { background-color: white;"
    "  alternate-background-color: #f3f6fa; gridline-color: #c9d3e0;"
    "  selection-background-color: #1d4f8a; selection-color: white;"
    "  border: 1px solid #b7c4d6; }"
    "QHeaderView::section { background-color: #1d4f8a; color: white; padding: 3px 6px;"
    "  border: none; border-right: 1px solid #3a6aa3; font-weight: bold; }"
    "QTableCornerButton::section { background-color: #1d4f8a; border: none; }"
    // groups and tabs
    "QGroupBox { background-color: white; border: 1px solid #b7c4d6; border-radius: 6px;"
    "  margin-top: 12px; padding-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px;"
    "  color: #1d4f8a; font-weight: bold; }"
    "QTabWidget::pane { border: 1px solid #b7c4d6; background-color: white; }"
    "QTabBar::tab { background-color: #dde4ee; color: #1f2d3d; padding: 5px 12px;"
    "  border: 1px solid #b7c4d6; border-bottom: none; }"
    "QTabBar::tab:selected { background-color: #1d4f8a; color: white; }"
    // labels by role
    "QLabel[textRole=\"heading\"] { color: #1d4f8a; font-size: 13pt; font-weight: bold; }"
    "QLabel[textRole=\"emphasis\"] { color: #1f2d3d; font-weight: bold; }"
    "QPushButton[textRole=\"emphasis\"] { font-weight: bold; }"
    "QLabel[textRole=\"total\"] { color: #1d4f8a; font-size: 15pt; font-weight: bold; }"
    "QLabel[textRole=\"band\"] { background-color: #dde4ee; color: #1d4f8a;"
    "  font-weight: bold; padding: 2px 6px; }"
    // the message dialog's header, one colour per kind of message
    "QWidget#messageHeader { background-color: #b0251c; }"
    "QWidget#messageHeader[kind=\"atentie\"] { background-color: #a35f00; }"
    "QWidget#messageHeader[kind=\"informatie\"] { background-color: #1d5ba4; }"
    "QWidget#messageHeader[kind=\"confirmare\"] { background-color: #2d7a34; }"
    "QWidget#messageHeader QLabel { color: white; font-size: 12pt; font-weight: bold; }";

// The returned names are the values the style sheet's [textRole=...] selectors match; they must
// stay equal to those in kStyleSheet, or the widget keeps its plain look.
const char* RoleName(TextRole role) {
    switch (role) {
        case TextRole::Heading:
            return "heading";
        case TextRole::Emphasis:
            return "emphasis";
        case TextRole::Total:
            return "total";
        case TextRole::Band:
            return "band";
    }
    // Reached only for a value outside the enum; the empty name matches no selector, so the widget
    // is drawn like an ordinary one.
    return "";
}

// Takes the current palette by value and overrides only the roles it sets, so roles left
// untouched, such as the disabled colours, keep the values they had.
QPalette ApplicationPalette(QPalette palette) {
    const QColor blue(QString::fromLatin1(kBlue));
    const QColor text(QString::fromLatin1(kText));
    palette.setColor(QPalette::Window, QColor(QString::fromLatin1(kWindow)));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(QString::fromLatin1(kAlternate)));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::ButtonText, blue);
    palette.setColor(QPalette::Highlight, blue);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Link, blue);
    return palette;
}

// Shows every widget's hint itself so that it hides after kHintHidePauseMs
// (Qt's own hints stay up for a time that grows with their length).
class HintTimer : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Installed on the application, so it sees the events of every object before they reach it;
    // returning false lets an event go on to its normal handling.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // A widget with no hint of its own is left to Qt, which handles the event as usual, for
        // example an item's hint inside a view.
        if (widget->toolTip().isEmpty()) return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        // kHintHidePauseMs is passed as the display time, so a hint of any length hides after that
        // many milliseconds.
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), kHintHidePauseMs);
        // Consumes the event so Qt does not show its own hint as well, with its length-based
        // timeout.
        return true;
    }
};

}  // namespace

// A Latin-1 conversion is enough because the sheet holds only ASCII characters.
QString ApplicationStyleSheet() {
    return QString::fromLatin1(kStyleSheet);
}

// The role is stored as a dynamic property that the style sheet's attribute selectors read.
void SetTextRole(QWidget* widget, TextRole role) {
    widget->setProperty("textRole", QString::fromLatin1(RoleName(role)));
    // Style sheets do not re-evaluate property selectors when a property changes, so the widget is
    // unpolished and polished again; without this, a role set on a widget that is already styled
    // would have no visible effect.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// A list item is not a widget and cannot carry textRole, so the heading look is set on the item
// directly: its own font made bold and kBlue as its text colour.
void MarkHeadingItem(QListWidgetItem* item) {
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    item->setForeground(QColor(QString::fromLatin1(kBlue)));
}

// Only the ToolkitTranslator's installation decides the result. A missing qtbase catalogue is
// silent: the unique_ptr then deletes the unused translator when the function returns.
bool LoadToolkitTranslations(QApplication& app) {
    auto installed = std::make_unique<QTranslator>();
    // The locale, the "qtbase" name, the "_" prefix and the toolkit's translations folder make
    // load look there for a Romanian qtbase catalogue; it returns false when none is found.
    if (installed->load(QLocale(QLocale::Romanian, QLocale::Romania), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installed->setParent(&app);  // the application owns it from here
        QCoreApplication::installTranslator(installed.release());
    }
    // Asked first, so the dialogs the program shows read the same on every
    // machine; what it does not know falls through to the catalogue above.
    return QCoreApplication::installTranslator(new ToolkitTranslator(&app));
}

// When the Fusion style cannot be created, the platform style stays in place and the rest of the
// look still applies.
void ApplyApplicationLook(QApplication& app) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);  // owned by the application
    // The palette is set after the style because switching the style sets the application palette
    // back to its defaults.
    QApplication::setPalette(ApplicationPalette(QApplication::palette()));
    // When this family is not installed, Qt's font matching picks a substitute; the point size
    // holds either way.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(kApplicationFontPoints);
    QApplication::setFont(font);

    // Hints are painted with QToolTip's own palette, not the application's, so white and black are
    // set here as well; Window and WindowText cover styles that draw the hint from those roles.
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, Qt::white);
    hints.setColor(QPalette::ToolTipText, Qt::black);
    hints.setColor(QPalette::Window, Qt::white);
    hints.setColor(QPalette::WindowText, Qt::black);
    QToolTip::setPalette(hints);
    // For the properties its rules name, such as button colours and heading sizes, the sheet takes
    // precedence over the palette and font; widgets it does not mention keep the palette.
    app.setStyleSheet(ApplicationStyleSheet());
    // A single filter on the application covers every widget, and being parented to the
    // application it lives as long as the application does.
    app.installEventFilter(new HintTimer(&app));  // owned by the application
}

}  // namespace velmora
