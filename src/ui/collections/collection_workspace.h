// The collection workspace (CollectionWorkspace, "Operatiuni"): the cashier picks a
// village, a taxpayer (by name or by roll number, the two lists kept in
// step) and the calculation date, sees the three grids of what the taxpayer
// owes on that date (" IMPOZITE", " TAXE / AMENZI", " DEBITE IN TIMPUL
// ANULUI"), types the amounts paid in ACHITAT and posts them with
// "&OPEREAZA" through the "Operare" dialog. The computation, the caps and
// the posting are the workspace and posting services; the screen only shows
// and asks.
//
// The village, name and roll change handlers share one counter: a change
// that arrives while another is handled only raises it, and the running
// handler then runs once more for it.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/users.h"
#include "collections/workspace.h"
#include "core/interaction.h"
#include "core/startup.h"
#include "ui/components/date_edit.h"
#include "ui/components/query_grid.h"
#include "ui/shell/balloon.h"

namespace velmora {

class AdvancedSearchDialog;
class ReceiptDialog;
class ReceiptHistoryDialog;

inline constexpr const char* kWorkspaceCaption = "Operatiuni";
inline constexpr const char* kSearchHint = "Cautare avansata.";
inline constexpr const char* kNoTaxpayerForHistory = "Alegeti mai intai un ROL!";
inline constexpr const char* kHistoryTitleSuffix = " - Istoric chitante.";
inline constexpr const char* kNoDebitHistoryTitle = "FARA DEBIT - Istoric chitante.";
// The field names the workspace's balloons point at.
inline constexpr const char* kNameListField = "NumeComboD";
inline constexpr const char* kAmountRefused = "Suma incorecta!";

// Form name: TGospodarieF
class CollectionWorkspace : public QDialog {
    Q_OBJECT
  public:
    // Prints the receipt IDCHIT (the receipt printing of the program, or a
    // stand-in in tests).
    using ReceiptPrinter = std::function<void(std::int64_t idchit)>;

    CollectionWorkspace(AppState& state, const CurrentUser& user, Messages& messages,
                        QWidget* parent = nullptr);
    ~CollectionWorkspace() override;

    // Main menu "Incasari": prepares the screen on the first village and its
    // first taxpayer and shows it modally.
    void Open();
    // What Open does before showing the screen; false when the tables could
    // not be read (the message was shown).
    bool Prepare();

    // CalcOm: computes the workspace of the current taxpayer on LaData.
    void CalcOm();
    // "&OPEREAZA": posts the amounts typed (ConvexBtn2Click).
    void ConvexBtn2Click();
    // "Cautare avansata.": the search dialog, then its village and roll
    // number chosen as the user would choose them.
    void AdvancedSearch();
    // Chooses VILLAGE, then ROL, as the user would (false when absent).
    bool ChooseVillage(const std::string& village);
    bool ChooseRol(const std::string& rol);
    // The double click on ROW of a grid: ACHITAT filled with DEPLATA or
    // cleared.
    void TogglePaid(WorkTable table, int row);
    void HistoryClick();
    void NoDebitHistoryClick();

    void SetReceiptPrinter(ReceiptPrinter printer) { printer_ = std::move(printer); }

    // The taxpayer the screen works on; none for a village without taxpayers.
    const Household* currentTaxpayer() const;
    const std::vector<Household>& taxpayers() const { return taxpayers_; }
    Workspace* workspace() const { return workspace_.get(); }

    QComboBox* villageBox() const { return locCombo_; }
    QComboBox* nameBox() const { return numeComboD_; }
    QComboBox* rolBox() const { return rolBox_; }
    DateEdit* dateEdit() const { return laData_; }
    QueryGrid* grid(WorkTable table) const { return grids_.at(static_cast<std::size_t>(table)); }
    QLabel* totalDueLabel() const { return totPlata1_; }
    QLabel* totalPaidLabel() const { return totalAchitatL_; }
    QLabel* nameLabel() const { return numep_; }
    QLabel* codeLabel() const { return cnp_; }
    QLabel* addressLabel() const { return adresa_; }
    QLabel* remarksLabel() const { return obs_; }
    QLabel* noIncreasesLabel() const { return notax_; }
    // "Cladiri", "Curti - constructii", "Mijloace de transport", "Teren
    // intravilan": "DA"/"NU"; the extravilan amount in lei.
    QLabel* exemptionLabel(int i) const { return exemptions_.at(static_cast<std::size_t>(i)); }
    QLabel* extravilanLabel() const { return scte_; }
    QPushButton* postButton() const { return opereaza_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* historyButton() const { return history_; }
    QPushButton* noDebitHistoryButton() const { return noDebitHistory_; }
    QPushButton* closeButton() const { return close_; }
    // "Adauga ta&xa", "FARA DEBIT", "&Detalii debite", "Detalii auto",
    // "Pagina de &ROL".
    const std::vector<QPushButton*>& laterButtons() const { return later_; }
    ReceiptDialog* receiptDialog() const { return receiptDialog_; }
    AdvancedSearchDialog* searchDialog() const { return searchDialog_; }
  signals:
    // The workspace was computed for the current taxpayer.
    void computed();

  protected:
    void done(int result) override;

  private:
    enum class Sender { Village, Name, Rol };

    QWidget* BuildChoosers();
    QWidget* BuildHeader();
    QWidget* BuildGrids();
    QWidget* BuildButtons();
    QueryGrid* MakeGrid(WorkTable table);

    void Changed(Sender sender);
    void Handle(Sender sender);
    void FillTaxpayerLists();
    void SelectTaxpayer(std::optional<std::size_t> index);
    void ShowTaxpayer();
    void ShowGrids();
    void UpdatePaid();
    bool PostPendingEdits();
    std::optional<CalendarDate> LaData() const;

    AppState& state_;
    const CurrentUser& user_;
    Messages& messages_;
    std::unique_ptr<Workspace> workspace_;
    std::vector<Household> taxpayers_;
    std::optional<std::size_t> current_;
    int changeCounter_ = 0;
    Sender pendingSender_ = Sender::Village;
    ReceiptPrinter printer_;
    WidgetComplaint complaint_{this};

    QComboBox* locCombo_ = nullptr;
    QComboBox* numeComboD_ = nullptr;
    QComboBox* rolBox_ = nullptr;
    DateEdit* laData_ = nullptr;
    QPushButton* search_ = nullptr;
    QLabel* numep_ = nullptr;
    QLabel* cnp_ = nullptr;
    QLabel* adresa_ = nullptr;
    QLabel* obs_ = nullptr;
    QLabel* notaxCaption_ = nullptr;
    QLabel* notax_ = nullptr;
    std::array<QLabel*, 4> exemptions_{};
    QLabel* scte_ = nullptr;
    std::array<QueryGrid*, 3> grids_{};
    QLabel* totPlata1_ = nullptr;
    QLabel* totalAchitatL_ = nullptr;
    QPushButton* opereaza_ = nullptr;
    QPushButton* history_ = nullptr;
    QPushButton* noDebitHistory_ = nullptr;
    QPushButton* close_ = nullptr;
    std::vector<QPushButton*> later_;
    ReceiptDialog* receiptDialog_ = nullptr;
    AdvancedSearchDialog* searchDialog_ = nullptr;
    ReceiptHistoryDialog* historyDialog_ = nullptr;
};

}  // namespace velmora
