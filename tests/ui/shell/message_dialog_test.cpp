/*
 * Checks the message dialog at two levels. The first is the plain helpers that place the buttons,
 * pick the caption and turn body text into centred HTML. The second is the modal MessageDialog
 * that shows them and turns a click, Enter, Esc or the close box into an Answer. The modal tests
 * queue their checks with a zero-delay timer before calling Show, so the checks run once the
 * dialog's own event loop starts, and each check ends by closing the dialog, which lets Show
 * return. One dialog object is reused across several Show calls, so the tests also cover sizes and
 * buttons being set afresh on each call.
 */
#include "ui/shell/message_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace velmora {
namespace {

// Expected left edges for one to four buttons. The outer edges sit about evenly around 134, the
// single button's spot: for two buttons, (65 + 203) / 2 = 134, and for four, (10 + 259) / 2 =
// 134.5.
TEST(MessageButtonPositions, SpreadsButtonsOverTheRow) {
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {1, {134}},
        {2, {65, 203}},
        {3, {30, 133, 236}},
        {4, {10, 93, 176, 259}},
    };
    for (const auto& [n, expected] : cases) {
        EXPECT_EQ(MessageButtonPositions(n), expected) << "n = " << n;
    }
    // With zero buttons there is nothing to place, so the list is empty rather than holding a
    // default position.
    EXPECT_TRUE(MessageButtonPositions(0).empty());
}

TEST(MessageCaption, FollowsTheKind) {
    EXPECT_EQ(MessageCaption(MessageKind::Atentie), "Atentie !");
    EXPECT_EQ(MessageCaption(MessageKind::Informatie), "Informatie");
    EXPECT_EQ(MessageCaption(MessageKind::Confirmare), "Confirmare");
    EXPECT_EQ(MessageCaption(MessageKind::Eroare), "Eroare");
    // A value outside the four named kinds falls back to the error caption.
    EXPECT_EQ(MessageCaption(static_cast<MessageKind>(9)), "Eroare");
}

// The runs of TEXT's rich text as (text, bold) pairs, paragraph by paragraph.
std::vector<std::vector<std::pair<QString, bool>>> Runs(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    std::vector<std::vector<std::pair<QString, bool>>> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Every paragraph must be centred; the check sits inside the helper so every test that
        // reads runs also checks alignment.
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        auto& runs = paragraphs.emplace_back();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A run counts as bold at QFont::Bold weight or heavier. Adjacent characters with the
            // same format come back as one fragment, so each pair is one uniform stretch of text.
            runs.emplace_back(fragment.text(), fragment.charFormat().fontWeight() >= QFont::Bold);
        }
    }
    return paragraphs;
}

TEST(MessageBodyHtml, SplitsLinesAndSwitchesBold) {
    // In body text \x01 starts bold, \x02 ends it and \r starts a new paragraph, as the expected
    // runs below show; the tags and ampersand at the end must come out as plain characters.
    const QString text = QStringLiteral(
        "Suma \x01"
        "150 lei\x02 achitata\rrest\x01 <b>&");
    // The generated HTML is parsed back through QTextDocument, so the test checks what would be
    // rendered, not the exact markup.
    const auto paragraphs = Runs(MessageBodyHtml(text));
    ASSERT_EQ(paragraphs.size(), 2u);
    const std::vector<std::pair<QString, bool>> first = {
        {"Suma ", false}, {"150 lei", true}, {" achitata", false}};
    EXPECT_EQ(paragraphs[0], first);
    // Bold runs to the end of its own line only; markup is shown literally.
    const std::vector<std::pair<QString, bool>> second = {{"rest", false}, {" <b>&", true}};
    EXPECT_EQ(paragraphs[1], second);
}

TEST(MessageBodyHtml, BoldDoesNotCarryIntoTheNextLine) {
    // Bold is opened on the first line and never closed; the second paragraph must still hold a
    // single plain run.
    const auto paragraphs =
        Runs(MessageBodyHtml(QStringLiteral("\x01"
                                            "A\rB")));
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[1], (std::vector<std::pair<QString, bool>>{{"B", false}}));
}

// Runs ACTION on the dialog once it is shown modally.
void WhenShown(MessageDialog& dialog, std::function<void(MessageDialog&)> action) {
    // The dialog is the timer's context, so the action is dropped if the dialog is destroyed
    // first. A zero delay fires on the first pass of an event loop, here the modal loop inside
    // Show. A failed ASSERT returns only from this lambda, not from the test.
    QTimer::singleShot(0, &dialog, [&dialog, action = std::move(action)] {
        ASSERT_TRUE(dialog.isVisible());
        action(dialog);
    });
}

std::vector<QPushButton*> VisibleButtons(MessageDialog& dialog) {
    std::vector<QPushButton*> buttons;
    // Only visible buttons count, because the row can hold buttons the current call did not ask
    // for. Sorting by x gives the left-to-right order the expectations use.
    for (auto* button : dialog.findChild<QWidget*>("buttonRow")->findChildren<QPushButton*>()) {
        if (button->isVisible()) buttons.push_back(button);
    }
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    return buttons;
}

TEST(MessageDialog, PlacesTheButtonsAndAnswersNu) {
    MessageDialog dialog;
    std::vector<std::pair<QString, int>> seen;
    WhenShown(dialog, [&](MessageDialog& shown) {
        for (QPushButton* button : VisibleButtons(shown)) {
            seen.emplace_back(button->text(), button->x());
            EXPECT_EQ(button->width(), kMessageButtonWidth);
        }
        EXPECT_EQ(shown.windowTitle(), "Confirmare");
        EXPECT_EQ(shown.findChild<QLabel*>("messageHeading")->text(), "Import date 2010");
        QTest::mouseClick(shown.findChild<QPushButton*>("buttonNU"), Qt::LeftButton);
    });
    const Answer answer =
        dialog.Show("Import date 2010", "Doriti importarea datelor din anul 2010?", kButtonsDaNu,
                    MessageKind::Confirmare);
    EXPECT_EQ(answer, Answer::Nu);
    // DA and NU land on the two-button positions 65 and 203 that MessageButtonPositions(2) gives,
    // and each keeps the fixed button width.
    EXPECT_EQ(seen, (std::vector<std::pair<QString, int>>{{"DA", 65}, {"NU", 203}}));
}

TEST(MessageDialog, EveryButtonGivesItsAnswer) {
    MessageDialog dialog;
    // The mask 15 passed to Show below brings up all four buttons, so every pass also checks the
    // full DA, NU, OK, RENUNT order.
    const std::vector<std::pair<const char*, Answer>> cases = {{"buttonDA", Answer::Da},
                                                               {"buttonNU", Answer::Nu},
                                                               {"buttonOK", Answer::Ok},
                                                               {"buttonRENUNT", Answer::Renunt}};
    for (const auto& [name, expected] : cases) {
        std::vector<QString> texts;
        // The init-capture copies name because a structured binding cannot be captured directly
        // before C++20; texts is captured by reference and filled before Show returns.
        WhenShown(dialog, [&, name = name](MessageDialog& shown) {
            for (QPushButton* button : VisibleButtons(shown)) texts.push_back(button->text());
            QTest::mouseClick(shown.findChild<QPushButton*>(name), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.Show("T", "x", 15, MessageKind::Informatie), expected) << name;
        EXPECT_EQ(texts, (std::vector<QString>{"DA", "NU", "OK", "RENUNT"}));
    }
}

TEST(MessageDialog, EscapeAndTheCloseBoxAnswerRenunt) {
    MessageDialog dialog;
    // Esc answers Renunt even when only OK was asked for.
    WhenShown(dialog, [](MessageDialog& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
    EXPECT_EQ(dialog.Show("Conectare server", "text", kButtonsOk, MessageKind::Eroare),
              Answer::Renunt);

    WhenShown(dialog, [](MessageDialog& shown) { shown.close(); });
    // Closing through the window also answers Renunt, here with DA/NU buttons and an empty title.
    EXPECT_EQ(dialog.Show("", "text", kButtonsDaNu, MessageKind::Confirmare), Answer::Renunt);
}

TEST(MessageDialog, EnterPressesTheFirstButton) {
    MessageDialog dialog;
    WhenShown(dialog, [](MessageDialog& shown) {
        // The key goes to whatever holds focus, falling back to the dialog, so the test does not
        // depend on which widget took focus first.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : static_cast<QWidget*>(&shown),
                        Qt::Key_Return);
    });
    // DA is the first of the DA/NU pair, so Enter must give Da.
    EXPECT_EQ(dialog.Show("", "Continuati?", kButtonsDaNu, MessageKind::Confirmare), Answer::Da);
}

TEST(MessageDialog, NoButtonBitShowsNothing) {
    MessageDialog dialog;
    bool shown = false;
    // A plain timer is used instead of WhenShown because no dialog should appear. If one did
    // appear modally, this would record it and reject it. Otherwise the timer fires only at the
    // processEvents call below, finds the dialog hidden, and the reject does nothing visible.
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.isVisible();
        dialog.reject();
    });
    // Masks 0 and 16 bring up no button, so Show returns Renunt without entering a modal loop.
    EXPECT_EQ(dialog.Show("T", "x", 0, MessageKind::Eroare), Answer::Renunt);
    EXPECT_EQ(dialog.Show("T", "x", 16, MessageKind::Eroare), Answer::Renunt);
    QApplication::processEvents();
    EXPECT_FALSE(shown);
}

TEST(MessageDialog, BoldMarkerReachesTheShownText) {
    MessageDialog dialog;
    QString body;
    WhenShown(dialog, [&](MessageDialog& shown) {
        // The label holds the HTML built from the marked text, which Runs then parses into bold
        // and plain runs.
        body = shown.findChild<QLabel*>("messageBody")->text();
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    dialog.Show("Incasare",
                "Total: \x01"
                "12 lei",
                kButtonsOk, MessageKind::Informatie);
    EXPECT_EQ(Runs(body), (std::vector<std::vector<std::pair<QString, bool>>>{
                              {{"Total: ", false}, {"12 lei", true}}}));
}

TEST(MessageDialog, LongLinesWidenTheDialogButNotTheButtonRow) {
    MessageDialog dialog;
    int shortWidth = 0;
    int longWidth = 0;
    int rowWidth = 0;
    WhenShown(dialog, [&](MessageDialog& shown) {
        shortWidth = shown.width();
        shown.reject();
    });
    dialog.Show("T", "scurt", kButtonsOk, MessageKind::Eroare);
    WhenShown(dialog, [&](MessageDialog& shown) {
        longWidth = shown.width();
        rowWidth = shown.findChild<QWidget*>("buttonRow")->width();
        shown.reject();
    });
    dialog.Show("T",
                "Baza de date /foarte/lunga/cale/catre/directorul/serverului/de/date/Velmora\r"
                "NU este accesibila sau este incompleta!",
                kButtonsOk, MessageKind::Eroare);
    // Even a one-word message leaves the dialog at least as wide as the fixed button row.
    EXPECT_GE(shortWidth, kMessageButtonRowWidth);
    EXPECT_GT(longWidth, shortWidth);
    // The long line widens the dialog, but the button row keeps its fixed width, so the button
    // positions stay valid.
    EXPECT_EQ(rowWidth, kMessageButtonRowWidth);
}

TEST(MessageDialog, AReusedDialogFitsEachMessage) {
    MessageDialog dialog;
    // Four lines, then one, then three: on the same dialog the body must first shrink and then
    // grow again.
    const std::vector<QString> texts = {"unu\rdoi\rtrei\rpatru", "unu", "unu\rdoi\rtrei"};
    for (const QString& text : texts) {
        bool fits = false;
        WhenShown(dialog, [&](MessageDialog& shown) {
            const auto* body = shown.findChild<QLabel*>("messageBody");
            // The label is at least as tall as its text needs at its current width, so no line is
            // clipped.
            fits = body->height() >= body->heightForWidth(body->width());
            shown.reject();
        });
        dialog.ShowMessage("T", text, kButtonsOk, MessageKind::Informatie);
        EXPECT_TRUE(fits) << text.toStdString();
    }
}

}  // namespace
}  // namespace velmora
