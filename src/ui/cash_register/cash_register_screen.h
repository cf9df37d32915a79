// The cash register screen (CashRegisterScreen, "Registrul de casa"): the
// day's movements of one cashier or of all, with "Sold precedent", "Total
// incasat", "Total platit" and "De reportat"; the manual operations (add for
// everyone, change and delete for ADMIN and OPERATOR DE ROL); the register
// and payments exports; and the summaries of a period.
//
// The working register lives while the screen is shown: it is built from the
// documents and the stored operations when the screen opens and dropped
// when it closes. A change of the date or the cashier refreshes the day
// view; refreshes asked for while one runs are folded into one rerun.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "admin/users.h"
#include "cash_register/cash_register.h"
#include "cash_register/cash_summaries.h"
#include "core/file_opener.h"
#include "core/interaction.h"
#include "core/startup.h"
#include "ui/components/query_grid.h"

namespace velmora {

class DateEdit;
class OperationDialog;
class PeriodDialog;

// Form name: TFRegCasa
class CashRegisterScreen : public QDialog {
    Q_OBJECT
  public:
    CashRegisterScreen(AppState& state, const CurrentUser& user, Messages& messages,
                       Progress& progress, FileOpener& opener, QWidget* parent = nullptr);
    ~CashRegisterScreen() override;

    // "Registru de Casa" of the main menu: builds the register and shows the
    // screen modally.
    void ShowRegister();
    // The preparation of ShowRegister without showing the screen: false (the
    // failure shown) when the register cannot be built.
    bool OpenRegister();
    // Builds the day view again (folded when one runs).
    void RefreshDay();

    void AddClick();
    void ChangeClick();
    void DeleteClick();
    void ListRegisterClick();
    void PaymentsListClick();
    // A summary of a chosen period (also "Centralizator compensari" of the
    // main menu, with the screen closed).
    void SummaryClick(SummaryKind kind);

    // What the day view shows now.
    const DayView& dayView() const { return day_; }
    QueryGrid* grid() const { return grid_; }
    QComboBox* cashierBox() const { return casier_; }
    DateEdit* dateEdit() const { return data0_; }
    QLabel* broughtForwardLabel() const { return soldPrecedent_; }
    QLabel* receivedLabel() const { return totalIncasat_; }
    QLabel* paidLabel() const { return totalPlatit_; }
    QLabel* carriedLabel() const { return deReportat_; }
    OperationDialog* operationDialog() const { return operation_; }
    PeriodDialog* periodDialog() const { return period_; }
    // The file the last export or summary wrote.
    const std::filesystem::path& lastFile() const { return lastFile_; }
    // How many times the day view was built (refresh folding is seen here).
    int refreshCount() const { return refreshCount_; }

  protected:
    void done(int result) override;

  private:
    void DoRefresh();
    std::optional<RegisterRow> CurrentRow() const;
    std::string CashierChoice() const;

    AppState& state_;
    const CurrentUser& user_;
    Messages& messages_;
    Progress& progress_;
    FileOpener& opener_;
    std::unique_ptr<CashRegister> register_;
    DayView day_;
    bool refreshing_ = false;
    bool refreshAgain_ = false;
    int refreshCount_ = 0;
    std::filesystem::path lastFile_;

    QComboBox* casier_ = nullptr;
    DateEdit* data0_ = nullptr;
    QueryGrid* grid_ = nullptr;
    QLabel* soldPrecedent_ = nullptr;
    QLabel* totalIncasat_ = nullptr;
    QLabel* totalPlatit_ = nullptr;
    QLabel* deReportat_ = nullptr;
    OperationDialog* operation_ = nullptr;
    PeriodDialog* period_ = nullptr;
};

}  // namespace velmora
