// The grid "Caracteristici" of page 5: the vehicle details of the household
// (type, make, capacity, chassis and engine numbers, remarks; a row's hint
// sums up make and numbers) with "Adauga", "Modifica" and "Sterge" through
// the dialog "Detalii Auto". Descriptive only: page 5's inputs are what the
// assessment counts.
#pragma once

#include <QWidget>
#include <cstdint>

#include "core/interaction.h"
#include "store/store.h"
#include "ui/shell/balloon.h"

namespace velmora {

class QueryGrid;
class VehicleDetailDialog;

// Shows the vehicle details of household IDGOS in GRID (read again by
// Refresh): "Tip Auto", make, capacity, chassis (titled CHASSIS_TITLE),
// engine, remarks.
void ShowVehicleDetailsIn(QueryGrid* grid, store::Store& store, const std::int64_t& idgos,
                          const QString& chassisTitle);

class VehicleDetailsPanel : public QWidget {
    Q_OBJECT
  public:
    VehicleDetailsPanel(store::Store& store, Messages& messages, QWidget* parent = nullptr);

    // Shows the rows of household IDGOS.
    void Load(std::int64_t idgos);
    void Add();
    void Modify();
    void Delete();

    QueryGrid* grid() const { return grid_; }
    VehicleDetailDialog* dialog() const { return dialog_; }

  private:
    // The grid's hint: "Marca: <make> caros.:<chassis>, motor:<engine>" of the current row.
    void ShowHint();

    store::Store& store_;
    Messages& messages_;
    WidgetComplaint complaint_{this};
    std::int64_t idgos_ = 0;
    QueryGrid* grid_ = nullptr;
    VehicleDetailDialog* dialog_ = nullptr;
};

}  // namespace velmora
