/*
 * Builds the modal message box the screens answer through. ShowMessage calls Prepare, which sets
 * the caption, header colour, heading and body, then places the requested buttons and sizes the
 * dialog, in that order, because FitWidth measures the text just set. exec then returns the answer
 * code of the pressed button. The same dialog object serves every message, so each step resets
 * whatever the previous message left behind.
 */
#include "ui/shell/message_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace velmora {

namespace {

// Control characters inside a message line: char 1 turns bold on and char 2 turns it off; neither
// one is shown.
constexpr QChar kBoldOn(1);
constexpr QChar kBoldOff(2);
constexpr int kBodyMargin = 18;
constexpr int kButtonRowHeight = 34;

// The kind the application style sheet colours the header by.
QString HeaderKind(MessageKind kind) {
    switch (kind) {
        case MessageKind::Atentie:
            return QStringLiteral("atentie");
        case MessageKind::Informatie:
            return QStringLiteral("informatie");
        case MessageKind::Confirmare:
            return QStringLiteral("confirmare");
        default:
            return QStringLiteral("eroare");
    }
}

// Turns one line into escaped HTML, with bold runs wrapped in <b> tags. Example: "a", char 1, "b",
// char 2, "c" gives "a<b>b</b>c". A repeated marker opens or closes no extra tag, and a bold run
// still open at the end is closed.
QString LineHtml(const QString& line) {
    QString html;
    QString plain;
    bool bold = false;
    // The collected plain text is escaped in one piece before any tag is added, so a "<" in the
    // message shows as typed.
    auto flush = [&] {
        html += plain.toHtmlEscaped();
        plain.clear();
    };
    for (QChar ch : line) {
        if (ch == kBoldOn || ch == kBoldOff) {
            flush();
            const bool wantBold = ch == kBoldOn;
            if (wantBold != bold) html += wantBold ? QStringLiteral("<b>") : QStringLiteral("</b>");
            bold = wantBold;
        } else {
            plain += ch;
        }
    }
    flush();
    if (bold) html += QStringLiteral("</b>");
    // An empty line becomes a non-breaking space, so its paragraph still takes up one line of
    // height.
    return html.isEmpty() ? QStringLiteral("&nbsp;") : html;
}

}  // namespace

std::vector<int> MessageButtonPositions(int n) {
    std::vector<int> positions;
    if (n <= 0) return positions;
    // The gap is a whole number, so every button and gap fits in the 342-pixel row. Example n=3:
    // gap = (342 - 219) / 4 = 30, giving x positions 30, 133, 236. For n=4 the gap is 10 and the
    // positions are 10, 93, 176, 259, the last one ending at 332.
    const int gap = (kMessageButtonRowWidth - kMessageButtonWidth * n) / (n + 1);
    for (int i = 1; i <= n; ++i)
        positions.push_back(i * (gap + kMessageButtonWidth) - kMessageButtonWidth);
    return positions;
}

QString MessageCaption(MessageKind kind) {
    switch (kind) {
        case MessageKind::Atentie:
            return QStringLiteral("Atentie !");
        case MessageKind::Informatie:
            return QStringLiteral("Informatie");
        case MessageKind::Confirmare:
            return QStringLiteral("Confirmare");
        default:
            return QStringLiteral("Eroare");
    }
}

QString MessageBodyHtml(const QString& text) {
    QString html;
    // Only "\r" separates lines; each line becomes its own centred paragraph with no margins.
    for (const QString& line : text.split(QChar('\r'))) {
        html += QStringLiteral("<p align=\"center\" style=\"margin:0; white-space:pre-wrap\">") +
                LineHtml(line) + QStringLiteral("</p>");
    }
    return html;
}

// The order here is the left-to-right order of the buttons, and it decides the default: the first
// shown button.
const std::array<MessageDialog::ButtonDef, 4> MessageDialog::kButtons{{
    {kButtonDa, "DA", Answer::Da},
    {kButtonNu, "NU", Answer::Nu},
    {kButtonOk, "OK", Answer::Ok},
    {kButtonRenunt, "RENUNT", Answer::Renunt},
}};

MessageDialog::MessageDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TErori"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("messageHeader"));
    header_->setAttribute(Qt::WA_StyledBackground);
    heading_ = new QLabel(header_);
    heading_->setObjectName(QStringLiteral("messageHeading"));
    heading_->setAlignment(Qt::AlignCenter);
    heading_->setWordWrap(true);
    heading_->setTextFormat(Qt::PlainText);
    auto* headerLayout = new QVBoxLayout(header_);
    headerLayout->setContentsMargins(kBodyMargin, 10, kBodyMargin, 10);
    headerLayout->addWidget(heading_);

    body_ = new QLabel(this);
    body_->setObjectName(QStringLiteral("messageBody"));
    body_->setTextFormat(Qt::RichText);
    body_->setAlignment(Qt::AlignCenter);
    body_->setWordWrap(true);
    body_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    buttonRow_ = new QWidget(this);
    buttonRow_->setObjectName(QStringLiteral("buttonRow"));
    buttonRow_->setFixedSize(kMessageButtonRowWidth, kButtonRowHeight);
    // Every button exists from the start; PlaceButtons only hides, shows and moves them. Each
    // click ends exec with the integer value of its answer.
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ButtonDef& def = kButtons[i];
        auto* button = new QPushButton(QString::fromLatin1(def.text), buttonRow_);
        button->setObjectName(QStringLiteral("button") + QString::fromLatin1(def.text));
        button->setFixedWidth(kMessageButtonWidth);
        const int answer = static_cast<int>(def.answer);
        connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
        buttons_[i] = button;
    }
    auto* rowLayout = new QHBoxLayout;
    rowLayout->setContentsMargins(kBodyMargin, 0, kBodyMargin, 12);
    rowLayout->addStretch();
    rowLayout->addWidget(buttonRow_);
    rowLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    auto* bodyLayout = new QVBoxLayout;
    bodyLayout->setContentsMargins(kBodyMargin, 16, kBodyMargin, 16);
    bodyLayout->addWidget(body_);
    layout->addLayout(bodyLayout);
    layout->addLayout(rowLayout);
}

Answer MessageDialog::ShowMessage(const QString& title, const QString& text, unsigned buttons,
                                  MessageKind kind) {
    // With no known button bit there would be no button to make the default, so such a call
    // returns at once.
    if ((buttons & (kButtonDa | kButtonNu | kButtonOk | kButtonRenunt)) == 0) return Answer::Renunt;
    Prepare(title, text, buttons, kind);
    const int result = exec();
    // Esc and the close box reject the dialog (result 0); every button ends it
    // with its own answer code.
    return result == QDialog::Rejected ? Answer::Renunt : static_cast<Answer>(result);
}

Answer MessageDialog::Show(const std::string& title, const std::string& text, unsigned buttons,
                           MessageKind kind) {
    return ShowMessage(QString::fromStdString(title), QString::fromStdString(text), buttons, kind);
}

void MessageDialog::Prepare(const QString& title, const QString& text, unsigned buttons,
                            MessageKind kind) {
    setWindowTitle(MessageCaption(kind));
    // The style sheet colours the header by this property. A changed property takes effect only
    // after the style is unpolished and polished again.
    header_->setProperty("kind", HeaderKind(kind));
    header_->style()->unpolish(header_);
    header_->style()->polish(header_);
    heading_->setText(title);
    heading_->setVisible(!title.isEmpty());
    body_->setText(MessageBodyHtml(text));
    PlaceButtons(buttons);
    FitWidth();
}

void MessageDialog::PlaceButtons(unsigned buttons) {
    int visible = 0;
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        if (buttons & kButtons[i].bit) ++visible;
    }
    const std::vector<int> positions = MessageButtonPositions(visible);
    // The first button's hint height is used for all of them, and the buttons are centred
    // vertically in the 34-pixel row.
    const int height = buttons_[0]->sizeHint().height();
    const int top = (kButtonRowHeight - height) / 2;
    std::size_t next = 0;
    QPushButton* first = nullptr;
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        QPushButton* button = buttons_[i];
        const bool shown = (buttons & kButtons[i].bit) != 0;
        button->setVisible(shown);
        // The default flag is cleared on every button because the dialog is reused, and an earlier
        // message may have made another button the default.
        button->setDefault(false);
        if (!shown) continue;
        button->setGeometry(positions[next++], top, kMessageButtonWidth, height);
        if (first == nullptr) first = button;
    }
    // At least one button is shown here, because ShowMessage returns early otherwise. The leftmost
    // shown button takes Enter and the focus.
    first->setDefault(true);
    first->setFocus();
}

// The dialog is as wide as its widest line (never narrower than the button
// row, never wider than the screen) and as tall as its content at that width.
void MessageDialog::FitWidth() {
    // The body's HTML is laid out in a separate document with the label's font, so its natural
    // unwrapped width can be read as idealWidth.
    QTextDocument measure;
    measure.setDefaultFont(body_->font());
    measure.setHtml(body_->text());
    const int margins = 2 * kBodyMargin;
    int maxWidth = 900;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Keeps the upper limit at or above the clamp's lower limit (the button row plus margins,
        // 378), as std::clamp requires, even on a very narrow screen.
        maxWidth =
            std::max(kMessageButtonRowWidth + margins, screen->availableGeometry().width() - 80);
    }
    const int textWidth = static_cast<int>(measure.idealWidth()) + 8;
    const int headingWidth = heading_->fontMetrics().horizontalAdvance(heading_->text()) + 8;
    // The width is the widest of text, heading and button row, plus 36 pixels of margin. Example:
    // an ideal text width of 500 gives 508 + 36 = 544, unless the screen limit is smaller.
    const int width =
        std::clamp(std::max({textWidth, headingWidth, kMessageButtonRowWidth}) + margins,
                   kMessageButtonRowWidth + margins, maxWidth);
    // The previous message's setFixedSize pinned both the minimum and maximum size; they are
    // released so the new size can be computed.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The nested layouts keep the heights of the previous message until told.
    layout()->invalidate();
    for (QLayout* nested : layout()->findChildren<QLayout*>()) nested->invalidate();
    // The body wraps its words, so its height depends on the width; the layout is asked for its
    // height at the chosen width.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalSizeHint().height();
    setFixedSize(width, height);
}

}  // namespace velmora
