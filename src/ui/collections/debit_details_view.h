// The read-only view "detalii debite" of the collection workspace: what was
// assessed and raised for the taxpayer (obligation lines, debits, and the
// arrears brought in per group), ordered by group, name and date.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "core/interaction.h"
#include "store/store.h"

class QLabel;

namespace velmora {

class QueryGrid;

// Form name: TFDetaliiDebite
class DebitDetailsView : public QDialog {
    Q_OBJECT
  public:
    DebitDetailsView(store::Store& store, Messages& messages, QWidget* parent = nullptr);

    // Shows the details of taxpayer IDGOS titled NAME + " - detalii debite".
    void Run(std::int64_t idgos, const std::string& name);
    // The preparation of Run: the working table filled, the grid read.
    void Prepare(std::int64_t idgos, const std::string& name);

    QueryGrid* grid() const { return grid_; }
    QLabel* heading() const { return heading_; }

  protected:
    void done(int result) override;

  private:
    store::Store& store_;
    Messages& messages_;
    bool filled_ = false;
    QLabel* heading_ = nullptr;
    QueryGrid* grid_ = nullptr;
};

}  // namespace velmora
