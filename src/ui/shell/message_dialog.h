// The message dialog: a modal window with a heading, centred lines of text
// and up to four answer buttons ("DA", "NU", "OK", "RENUNT") spread over a
// fixed 342-pixel row. It is the screens' implementation of Messages.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <vector>

#include "core/interaction.h"

class QLabel;
class QPushButton;
class QWidget;

namespace velmora {

inline constexpr int kMessageButtonWidth = 73;
inline constexpr int kMessageButtonRowWidth = 342;

// The x positions of N buttons of kMessageButtonWidth on the button row: the
// gap is the whole part of (342 - 73 n) / (n + 1) and button i (from 1)
// starts at i (gap + 73) - 73.
std::vector<int> MessageButtonPositions(int n);

// The window caption of a message kind: "Atentie !", "Informatie",
// "Confirmare", and "Eroare" for any other kind.
QString MessageCaption(MessageKind kind);

// TEXT as rich text: one centred paragraph per "\r"-separated line. In a
// line, char 1 starts bold and char 2 ends it; both are removed. Everything
// else is shown literally (markup characters are escaped).
QString MessageBodyHtml(const QString& text);

// Form name: TErori
class MessageDialog : public QDialog, public Messages {
    Q_OBJECT
  public:
    explicit MessageDialog(QWidget* parent = nullptr);

    // Shows the dialog modally and returns the answer of the pressed button;
    // Esc or the close box answer Renunt. With no button bit set nothing is
    // shown and the answer is Renunt.
    Answer ShowMessage(const QString& title, const QString& text, unsigned buttons,
                       MessageKind kind);

    Answer Show(const std::string& title, const std::string& text, unsigned buttons,
                MessageKind kind) override;

  private:
    struct ButtonDef {
        unsigned bit;
        const char* text;
        Answer answer;
    };
    static const std::array<ButtonDef, 4> kButtons;

    void Prepare(const QString& title, const QString& text, unsigned buttons, MessageKind kind);
    void PlaceButtons(unsigned buttons);
    void FitWidth();

    QWidget* header_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* body_ = nullptr;
    QWidget* buttonRow_ = nullptr;
    std::array<QPushButton*, 4> buttons_{};
};

}  // namespace velmora
