// The household register (HouseholdRegister): the households of the chosen
// locality listed by name, the filter fields (locality, name, ROL), the
// navigation buttons, the identification page of the current household, and
// on the left the page list that leads to the declaration pages. Adding,
// modifying and deleting a household go through the household editor and the
// register's services; the screen keeps no rule of its own.
//
// The declaration pages are attached from outside through one host that
// shows them all and keeps their unsaved-changes guard (SetPageHost). pageRequested(n) tells the
// owner that page n is about to be shown for the current household.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/interaction.h"
#include "core/startup.h"
#include "register/households.h"
#include "register/posting.h"
#include "ui/shell/balloon.h"

namespace velmora {

class HouseholdEditor;
class FixedTaxDialog;

// Pages of the register: 0 identification, 1..11 declaration pages, 12 the
// in-year taxes and fines.
inline constexpr int kIdentificationPage = 0;
inline constexpr int kLastPage = 12;
inline constexpr int kPageListEntries = 14;
inline constexpr int kPageListHeading = 1;

// The page a page-list entry selects; none for the heading.
std::optional<int> PageOfListEntry(int entry);

// The declaration pages as one widget that shows page N of a household and
// guards its unsaved changes.
struct PageHost {
    QWidget* widget = nullptr;  // shown in the page area for pages 1..12
    // Shows page N (0 leaves the pages) of household IDGOS; false when the
    // active page must stay (its save was refused).
    std::function<bool(int n, std::int64_t idgos)> show;
    // Before the screen closes; false when it must stay open.
    std::function<bool()> confirmClose;
};

// Form name: TGospodarii
class HouseholdRegister : public QDialog {
    Q_OBJECT
  public:
    // What Esc and the keys do on this screen: the main window's status line
    // while it is in front.
    static constexpr const char* kStatusKeys =
        "ESC - Inchide registrul si revine la meniu    Alt+A - Adauga    Alt+M - Modifica    Alt+S "
        "- Sterge gospodarie";

    HouseholdRegister(AppState& state, Messages& messages, Progress& progress,
                      QWidget* parent = nullptr);
    ~HouseholdRegister() override;

    // Prepares the screen (identification page, no page chosen, empty filter
    // fields), applies the filter and shows the screen modally.
    void OpenRegister();
    // The preparation of OpenRegister without showing the screen.
    void PrepareRegister();

    // Shows every page through HOST (its widget is then owned by the screen).
    void SetPageHost(PageHost host);
    // Chooses page-list entry ENTRY (as a click on it does).
    void ChoosePageEntry(int entry);
    int activePage() const { return activePage_; }

    // The buttons' actions.
    void AddGospodarie();
    void ModifyGospodarie();
    void DeleteGospodarie();
    // "A&dauga Gospodaria la plata": the current household assessed and
    // posted.
    void AddLaPlata();
    // "Adauga toata &Localitatile la plata": every household of every
    // locality. UNATTENDED (after the automatic import) asks nothing and shows
    // no message. The list follows the run, one locality after another.
    PostingCounts AddAllPlata(bool unattended = false);
    // After the automatic import: the timer StartAutoAdd fires once, 3
    // seconds after it is started, runs AddAllPlata unattended and closes
    // the screen. Started before the screen is opened.
    void StartAutoAdd();
    QTimer& autoAddTimer() { return startAutoAdd_; }
    // "Adauga la Alte taxe o cantitate fi&xa": one quantity of page 7 for the
    // whole locality.
    void LbSpeedButton6Click();
    // "Adauga o taxa la to&ti": one tax added to every household of the
    // locality.
    void LbButton5Click();

    const RegisterView& view() const { return view_; }
    HouseholdEditor* editor() const { return editor_; }
    FixedTaxDialog* fixedTaxDialog() const { return fixedTax_; }

    QComboBox* localityBox() const { return locality_; }
    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* rolEdit() const { return rol_; }
    QListWidget* householdList() const { return households_; }
    QListWidget* pageList() const { return pages_; }
    QStackedWidget* pageArea() const { return pageArea_; }
    QLabel* countLabel() const { return count_; }
    QLabel* remarksLabel() const { return remarks_; }
    QLabel* typeLabel() const { return type_; }
    QLabel* codeLabel() const { return code_; }
    QLabel* addressLabel() const { return address_; }
    QLabel* noIncreasesLabel() const { return noIncreases_; }
    // "Cladiri, cladiri anexe", "Teren curti - constructii", "Mijloace de
    // transport", "Teren intravilan": "DA" or "NU".
    QLabel* exemptionLabel(int i) const { return exemptions_.at(static_cast<std::size_t>(i)); }
    QLabel* extravilanLabel() const { return extravilan_; }
    QWidget* header() const { return header_; }
    QLabel* headerLocality() const { return headerLocality_; }
    QLabel* headerName() const { return headerName_; }
    QPushButton* firstButton() const { return navigation_[0]; }
    QPushButton* previousButton() const { return navigation_[1]; }
    QPushButton* nextButton() const { return navigation_[2]; }
    QPushButton* lastButton() const { return navigation_[3]; }
    QPushButton* addButton() const { return add_; }
    QPushButton* modifyButton() const { return modify_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* addToPaymentButton() const { return addToPayment_; }
    QPushButton* addAllButton() const { return addAll_; }
    QPushButton* fixedQuantityButton() const { return fixedQuantity_; }
    QPushButton* taxToAllButton() const { return taxToAll_; }

  protected:
    void done(int result) override;

  signals:
    // Page PAGE (1..12) is about to be shown for the current household.
    void pageRequested(int page);

  private:
    // Adding or deleting a household moves the current one: a declaration
    // page shown for the household before goes first (its unsaved changes
    // asked about), so no page shows one household's values under another's
    // name or saves them to it. False when the person stayed on the page.
    bool LeavePageBeforeMoving();
    QWidget* BuildFilterRow();
    QWidget* BuildIdentificationPage();
    QWidget* BuildPageList();
    QWidget* BuildButtons();
    QWidget* BuildPaymentButtons();

    // A filter field changed.
    void FilterChanged(FilterSender sender);
    // Shows VIEW: the list, the filter fields, the current household.
    void ShowView(RegisterView view);
    // The current household moved to ROW of the list.
    void MoveTo(int row);
    void ShowCurrent();
    void ShowPage(int page);
    // The editor for TITLE on HOUSEHOLD; the accepted household when accepted.
    std::optional<Household> RunEditor(const QString& title, const Household& household,
                                       std::optional<std::int64_t> editedId);
    // Marks HOUSEHOLD of the list as the one a run over the localities posts.
    void ShowRunHousehold(const Household& household);
    // After a bulk action: the list read again, and PAGE when it is shown.
    void RefreshAfterBulkChange(int page);
    std::optional<std::int64_t> CurrentId() const;

    AppState& state_;
    Messages& messages_;
    Progress& progress_;
    RegisterView view_;
    int refreshGuard_ = 0;
    int activePage_ = kIdentificationPage;
    PageHost host_;
    WidgetComplaint complaint_{this};

    QComboBox* locality_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* rol_ = nullptr;
    QListWidget* households_ = nullptr;
    QListWidget* pages_ = nullptr;
    QStackedWidget* pageArea_ = nullptr;
    std::array<QWidget*, kLastPage + 1> pageWidgets_{};
    QLabel* count_ = nullptr;
    QLabel* remarks_ = nullptr;
    QLabel* type_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* address_ = nullptr;
    QLabel* noIncreasesCaption_ = nullptr;
    QLabel* noIncreases_ = nullptr;
    std::array<QLabel*, 4> exemptions_{};
    QLabel* extravilan_ = nullptr;
    QWidget* header_ = nullptr;
    QLabel* headerLocality_ = nullptr;
    QLabel* headerName_ = nullptr;
    std::array<QPushButton*, 4> navigation_{};
    QPushButton* add_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* addToPayment_ = nullptr;
    QPushButton* addAll_ = nullptr;
    QPushButton* fixedQuantity_ = nullptr;
    QPushButton* taxToAll_ = nullptr;
    HouseholdEditor* editor_ = nullptr;
    FixedTaxDialog* fixedTax_ = nullptr;
    QTimer startAutoAdd_;
};

}  // namespace velmora
