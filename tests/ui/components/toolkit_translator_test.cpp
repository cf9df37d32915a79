// The toolkit's own dialogs speak Romanian once the program's translator is
// installed: the print dialog, the print preview, the file dialog, the colour
// dialog and the buttons of a message box.
#include "ui/components/toolkit_translator.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <QToolBar>
#include <memory>

#include "ui/components/application_look.h"

namespace velmora {
namespace {

// Installs a translator for one test; the destructor takes it away again.
class ToolkitTranslatorTest : public ::testing::Test {
  protected:
    // Installing the translator here means every dialog built in the test body takes its texts
    // through translator_. The destructor body runs before the member is destroyed, so the
    // application never keeps a pointer to a dead translator.
    ToolkitTranslatorTest() { QCoreApplication::installTranslator(&translator_); }
    ~ToolkitTranslatorTest() override { QCoreApplication::removeTranslator(&translator_); }

    // Held as a member so it outlives every dialog each test builds on the stack.
    ToolkitTranslator translator_;
};

// Collects the text of every child of type Widget, at any depth. The tests check with contains, so
// layout order does not matter.
template <typename Widget>
QStringList TextsOf(const QWidget& parent) {
    QStringList texts;
    for (const Widget* w : parent.findChildren<Widget*>()) texts << w->text();
    return texts;
}

// Only toolbar actions are read, because the preview dialog's captions sit on its toolbar actions
// rather than on buttons.
QStringList ActionTexts(const QWidget& parent) {
    QStringList texts;
    for (const QToolBar* bar : parent.findChildren<QToolBar*>())
        for (const QAction* action : bar->actions()) texts << action->text();
    return texts;
}

TEST_F(ToolkitTranslatorTest, PrintDialogAndPreviewShowRomanianCaptions) {
    QPrinter printer;
    QPrintDialog print(&printer);
    EXPECT_EQ(print.windowTitle(), "Tiparire");
    const QStringList buttons = TextsOf<QPushButton>(print);
    EXPECT_TRUE(buttons.contains("&Tipareste")) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains("Renunta")) << buttons.join('|').toStdString();
    // Checks that the English caption is gone, not only that a Romanian one is present.
    EXPECT_FALSE(buttons.contains("Cancel"));

    QPrintPreviewDialog preview(&printer);
    EXPECT_EQ(preview.windowTitle(), "Previzualizare");
    const QStringList actions = ActionTexts(preview);
    for (const char* caption : {"Latimea paginii", "Pagina intreaga", "Mareste", "Micsoreaza",
                                "Pagina urmatoare", "Tipareste", "Asezarea in pagina"})
        EXPECT_TRUE(actions.contains(caption))
            << caption << " in " << actions.join('|').toStdString();
    EXPECT_FALSE(actions.contains("Fit width"));
}

TEST_F(ToolkitTranslatorTest, FileDialogShowsRomanianCaptions) {
    QFileDialog open;
    // The toolkit's own widget dialog is forced, because a platform dialog would have none of
    // these QLabel and QPushButton children to inspect.
    open.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList labels = TextsOf<QLabel>(open);
    for (const char* caption : {"Cauta in:", "&Numele fisierului:", "Fisiere de tipul:"})
        EXPECT_TRUE(labels.contains(caption))
            << caption << " in " << labels.join('|').toStdString();
    const QStringList buttons = TextsOf<QPushButton>(open);
    EXPECT_TRUE(buttons.contains("&Deschide")) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains("Renunta"));

    QFileDialog save;
    save.setOption(QFileDialog::DontUseNativeDialog);
    // Save mode changes the accept button's caption, so it is checked on a second dialog.
    save.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_TRUE(TextsOf<QPushButton>(save).contains("&Salveaza"));
}

TEST_F(ToolkitTranslatorTest, ColourDialogAndMessageBoxButtonsAreRomanian) {
    QColorDialog colour;
    colour.setOption(QColorDialog::DontUseNativeDialog);
    EXPECT_EQ(colour.windowTitle(), "Alegeti culoarea");
    EXPECT_TRUE(TextsOf<QLabel>(colour).contains("Culori de &baza"));

    // The title and text are not under test; only the standard buttons get translated captions.
    QMessageBox box(QMessageBox::Question, "Velmora", "?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Da");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "&Nu");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Renunta");
}

TEST_F(ToolkitTranslatorTest, TextsItDoesNotKnowStayAsTheToolkitWroteThem) {
    // An unknown text in a known context, and a known text in an unknown context, both fall back
    // to the source. The same "Cancel" is translated only under QPlatformTheme, so lookup matches
    // context and text together.
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Not a toolkit text"),
              "Not a toolkit text");
    EXPECT_EQ(QCoreApplication::translate("NoSuchContext", "Cancel"), "Cancel");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Renunta");
}

// The start-up installs it once for the whole application.
TEST(ToolkitTranslations, StartUpInstallsTheTranslator) {
    // ASSERT stops the test here, so the lookups below never run against a translator that failed
    // to load.
    ASSERT_TRUE(LoadToolkitTranslations(*qApp));
    EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Fit width"), "Latimea paginii");
    // Leave the other tests the toolkit's own texts.
    qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
    // After the direct child translators of qApp are deleted, the lookup falls back to English.
    // This holds only if the start-up made the translator a child of the application.
    EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Fit width"), "Fit width");
}

}  // namespace
}  // namespace velmora
