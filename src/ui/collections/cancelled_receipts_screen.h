// The viewer of cancelled documents (CancelledReceiptsScreen, panel "Chitante anulate"):
// one row per cancelled document, the lines of the chosen one under
// "  Continut chitanta". A click on a column title orders the list by that
// column, keeping the chosen document. "&Listeaza" shows the printed list of
// the cancelled documents, in the viewer's order, in the print preview.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <functional>

#include "admin/constants.h"
#include "collections/receipt_history.h"
#include "core/interaction.h"
#include "report/model/report.h"
#include "store/store.h"
#include "ui/components/query_grid.h"

namespace velmora {

// Form name: TFChitAnul
class CancelledReceiptsScreen : public QDialog {
    Q_OBJECT
  public:
    CancelledReceiptsScreen(store::Store& store, Messages& messages, QWidget* parent = nullptr);

    // "Chitante anulate" of the main menu: "Nu exista chitante anulate!" when
    // there are none, else the viewer, modally.
    void ShowCancelled();
    // The preparation of ShowCancelled without showing the viewer: false
    // (with the message shown) when there is nothing to show.
    bool OpenList();
    // "&Listeaza": the printed list in the print preview.
    void ListClick();
    // The rate constants whose PrimariaLab heads the printed list (read from
    // the store when none are set).
    void SetConstants(const Constants* constants) { constants_ = constants; }
    // Shows the printed list instead of the print preview (tests).
    void SetReportViewer(std::function<void(const report::Report&)> viewer) {
        viewer_ = std::move(viewer);
    }

    QueryGrid* documentsGrid() const { return documents_; }
    QueryGrid* linesGrid() const { return lines_; }
    QPushButton* listeazaButton() const { return listeaza_; }
    QPushButton* inchideButton() const { return inchide_; }

  protected:
    void done(int result) override;

  private:
    void RefreshLines();

    store::Store& store_;
    Messages& messages_;
    QueryGrid* documents_ = nullptr;
    QueryGrid* lines_ = nullptr;
    QPushButton* listeaza_ = nullptr;
    QPushButton* inchide_ = nullptr;
    std::function<void(const report::Report&)> viewer_;
    const Constants* constants_ = nullptr;
};

}  // namespace velmora
