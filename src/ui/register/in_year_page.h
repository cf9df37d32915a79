// Page 12 of the household register, the fees, fines and debits of the year:
// the fee and fine list " > Amenzi si taxe" with "&Adauga", "&Modifica"
// (also a double click) and "&Sterge" through "Taxe / Amenzi", and the debit
// list " > Debite in timpul anului" with "Adau&ga", "M&odifica" (also a
// double click) and "S&terge" through the debit entry dialog. The rules are
// the in-year entries'; the page only asks and shows.
#pragma once

#include <QWidget>
#include <cstdint>

#include "admin/users.h"
#include "core/interaction.h"
#include "store/store.h"
#include "ui/shell/balloon.h"

class QPushButton;

namespace velmora {

class ClassificationScreen;
class DebitEntryDialog;
class FeeFineDialog;
class QueryGrid;

class InYearPage : public QWidget {
    Q_OBJECT
  public:
    // The household shown when the register is empty.
    static constexpr std::int64_t kNoHousehold = -2;

    InYearPage(store::Store& store, Messages& messages, QWidget* parent = nullptr);

    // Lets the fee dialog open the classification codes as USER (who must
    // outlive the page).
    void OfferClassificationCodes(const CurrentUser& user);
    // Shows the lists of household IDGOS.
    void Load(std::int64_t idgos);
    std::int64_t idgos() const { return idgos_; }

    void AddFee();
    void ModifyFee();
    void DeleteFee();
    void AddDebit();
    void ModifyDebit();
    void DeleteDebit();

    QueryGrid* feeGrid() const { return fees_; }
    QueryGrid* debitGrid() const { return debits_; }
    FeeFineDialog* feeDialog() const { return feeDialog_; }
    DebitEntryDialog* debitDialog() const { return debitDialog_; }

  private:
    QWidget* BuildFees();
    QWidget* BuildDebits();
    bool NaturalPerson() const;
    std::optional<std::int64_t> CurrentKey(QueryGrid* grid) const;

    store::Store& store_;
    Messages& messages_;
    WidgetComplaint complaint_{this};
    std::int64_t idgos_ = kNoHousehold;
    QueryGrid* fees_ = nullptr;
    QueryGrid* debits_ = nullptr;
    FeeFineDialog* feeDialog_ = nullptr;
    DebitEntryDialog* debitDialog_ = nullptr;
    ClassificationScreen* codesScreen_ = nullptr;       // over the fee dialog
    ClassificationScreen* debitCodesScreen_ = nullptr;  // over the debit dialog
};

}  // namespace velmora
