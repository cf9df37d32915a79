// The read-only view "Detalii Auto" of the collection workspace: the vehicle
// details recorded for the taxpayer on page 5 of the register.
#pragma once

#include <QDialog>
#include <cstdint>

#include "core/interaction.h"
#include "store/store.h"

namespace velmora {

class QueryGrid;

// Form name: TAutoDetF
class VehicleDetailsView : public QDialog {
    Q_OBJECT
  public:
    VehicleDetailsView(store::Store& store, Messages& messages, QWidget* parent = nullptr);

    // Shows the vehicle details of taxpayer IDGOS.
    void Run(std::int64_t idgos);
    void Prepare(std::int64_t idgos);

    QueryGrid* grid() const { return grid_; }

  private:
    store::Store& store_;
    Messages& messages_;
    std::int64_t idgos_ = 0;
    QueryGrid* grid_ = nullptr;
};

}  // namespace velmora
