// The declaration pages of a household as screens: every page binds the
// fields of its page struct to inputs named after their columns, loads and
// saves through the declaration pages of the register, and shows its
// unsaved-changes panel "Modi<N>" from the first edit until it is saved,
// cancelled or loaded again.
#pragma once

#include <QStackedWidget>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "admin/constants.h"
#include "admin/options.h"
#include "admin/users.h"
#include "core/interaction.h"
#include "register/pages.h"
#include "store/store.h"
#include "ui/components/number_format.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velmora {

class InYearPage;
class NumberEdit;

// What a page works with; every reference must outlive the page.
struct PageServices {
    store::Store& store;
    const Options& options;  // ADMINBLOCAT is read at each save
    Messages& messages;
    // The rates the "Val. impozab." displays of pages 2 and 3 apply, read at
    // each refresh; without them the displays stay empty.
    const Constants* constants = nullptr;
    // The logged-in user, for the classification codes offered from page
    // 12's fee dialog; without one the dialog offers no codes button.
    const CurrentUser* user = nullptr;
};

// The shape of a number input: whole digits and decimals, within what the
// page table's field holds.
struct NumberShape {
    int wholeDigits;
    int decimals;
    NumberKind kind;  // how the formatter shows it
};

// The columns of page N (1..11) in the order of the page-table map.
std::vector<std::string> PageColumns(int n);

class DeclarationPageWidget : public QWidget {
    Q_OBJECT
  public:
    DeclarationPageWidget(int number, const QString& title, const PageServices& services,
                          QWidget* parent = nullptr);

    int number() const { return number_; }
    // The household last loaded; 0 before the first load.
    std::int64_t idgos() const { return idgos_; }

    // Fills the inputs from household IDGOS's page (a missing row is created
    // with its defaults); the page is then clean.
    void Load(std::int64_t idgos);
    // Saves the inputs. True when written (the page is then clean). A refusal
    // is shown in a balloon at its field and the page stays changed; while
    // the pages are locked the page is reloaded and the notice shown.
    bool Save();
    // Puts every input back to its default; the page is then changed.
    void Reset();
    bool IsChanged() const { return changed_; }

    // The page as its inputs hold it now.
    DeclarationPage Current() const;
    // The input bound to COLUMN; nullptr when the page has none.
    QWidget* Input(const std::string& column) const;
    QWidget* changesPanel() const { return changesPanel_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

  signals:
    void changed();

  protected:
    // The layout the page's inputs go into.
    QVBoxLayout* body() const { return body_; }
    const PageServices& services() const { return services_; }

    NumberEdit* AddNumber(const std::string& column, NumberShape shape);
    QComboBox* AddChoice(const std::string& column, const QStringList& items);
    QCheckBox* AddYesNo(const std::string& column, const QString& caption);
    // A caption in column 0 of ROW, then one number input per column.
    void AddNumberRow(QGridLayout* grid, int row, const QString& caption,
                      const std::vector<std::string>& columns, NumberShape shape);
    // Column titles on ROW from column 1 on.
    static void AddTitles(QGridLayout* grid, int row, const QStringList& titles);

    // After each load, with whether the household is a legal person.
    virtual void OnLoaded(bool legalPerson) { (void)legalPerson; }

  private:
    void Bind(const std::string& column, QWidget* input);
    void Show(const DeclarationPage& page);
    void MarkChanged();
    void SetClean();
    void ShowRefusal(const Refusal& refusal);

    int number_;
    PageServices services_;
    std::int64_t idgos_ = 0;
    DeclarationPage shown_;
    bool changed_ = false;
    bool filling_ = false;
    std::map<std::string, QWidget*> inputs_;
    QVBoxLayout* body_ = nullptr;
    QWidget* changesPanel_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// Pages 1..11 and page 12 (the fees, fines and debits of the year) in one
// stack; index 0 is no page.
class DeclarationPagesView : public QStackedWidget {
    Q_OBJECT
  public:
    static constexpr int kPageCount = 12;

    explicit DeclarationPagesView(const PageServices& services, QWidget* parent = nullptr);

    // Shows page N (0..12) of household IDGOS; nothing happens when N is out
    // of range or already shown. A changed page left behind is saved or
    // discarded as the person answers "Date nememorate". Returns false when
    // the active page stays (its save was refused).
    bool ShowPage(int n, std::int64_t idgos);
    // Before the screen closes: a changed page is saved when the person
    // answers DA (not asked while the pages are locked). Returns false when
    // that save was refused, so the refusal stays in sight.
    bool ConfirmClose();

    int activePage() const { return active_; }
    // Page N (1..11); nullptr for another N.
    DeclarationPageWidget* page(int n) const;
    InYearPage* inYearPage() const { return inYear_; }

  private:
    bool AskToSave();

    PageServices services_;
    std::vector<DeclarationPageWidget*> pages_;  // pages 1..11 at 0..10
    InYearPage* inYear_ = nullptr;
    int active_ = 0;
};

}  // namespace velmora
