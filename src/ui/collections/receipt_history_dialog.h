// The receipt history (ReceiptHistoryDialog): the documents of one taxpayer (or of
// the documents without taxpayer) under "  Chitante taiate", the lines of the
// chosen document under "  Continut chitanta", and the buttons to reprint
// ("Listeaza"), correct ("Modifica") and cancel ("Anuleaza") it. The rules
// live in the receipt history service; the screen only shows and asks.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <optional>
#include <string>

#include "admin/users.h"
#include "collections/receipt_history.h"
#include "core/interaction.h"
#include "core/startup.h"
#include "ui/components/query_grid.h"
#include "ui/shell/balloon.h"

namespace velmora {

class ProgressDialog;
class ReceiptCorrectionDialog;

// The columns of the lines of a document, with the bands "RESTANTE" and
// "CURENTE" over them; shared with the viewer of cancelled documents.
QWidget* BuildDocumentLinesPanel(QueryGrid* grid, QWidget* parent);

// Form name: TFIstoricChit
class ReceiptHistoryDialog : public QDialog {
    Q_OBJECT
  public:
    ReceiptHistoryDialog(velmora::AppState& state, const velmora::CurrentUser& user,
                         velmora::Messages& messages, QWidget* parent);
    ~ReceiptHistoryDialog() override;

    // Shows the documents of IDGOS (none: the documents without taxpayer)
    // under TITLE, modally. "Modifica" corrects only when CORRECTIONALLOWED.
    // True when a document was corrected or cancelled.
    bool Run(const std::string& title, std::optional<std::int64_t> idgos, bool correctionAllowed);

    // The preparation of Run without showing the dialog: the heading and
    // both lists read, the last document current. False when the lists
    // could not be read (the error was shown).
    bool Prepare(const std::string& title, std::optional<std::int64_t> idgos,
                 bool correctionAllowed);
    // True once a document was corrected or cancelled since Prepare.
    bool changed() const { return changed_; }

    // The buttons' actions.
    void ListeazaClick();
    void ModificaClick();
    void AnuleazaClick();

    QLabel* heading() const { return heading_; }
    QueryGrid* documentsGrid() const { return documents_; }
    QueryGrid* linesGrid() const { return lines_; }
    QPushButton* listeazaButton() const { return listeaza_; }
    QPushButton* modificaButton() const { return modifica_; }
    QPushButton* anuleazaButton() const { return anuleaza_; }
    QPushButton* closeButton() const { return close_; }
    ReceiptCorrectionDialog* correctionDialog() const { return correction_; }

  protected:
    void done(int result) override;

  private:
    // Reads the document list again (keeping the current document when it
    // is still there), then the lines of the current document.
    void RefreshDocuments();
    void RefreshLines();
    std::optional<std::int64_t> CurrentDocument() const;

    AppState& state_;
    const CurrentUser& user_;
    Messages& messages_;
    HistoryScope scope_;
    bool correctionAllowed_ = false;
    bool changed_ = false;
    WidgetComplaint complaint_{this};

    QLabel* heading_ = nullptr;
    QueryGrid* documents_ = nullptr;
    QueryGrid* lines_ = nullptr;
    QPushButton* listeaza_ = nullptr;
    QPushButton* modifica_ = nullptr;
    QPushButton* anuleaza_ = nullptr;
    QPushButton* close_ = nullptr;
    ReceiptCorrectionDialog* correction_ = nullptr;
    ProgressDialog* progress_ = nullptr;
};

}  // namespace velmora
