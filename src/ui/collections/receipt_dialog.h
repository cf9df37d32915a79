// The dialog "Operare" (ReceiptDialog): the grouped document lines of a posting
// with their components, the receipt series and number (or the number to
// type for the other kinds), the total, the taxpayer, the document date, the
// payer and the document type. "&OPEREAZA" runs the posting's checks and
// closes with the confirmation; "Coduri clasificare" opens the list of
// classification codes and then refills the lines' codes; "Detalii /
// &Modificari" (also a double click or Enter on a line) opens the line
// editor; "&Renunt" or Esc abandons the posting.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "admin/users.h"
#include "collections/receipt_posting.h"
#include "core/interaction.h"
#include "core/startup.h"
#include "ui/components/date_edit.h"
#include "ui/components/dialog_keys.h"
#include "ui/components/query_grid.h"
#include "ui/shell/balloon.h"

namespace velmora {

class ClassificationScreen;
class LineEditor;

inline constexpr const char* kNothingToModify = "Nu aveti ce modifica!";

// Form name: TChitantaF
class ReceiptDialog : public DialogBase {
    Q_OBJECT
  public:
    ReceiptDialog(AppState& state, const CurrentUser& user, Messages& messages,
                  QWidget* parent = nullptr);

    // Shows DRAFT modally. Its lines may change while the dialog is open
    // (classification codes, the line editor). The confirmation when
    // "&OPEREAZA" passed the checks; nothing when the posting was abandoned.
    std::optional<PostingConfirmation> Run(PostingDraft& draft);
    // What Run does before showing the dialog.
    void Prepare(PostingDraft& draft);

    // "&OPEREAZA": the checks; closes with the confirmation when they pass.
    void Opereaza();
    // "Coduri clasificare".
    void CoduriClick();
    // "Detalii / &Modificari" on the current line.
    void DetaliiClick();
    // The confirmation of the last "&OPEREAZA" that passed.
    const std::optional<PostingConfirmation>& confirmation() const { return confirmation_; }

    QueryGrid* grid() const { return grid_; }
    QLabel* seriesLabel() const { return seria_; }
    QLineEdit* numberEdit() const { return numarC_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* holderLabel() const { return titular_; }
    QLabel* localityLabel() const { return localitatea_; }
    QLabel* addressLabel() const { return adresa_; }
    QLabel* rolLabel() const { return rol_; }
    QLabel* codeLabel() const { return cnp_; }
    DateEdit* dateEdit() const { return dinData_; }
    QLineEdit* payerEdit() const { return platitorE_; }
    QComboBox* kindBox() const { return tipDoc_; }
    QPushButton* postButton() const { return opereaza_; }
    QPushButton* codesButton() const { return coduri_; }
    QPushButton* detailsButton() const { return detalii_; }
    QPushButton* cancelButton() const { return renunt_; }
    LineEditor* lineEditor() const { return lineEditor_; }
    ClassificationScreen* codesScreen() const { return codesScreen_; }

  private:
    store::ResultSet Rows() const;
    void KindChanged();
    void ShowRefusal(const PostingRefusal& refusal);

    AppState& state_;
    const CurrentUser& user_;
    Messages& messages_;
    PostingDraft* draft_ = nullptr;
    std::optional<PostingConfirmation> confirmation_;
    WidgetComplaint complaint_{this};

    QueryGrid* grid_ = nullptr;
    QLabel* seria_ = nullptr;
    QLineEdit* numarC_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* titular_ = nullptr;
    QLabel* localitatea_ = nullptr;
    QLabel* adresa_ = nullptr;
    QLabel* rol_ = nullptr;
    QLabel* cnp_ = nullptr;
    DateEdit* dinData_ = nullptr;
    QLineEdit* platitorE_ = nullptr;
    QComboBox* tipDoc_ = nullptr;
    QPushButton* opereaza_ = nullptr;
    QPushButton* coduri_ = nullptr;
    QPushButton* detalii_ = nullptr;
    QPushButton* renunt_ = nullptr;
    LineEditor* lineEditor_ = nullptr;
    ClassificationScreen* codesScreen_ = nullptr;
};

}  // namespace velmora
