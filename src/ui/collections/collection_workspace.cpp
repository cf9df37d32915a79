/*
 * Runs the collection workspace: a modal dialog where a village, a taxpayer (chosen by name or by
 * ROL) and a date are picked. The taxpayer's debts are then computed into three working tables,
 * shown in editable grids, and the typed ACHITAT amounts are posted as a document. The choosers
 * feed Changed, which queues re-entrant selection changes through changeCounter_ and
 * pendingSender_; Handle then updates taxpayers_, current_ and the header labels and calls CalcOm.
 * CalcOm asks the Workspace to compute or clear, and ShowGrids refreshes the grids and totals.
 * ConvexBtn2Click posts pending edits, prepares a draft, confirms it in ReceiptDialog, writes it
 * and recomputes. Prepare creates the Workspace the grids read, and done drops it again.
 */
#include "ui/collections/collection_workspace.h"
#include "ui/components/date_edit.h"
#include "ui/components/qt_text.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <exception>
#include <stdexcept>

#include "admin/permissions.h"
#include "collections/receipt_posting.h"
#include "core/text.h"
#include "ui/collections/receipt_dialog.h"
#include "ui/collections/receipt_history_dialog.h"
#include "ui/collections/receipt_print.h"
#include "ui/components/application_look.h"
#include "ui/components/guarded.h"
#include "ui/components/number_format.h"
#include "ui/register/advanced_search_dialog.h"
#include "ui/shell/main_window.h"

namespace velmora {
namespace {

QLabel* ValueLabel() {
    auto* label = new QLabel;
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(60);
    return label;
}

// TEXT typed into a grid cell as whole lei; a refused text cancels the edit.
std::int64_t ParseAmount(const std::string& text) {
    const std::optional<std::int64_t> value = ParseTypedAmount(text);
    // The exception carries kAmountRefused as its message and leaves the edit callback in MakeGrid
    // unhandled.
    if (!value) throw std::invalid_argument(kAmountRefused);
    return *value;
}

constexpr std::array<WorkTable, 3> kTables = {WorkTable::Impozite, WorkTable::Taxe,
                                              WorkTable::Debite};

// The grid captions, in the order of WorkTable.
constexpr std::array<const char*, 3> kGridCaptions = {" IMPOZITE", " TAXE / AMENZI",
                                                      " DEBITE IN TIMPUL ANULUI"};

// Each table has its own column set, and GRUPA is always first, so MakeGrid's stretch on column 0
// widens the name. All widths are 0.
std::vector<GridColumn> ColumnsOf(WorkTable table) {
    switch (table) {
        case WorkTable::Impozite:
            return {{"GRUPA", QStringLiteral("Denumire"), 0},
                    {"CUR1", QStringLiteral("Curent"), 0},
                    {"RAM1", QStringLiteral("Ramasita"), 0},
                    {"MAJOR1", QStringLiteral("Majorari"), 0},
                    {"RED1", QStringLiteral("Reducere"), 0},
                    {"SCUT1", QStringLiteral("Scutire"), 0},
                    {"DEPLATA", QStringLiteral("De plata"), 0},
                    {"ACHITAT", QStringLiteral("ACHITAT"), 0}};
        case WorkTable::Taxe:
            return {{"GRUPA", QStringLiteral("Denumire"), 0},
                    {"DOCJUS", QStringLiteral("Explicatii"), 0},
                    {"NR", QStringLiteral("NR"), 0},
                    {"DINDATA", QStringLiteral("Din data"), 0},
                    {"CUR1", QStringLiteral("Curent"), 0},
                    {"REST1", QStringLiteral("Restant"), 0},
                    {"REDUC", QStringLiteral("Reducere"), 0},
                    {"DEPLATA", QStringLiteral("De plata"), 0},
                    {"ACHITAT", QStringLiteral("ACHITAT"), 0}};
        case WorkTable::Debite:
            return {{"GRUPA", QStringLiteral("GRUPA"), 0},
                    {"CATEG", QStringLiteral("Categoria"), 0},
                    {"DOCJUS", QStringLiteral("Explicatii"), 0},
                    {"NR", QStringLiteral("NR"), 0},
                    {"DINDATA", QStringLiteral("Din data"), 0},
                    {"SUMAC", QStringLiteral("Suma"), 0},
                    {"MAJOR", QStringLiteral("Majorari"), 0},
                    {"DEPLATA", QStringLiteral("De plata"), 0},
                    {"ACHITAT", QStringLiteral("ACHITAT"), 0}};
    }
    // Reached only for a WorkTable value outside the three handled cases.
    return {};
}

}  // namespace

CollectionWorkspace::CollectionWorkspace(AppState& state, const CurrentUser& user,
                                         Messages& messages, QWidget* parent)
    : QDialog(parent), state_(state), user_(user), messages_(messages) {
    setObjectName(QStringLiteral("TGospodarieF"));
    setWindowTitle(QString::fromLatin1(kWorkspaceCaption));
    setModal(true);
    // The default printer prints by the posted document id; ConvexBtn2Click calls it only for
    // receipts.
    printer_ = [this](std::int64_t idchit) { PrintReceipt(state_, idchit, messages_, this); };

    auto* top = new QHBoxLayout;
    top->addWidget(BuildChoosers(), 1);
    top->addWidget(BuildHeader(), 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(BuildGrids(), 1);
    layout->addWidget(BuildButtons());
    resize(1100, 760);

    // Complaints addressed to kNameListField appear at the name combo, as HistoryClick uses.
    complaint_.Map(kNameListField, numeComboD_);
    receiptDialog_ = new ReceiptDialog(state_, user_, messages_, this);
}

CollectionWorkspace::~CollectionWorkspace() {
    // The grids read the working tables: they go before the tables do.
    for (QueryGrid* grid : grids_) grid->SetSource(nullptr);
}

QWidget* CollectionWorkspace::BuildChoosers() {
    auto* box = new QGroupBox;
    auto* form = new QFormLayout(box);
    locCombo_ = new QComboBox;
    locCombo_->setObjectName(QStringLiteral("LocCombo"));
    locCombo_->setMinimumWidth(220);
    numeComboD_ = new QComboBox;
    numeComboD_->setObjectName(QString::fromLatin1(kNameListField));
    numeComboD_->setMinimumWidth(320);
    rolBox_ = new QComboBox;
    rolBox_->setObjectName(QStringLiteral("ROLBox"));
    rolBox_->setMinimumWidth(120);
    search_ = new QPushButton(QStringLiteral("..."));
    search_->setToolTip(QString::fromLatin1(kSearchHint));
    search_->setAccessibleName(QString::fromLatin1(kSearchHint));
    search_->setAutoDefault(false);
    laData_ = new DateEdit;
    laData_->setObjectName(QStringLiteral("LaData"));
    // The date cannot go before the start of the year; Prepare clamps today's date to this
    // minimum.
    laData_->setMinimumDate(ToQDate(YearStart()));

    auto* rolRow = new QHBoxLayout;
    rolRow->addWidget(rolBox_);
    rolRow->addWidget(search_);
    rolRow->addStretch(1);
    form->addRow(QStringLiteral("Localitatea"), locCombo_);
    form->addRow(QStringLiteral("Nume"), numeComboD_);
    form->addRow(QStringLiteral("ROL"), rolRow);
    form->addRow(QStringLiteral("La data"), laData_);

    connect(locCombo_, &QComboBox::currentIndexChanged, this,
            [this] { Guarded(messages_, [&] { Changed(Sender::Village); }); });
    connect(numeComboD_, &QComboBox::currentIndexChanged, this,
            [this] { Guarded(messages_, [&] { Changed(Sender::Name); }); });
    connect(rolBox_, &QComboBox::currentIndexChanged, this,
            [this] { Guarded(messages_, [&] { Changed(Sender::Rol); }); });
    connect(laData_, &QDateEdit::dateChanged, this, [this] {
        Guarded(messages_, [&] {
            // Recomputes only when no selection change is running. During Prepare the counter is
            // raised, so the setDate there does not compute twice.
            if (changeCounter_ == 0) CalcOm();
        });
    });
    connect(search_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { AdvancedSearch(); }); });
    return box;
}

QWidget* CollectionWorkspace::BuildHeader() {
    auto* box = new QGroupBox(QStringLiteral("Contribuabil"));
    auto* form = new QFormLayout(box);
    numep_ = ValueLabel();
    SetTextRole(numep_, TextRole::Emphasis);
    cnp_ = ValueLabel();
    adresa_ = ValueLabel();
    obs_ = ValueLabel();
    obs_->setWordWrap(true);
    notax_ = ValueLabel();
    notaxCaption_ = new QLabel(QStringLiteral("Fara majorari"));
    form->addRow(QStringLiteral("Titular"), numep_);
    form->addRow(QStringLiteral("CNP / CUI"), cnp_);
    form->addRow(QStringLiteral("Adresa"), adresa_);
    form->addRow(QStringLiteral("Observatii"), obs_);
    form->addRow(notaxCaption_, notax_);

    auto* scutiri = new QGroupBox(QStringLiteral("Scutiri"));
    auto* grid = new QGridLayout(scutiri);
    const std::array<const char*, 4> captions = {"Cladiri", "Curti - constructii",
                                                 "Mijloace de transport", "Teren intravilan"};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        exemptions_[i] = ValueLabel();
        // Two exemptions per row, with each value right of its caption: i=0 goes to (0,0), i=1 to
        // (0,2), i=2 to (1,0) and i=3 to (1,2). Teren extravilan takes row 2.
        const int row = static_cast<int>(i / 2);
        const int column = static_cast<int>(i % 2) * 2;
        grid->addWidget(new QLabel(QString::fromLatin1(captions[i])), row, column);
        grid->addWidget(exemptions_[i], row, column + 1);
    }
    scte_ = ValueLabel();
    grid->addWidget(new QLabel(QStringLiteral("Teren extravilan (lei)")), 2, 0);
    grid->addWidget(scte_, 2, 1);
    form->addRow(scutiri);
    return box;
}

QueryGrid* CollectionWorkspace::MakeGrid(WorkTable table) {
    auto* grid = new QueryGrid;
    grid->setObjectName(QString::fromLatin1(WorkTableName(table)));
    grid->SetColumns(ColumnsOf(table));
    // One set covers the amount fields of all three tables.
    grid->SetNumberKind({"CUR1", "RAM1", "MAJOR1", "RED1", "SCUT1", "DEPLATA", "ACHITAT", "REST1",
                         "REDUC", "SUMAC", "MAJOR"},
                        NumberKind::Lei);
    grid->SetIdField(WorkTableKey(table));
    // The name takes the spare width; the amounts keep theirs.
    QHeaderView* header = grid->horizontalHeader();
    header->setStretchLastSection(false);
    // The columns appear only once the grid first gets data, so column 0 is stretched when the
    // header gains sections rather than here.
    connect(header, &QHeaderView::sectionCountChanged, header, [header](int, int count) {
        if (count > 0) header->setSectionResizeMode(0, QHeaderView::Stretch);
    });
    grid->SetSource([this, table] {
        // Before Prepare and after done there is no workspace, and each grid gets an empty result.
        if (!workspace_) return store::ResultSet{};
        return workspace_->store().query(SelectSql(table));
    });
    // ACHITAT is editable everywhere, NR in Taxe and Debite, and GRUPA only in Debite, so any
    // field that reaches the last branch of the callback is GRUPA.
    std::set<std::string> editable = {"ACHITAT"};
    if (table != WorkTable::Impozite) editable.insert("NR");
    if (table == WorkTable::Debite) editable.insert("GRUPA");
    grid->SetEditable(std::move(editable),
                      [this, table](const store::Value& id, const std::string& field,
                                    const std::string& text) -> store::Value {
                          if (!workspace_) throw std::logic_error("no workspace");
                          const std::int64_t key = store::ToInt(id);
                          // The grid shows the value SetPaid returns, not the typed text.
                          if (EqualsNoCase(field, "ACHITAT"))
                              return workspace_->SetPaid(table, key, ParseAmount(text));
                          if (EqualsNoCase(field, "NR")) {
                              // NR is parsed with the same whole-number rule as amounts and
                              // refused the same way.
                              const std::int64_t nr = ParseAmount(text);
                              workspace_->SetNumber(table, key, nr);
                              return nr;
                          }
                          // Spaces are compacted before storing, and the compacted text is what
                          // the grid shows.
                          const std::string grupa = CompactSpaces(text);
                          workspace_->SetDebitGroup(key, grupa);
                          return grupa;
                      });
    // A double click fills or clears ACHITAT; typing starts an edit.
    grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // TogglePaid reads the id of a double-clicked row from the model by its row number.
    grid->setSortingEnabled(false);
    connect(grid, &QTableView::doubleClicked, this, [this, table](const QModelIndex& index) {
        Guarded(messages_, [&] {
            if (index.isValid()) TogglePaid(table, index.row());
        });
    });
    // Any model change, whether an edit or a refresh, recomputes the paid total.
    connect(grid->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this] { Guarded(messages_, [&] { UpdatePaid(); }); });
    connect(grid, &QueryGrid::editRefused, this, [this, grid](const QString& message) {
        Guarded(messages_, [&] { velmora::Complain(grid, message); });
    });
    return grid;
}

QWidget* CollectionWorkspace::BuildGrids() {
    auto* area = new QWidget;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    for (WorkTable table : kTables) {
        // The enum value indexes both grids_ and kGridCaptions, so both follow WorkTable's order.
        const auto i = static_cast<std::size_t>(table);
        grids_[i] = MakeGrid(table);
        auto* caption = new QLabel(QString::fromLatin1(kGridCaptions[i]));
        SetTextRole(caption, TextRole::Emphasis);
        layout->addWidget(caption);
        // The Impozite grid gets twice the spare height of each of the other two.
        layout->addWidget(grids_[i], table == WorkTable::Impozite ? 2 : 1);
    }

    auto* totals = new QHBoxLayout;
    totPlata1_ = new QLabel(QStringLiteral("0"));
    totPlata1_->setObjectName(QStringLiteral("TotPlata1"));
    totalAchitatL_ = new QLabel(QStringLiteral("0"));
    totalAchitatL_->setObjectName(QStringLiteral("TotalAchitatL"));
    for (QLabel* total : {totPlata1_, totalAchitatL_}) {
        SetTextRole(total, TextRole::Total);
        total->setMinimumWidth(100);
    }
    totals->addStretch(1);
    totals->addWidget(new QLabel(QStringLiteral("Total datorie")));
    totals->addWidget(totPlata1_);
    totals->addSpacing(30);
    totals->addWidget(new QLabel(QStringLiteral("Valoarea incasata")));
    totals->addWidget(totalAchitatL_);
    layout->addLayout(totals);
    return area;
}

QWidget* CollectionWorkspace::BuildButtons() {
    auto* row = new QWidget;
    auto* layout = new QGridLayout(row);
    opereaza_ = new QPushButton(QStringLiteral("&OPEREAZA"));
    SetTextRole(opereaza_, TextRole::Emphasis);
    history_ = new QPushButton(QStringLiteral("&Istoric chitante"));
    noDebitHistory_ = new QPushButton(QStringLiteral("Istoric chitante fara debit"));
    close_ = new QPushButton(QStringLiteral("Inchide"));
    auto* addFee = new QPushButton(QStringLiteral("Adauga ta&xa"));
    auto* noDebit = new QPushButton(QStringLiteral("FARA DEBIT"));
    auto* debitDetails = new QPushButton(QStringLiteral("&Detalii debite"));
    auto* autoDetails = new QPushButton(QStringLiteral("Detalii auto"));
    auto* rolPage = new QPushButton(QStringLiteral("Pagina de &ROL"));
    later_ = {addFee, noDebit, debitDetails, autoDetails, rolPage};
    // Their screens come with a later version.
    for (QPushButton* b : later_) {
        b->setEnabled(false);
        b->setToolTip(QString::fromLatin1(kFutureHint));
    }
    // The nine buttons are placed left to right in row 0, in this order.
    const std::array<QPushButton*, 9> order = {opereaza_,   addFee,          noDebit,
                                               history_,    noDebitHistory_, debitDetails,
                                               autoDetails, rolPage,         close_};
    for (std::size_t i = 0; i < order.size(); ++i) {
        // With auto-default off, Enter in a grid cell never presses a button.
        order[i]->setAutoDefault(false);
        layout->addWidget(order[i], 0, static_cast<int>(i));
    }
    connect(opereaza_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { ConvexBtn2Click(); }); });
    connect(history_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { HistoryClick(); }); });
    connect(noDebitHistory_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { NoDebitHistoryClick(); }); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

// --- opening and closing ----------------------------------------------------------

bool CollectionWorkspace::Prepare() {
    // Without a store nothing is prepared, and Open does not show the dialog.
    if (!state_.store) return false;
    // While the counter is above zero, Changed only records the sender. The selection changes
    // below are therefore handled once, by the Changed call at the end.
    ++changeCounter_;
    try {
        // The workspace is created once and kept until done resets it.
        if (!workspace_) workspace_ = std::make_unique<Workspace>(*state_.store);
        const bool noIncreasesShown = state_.options.noIncreasesShown();
        notax_->setVisible(noIncreasesShown);
        notaxCaption_->setVisible(noIncreasesShown);
        // Today's date, unless today is before the minimum date, in which case the minimum is
        // used.
        laData_->setDate(std::max(QDate::currentDate(), laData_->minimumDate()));
        const QSignalBlocker blocker(locCombo_);
        locCombo_->clear();
        for (const std::string& village : WorkspaceVillages(*state_.store))
            locCombo_->addItem(Q(village));
        // The first village is chosen, or nothing when the list is empty.
        locCombo_->setCurrentIndex(locCombo_->count() > 0 ? 0 : -1);
    } catch (const std::exception& error) {
        // The counter goes back to zero so that later changes are not swallowed.
        changeCounter_ = 0;
        ShowError(messages_, error);
        return false;
    }
    changeCounter_ = 0;
    // Any sender recorded during the steps above is dropped; the village change is handled afresh.
    Changed(Sender::Village);
    locCombo_->setFocus();
    return true;
}

void CollectionWorkspace::Open() {
    if (!Prepare()) return;
    exec();
}

void CollectionWorkspace::done(int result) {
    // Amounts typed and not posted are dropped with the working tables.
    for (QueryGrid* grid : grids_) {
        if (grid->IsEditing()) grid->closePersistentEditor(grid->currentIndex());
        grid->Clear();
    }
    // The working tables go only after every grid has been cleared; from then on the grid sources
    // return empty results.
    workspace_.reset();
    taxpayers_.clear();
    current_.reset();
    QDialog::done(result);
}

// --- the choosers --------------------------------------------------------------------

void CollectionWorkspace::Changed(Sender sender) {
    // A change that arrives while another is being handled only counts up and keeps its sender,
    // overwriting any earlier one. For example, if Handle(Village) makes the name combo signal
    // Changed(Name), the counter goes from 1 to 2 and pendingSender_ becomes Name, so the loop
    // then runs Handle(Name).
    if (changeCounter_ > 0) {
        ++changeCounter_;
        pendingSender_ = sender;
        return;
    }
    Sender next = sender;
    for (;;) {
        // A counter of 1 marks that a change is in progress.
        changeCounter_ = 1;
        try {
            Handle(next);
        } catch (const std::exception& error) {
            // A failure ends the loop, and any pending sender is dropped.
            changeCounter_ = 0;
            ShowError(messages_, error);
            return;
        }
        // A count above 1 means a nested change arrived during Handle and still needs handling.
        const bool again = changeCounter_ > 1;
        changeCounter_ = 0;
        if (!again) break;
        next = pendingSender_;
    }
}

void CollectionWorkspace::Handle(Sender sender) {
    if (!state_.store) return;
    switch (sender) {
        case Sender::Village:
            taxpayers_ = TaxpayersOfVillage(*state_.store, locCombo_->currentText().toStdString());
            FillTaxpayerLists();
            // The first entry of taxpayers_ is taken, which need not be the first name in the
            // sorted combo.
            SelectTaxpayer(taxpayers_.empty() ? std::nullopt : std::optional<std::size_t>(0));
            break;
        case Sender::Name: {
            const std::string numel = numeComboD_->currentText().toStdString();
            const auto it =
                std::find_if(taxpayers_.begin(), taxpayers_.end(),
                             [&](const Household& t) { return NameListText(t) == numel; });
            // An unknown name leaves the selection unchanged and skips CalcOm.
            if (it == taxpayers_.end()) return;
            SelectTaxpayer(static_cast<std::size_t>(it - taxpayers_.begin()));
            break;
        }
        case Sender::Rol: {
            const std::string rol = rolBox_->currentText().toStdString();
            const auto it = std::find_if(taxpayers_.begin(), taxpayers_.end(),
                                         [&](const Household& t) { return t.rol == rol; });
            if (it == taxpayers_.end()) return;
            SelectTaxpayer(static_cast<std::size_t>(it - taxpayers_.begin()));
            break;
        }
    }
    CalcOm();
}

void CollectionWorkspace::FillTaxpayerLists() {
    std::vector<QString> names;
    std::vector<QString> rolls;
    names.reserve(taxpayers_.size());
    rolls.reserve(taxpayers_.size());
    for (const Household& t : taxpayers_) {
        names.push_back(Q(NameListText(t)));
        rolls.push_back(Q(t.rol));
    }
    // Both lists are kept sorted.
    const auto byText = [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a, b) < 0;
    };
    std::sort(names.begin(), names.end(), byText);
    std::sort(rolls.begin(), rolls.end(), byText);
    // The signals are blocked so that refilling the combos does not call Changed.
    const QSignalBlocker blockNames(numeComboD_);
    const QSignalBlocker blockRolls(rolBox_);
    numeComboD_->clear();
    rolBox_->clear();
    for (const QString& name : names) numeComboD_->addItem(name);
    for (const QString& rol : rolls) rolBox_->addItem(rol);
}

void CollectionWorkspace::SelectTaxpayer(std::optional<std::size_t> index) {
    current_ = index;
    const QSignalBlocker blockNames(numeComboD_);
    const QSignalBlocker blockRolls(rolBox_);
    if (const Household* t = currentTaxpayer()) {
        // findText returns the first match, or -1, which leaves the combo blank.
        numeComboD_->setCurrentIndex(numeComboD_->findText(Q(NameListText(*t))));
        rolBox_->setCurrentIndex(rolBox_->findText(Q(t->rol)));
    } else {
        numeComboD_->setCurrentIndex(-1);
        rolBox_->setCurrentIndex(-1);
    }
    ShowTaxpayer();
}

const Household* CollectionWorkspace::currentTaxpayer() const {
    // An index past the end of taxpayers_ counts as no taxpayer.
    if (!current_ || *current_ >= taxpayers_.size()) return nullptr;
    return &taxpayers_[*current_];
}

void CollectionWorkspace::ShowTaxpayer() {
    // With no taxpayer, a default Household fills the text fields, while notax, the exemptions and
    // scte are blanked instead of showing default values.
    const Household empty;
    const Household* shown = currentTaxpayer();
    const Household& t = shown != nullptr ? *shown : empty;
    numep_->setText(Q(t.numep));
    cnp_->setText(Q(t.cnp));
    adresa_->setText(Q(t.adresa));
    obs_->setText(Q(t.obs));
    notax_->setText(shown != nullptr ? Q(t.notax) : QString());
    const std::array<bool, 4> flags = {t.scclad, t.sccc, t.scauto, t.scti};
    for (std::size_t i = 0; i < flags.size(); ++i)
        exemptions_[i]->setText(shown != nullptr ? QString::fromLatin1(FlagText(flags[i]))
                                                 : QString());
    scte_->setText(shown != nullptr ? FormatLei(t.scte) : QString());
}

bool CollectionWorkspace::ChooseVillage(const std::string& village) {
    int index = locCombo_->findText(Q(village));
    if (index < 0) {
        // A village of the households that Sate.lst does not list yet.
        if (Trim(village).empty()) return false;
        locCombo_->addItem(Q(village));
        index = locCombo_->count() - 1;
    }
    // Setting the same index again emits no currentIndexChanged, so Changed is called directly.
    if (locCombo_->currentIndex() == index)
        Changed(Sender::Village);
    else
        locCombo_->setCurrentIndex(index);
    return true;
}

bool CollectionWorkspace::ChooseRol(const std::string& rol) {
    const int index = rolBox_->findText(Q(rol));
    if (index < 0) return false;
    // As in ChooseVillage, an unchanged index still triggers handling.
    if (rolBox_->currentIndex() == index)
        Changed(Sender::Rol);
    else
        rolBox_->setCurrentIndex(index);
    return true;
}

void CollectionWorkspace::AdvancedSearch() {
    if (!state_.store) return;
    // The search dialog is created on first use and reused afterwards.
    if (searchDialog_ == nullptr)
        searchDialog_ = new AdvancedSearchDialog(*state_.store, messages_, this);
    const std::optional<ChosenTaxpayer> chosen = searchDialog_->Run();
    if (!chosen) return;
    // Choosing the village refills rolBox_ through Changed before ChooseRol runs, so the roll can
    // be found; an unknown roll leaves the village's first taxpayer selected.
    if (ChooseVillage(chosen->satul)) ChooseRol(chosen->rol);
}

// --- the computation -----------------------------------------------------------------

std::optional<CalendarDate> CollectionWorkspace::LaData() const {
    return FromQDate(laData_->date());
}

void CollectionWorkspace::CalcOm() {
    if (!workspace_) return;
    // Reset first; ShowGrids sets the total again on both the success and the failure path.
    totPlata1_->setText(QStringLiteral("0"));
    try {
        if (const Household* t = currentTaxpayer()) {
            workspace_->Compute(t->idgos, *LaData(), t->exemptFromIncreases(), t->naturalPerson(),
                                state_.options);
            // computed is emitted only after a successful computation for a taxpayer.
            emit computed();
        } else {
            // With no taxpayer, the working tables are emptied so the grids show nothing.
            workspace_->Clear();
        }
    } catch (const std::exception& error) {
        // The grids are refreshed before the error is shown, so they show whatever the tables
        // hold.
        ShowGrids();
        ShowError(messages_, error);
        return;
    }
    ShowGrids();
}

void CollectionWorkspace::ShowGrids() {
    for (WorkTable table : kTables) {
        QueryGrid* grid = grids_[static_cast<std::size_t>(table)];
        // Read before Refresh, so only a grid that gained a current row now is moved to ACHITAT.
        const bool hadCurrent = grid->currentIndex().isValid();
        grid->Refresh();
        // A grid whose table is empty, or that has no workspace, is disabled.
        grid->setEnabled(workspace_ && !workspace_->IsEmpty(table));
        // A grid that shows rows anew puts the cursor in ACHITAT, ready for
        // the amount.
        QueryGridModel* model = grid->gridModel();
        const QModelIndex current = grid->currentIndex();
        if (!hadCurrent && current.isValid()) {
            for (int c = 0; c < model->columnCount(); ++c)
                if (EqualsNoCase(model->FieldOfColumn(c), "ACHITAT"))
                    grid->setCurrentIndex(model->index(current.row(), c));
        }
    }
    // The total is 0 when there is no workspace.
    totPlata1_->setText(FormatLei(workspace_ ? workspace_->TotalDue() : 0));
    UpdatePaid();
}

void CollectionWorkspace::UpdatePaid() {
    totalAchitatL_->setText(FormatLei(workspace_ ? workspace_->TotalPaid() : 0));
}

void CollectionWorkspace::TogglePaid(WorkTable table, int row) {
    if (!workspace_) return;
    QueryGrid* grid = grids_[static_cast<std::size_t>(table)];
    const store::Value id = grid->gridModel()->Id(row);
    // A row without an id is ignored.
    if (store::IsNull(id)) return;
    try {
        workspace_->TogglePaid(table, store::ToInt(id));
        grid->Refresh();
        // The toggled row is reselected by id after the refresh.
        grid->SelectId(id);
    } catch (const std::exception& error) {
        ShowError(messages_, error);
    }
    // The paid total is updated even when toggling failed.
    UpdatePaid();
}

bool CollectionWorkspace::PostPendingEdits() {
    bool posted = true;
    // PostPendingEdit is called first, so every grid's pending edit is tried even after one fails;
    // the result is true only if all of them were posted.
    for (QueryGrid* grid : grids_) posted = grid->PostPendingEdit() && posted;
    return posted;
}

// --- posting ---------------------------------------------------------------------------

void CollectionWorkspace::ConvexBtn2Click() {
    if (!workspace_ || !state_.store) return;
    // A refused pending edit stops the posting before anything is prepared.
    if (!PostPendingEdits()) return;
    const Household* t = currentTaxpayer();
    // A computation that is missing, or that belongs to another household, counts as nothing
    // typed.
    if (t == nullptr || !workspace_->computed() || workspace_->idgos() != t->idgos) {
        // Nothing shown, so nothing typed.
        if (const std::optional<Notice> refusal = ClassifyAmounts({}, {}, {}).refusal)
            ShowNotice(messages_, *refusal);
        return;
    }
    DraftOutcome outcome;
    try {
        outcome = PreparePosting(*workspace_, *t, user_, state_.options);
    } catch (const std::exception& error) {
        ShowError(messages_, error);
        return;
    }
    if (outcome.refusal) {
        ShowNotice(messages_, *outcome.refusal);
        return;
    }
    // With neither a refusal nor a draft, nothing is shown.
    if (!outcome.draft) return;
    PostingDraft& draft = *outcome.draft;
    const std::optional<PostingConfirmation> confirmation = receiptDialog_->Run(draft);
    // Cancelling the receipt dialog posts nothing.
    if (!confirmation) return;
    std::int64_t idchit = 0;
    try {
        idchit = WritePosting(*state_.store, draft, *confirmation, user_);
    } catch (const PostingRefused& refused) {
        messages_.Show(refused.refusal().title, refused.refusal().text, kButtonsOk,
                       MessageKind::Atentie);
        // Another workstation posted meanwhile: show what the taxpayer owes now.
        if (refused.refusal().reason == PostingReason::ChangedMeanwhile) CalcOm();
        return;
    } catch (const std::exception& error) {
        ShowError(messages_, error);
        // Other failures also recompute, so the grids match the store again.
        CalcOm();
        return;
    }
    CalcOm();
    // Only a receipt is printed, using the id WritePosting returned.
    if (confirmation->kind == DocumentKind::Receipt && printer_) printer_(idchit);
    // Focus returns to the village chooser, ready for the next taxpayer.
    locCombo_->setFocus();
}

// --- the histories ---------------------------------------------------------------------

void CollectionWorkspace::HistoryClick() {
    const Household* t = currentTaxpayer();
    if (t == nullptr) {
        // The complaint is shown at the name combo mapped in the constructor.
        complaint_.Complain(kNameListField, kNoTaxpayerForHistory);
        return;
    }
    if (historyDialog_ == nullptr)
        historyDialog_ = new ReceiptHistoryDialog(state_, user_, messages_, this);
    // The title is the name as shown in the combo, plus the suffix.
    const std::string title = numeComboD_->currentText().toStdString() + kHistoryTitleSuffix;
    // Debts are recomputed only when Run returns true; the correction right is checked for the
    // current user.
    if (historyDialog_->Run(title, t->idgos, May(user_, Action::CorrectDocument))) CalcOm();
}

void CollectionWorkspace::NoDebitHistoryClick() {
    if (historyDialog_ == nullptr)
        historyDialog_ = new ReceiptHistoryDialog(state_, user_, messages_, this);
    // With no household id, the dialog lists the documents posted without debit.
    if (historyDialog_->Run(kNoDebitHistoryTitle, std::nullopt,
                            May(user_, Action::CorrectDocument)))
        CalcOm();
}

}  // namespace velmora
