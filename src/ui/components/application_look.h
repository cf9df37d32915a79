// The program's one look, defined here and nowhere else: the Fusion style,
// one palette, one application font and one application style sheet, so the
// main menu, every screen and every dialog share the header colours, fonts,
// buttons, inputs and grids. Screens never set colours or style sheets; a
// label that must stand out names its role with SetTextRole and the style
// sheet draws it. Hints (tooltips) are white and hide after 5000 ms.
#pragma once

class QApplication;
class QListWidgetItem;
class QString;
class QWidget;

namespace velmora {

inline constexpr int kHintHidePauseMs = 5000;
// The point size of the application font; headings and totals are drawn
// larger by the style sheet.
inline constexpr int kApplicationFontPoints = 10;

// What a label is for; the style sheet gives each role its font and colour.
enum class TextRole {
    Heading,   // the title line of a screen or dialog
    Emphasis,  // a value the clerk reads first (name, locality, receipt number)
    Total,     // a large amount (the total to collect)
    Band,      // a caption band over a group of values
};

// The application style sheet.
QString ApplicationStyleSheet();

// Marks WIDGET with ROLE for the style sheet.
void SetTextRole(QWidget* widget, TextRole role);

// Marks ITEM of a list as a heading among the entries that can be chosen.
void MarkHeadingItem(QListWidgetItem* item);

// Puts the toolkit's own dialogs (print, preview, file, colour, message box
// buttons) in Romanian: the program's ToolkitTranslator, over the toolkit's
// Romanian catalogue (qtbase_ro) where one is installed. Called once at
// start-up; false when the translator could not be installed.
bool LoadToolkitTranslations(QApplication& app);

// Sets the style, palette, font, style sheet and hint behaviour of the
// whole application.
void ApplyApplicationLook(QApplication& app);

}  // namespace velmora
