// "Nomenclator Coduri clasificare bugetara": the list of classification codes
// with adding, modifying (also Enter or a double click on the list) and
// deleting; Esc or "&Inchide" closes it. The code form ("Cod clasificare")
// opens in the list's place, not over it. A click on a column title orders the
// list by that column, keeping the current row.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "admin/classification_codes.h"
#include "ui/admin/code_dialog.h"
#include "ui/components/query_grid.h"

namespace velmora {

// Form name: TFClasificare
class ClassificationScreen : public QDialog {
    Q_OBJECT
  public:
    ClassificationScreen(store::Store& store, const CurrentUser& user, Messages& messages,
                         QWidget* parent = nullptr);

    // Opens the list modally; refused (with the message) to a user who is not
    // an administrator.
    void ShowClassificationCodes();
    // Reads the list again, keeping the current row.
    bool OpenList();

    QueryGrid* grid() const { return grid_; }
    CodeDialog* codeDialog() const { return dialog_; }
    QPushButton* adaugaButton() const { return adauga_; }
    QPushButton* modificaButton() const { return modifica_; }
    QPushButton* stergeButton() const { return sterge_; }
    QPushButton* inchideButton() const { return inchide_; }

    void AdaugaClick();
    void ModificaClick();
    void StergeClick();

  protected:
    void done(int result) override;

  private:
    // The identifier of the current code; none when the list is empty.
    std::optional<std::int64_t> Selected() const;
    // Runs ASK with the code form in the list's place; the list comes back
    // afterwards.
    std::optional<CodeInput> AskInPlace(const std::function<std::optional<CodeInput>()>& ask);

    store::Store& store_;
    const CurrentUser& user_;
    Messages& messages_;
    QStackedWidget* pages_ = nullptr;  // the list, or the code form in its place
    QueryGrid* grid_ = nullptr;
    CodeDialog* dialog_ = nullptr;
    QPushButton* adauga_ = nullptr;
    QPushButton* modifica_ = nullptr;
    QPushButton* sterge_ = nullptr;
    QPushButton* inchide_ = nullptr;
};

}  // namespace velmora
