/*
 * Shows one day of the cash register for a chosen cashier and date, with the day's totals. The
 * user can add, change and delete operations, export the register or a payments list, and run
 * period summaries. OpenRegister fills the cashier list and builds a CashRegister from the store;
 * the grid source and the register actions read that object and do nothing while it is absent.
 * Changing the cashier or the date calls RefreshDay, which turns requests made during a refresh
 * into reruns of DoRefresh. done drops the register when the dialog closes.
 */
#include "ui/cash_register/cash_register_screen.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <exception>

#include "cash_register/cash_register_export.h"
#include "ui/cash_register/operation_dialog.h"
#include "ui/components/application_look.h"
#include "ui/components/date_edit.h"
#include "ui/components/guarded.h"
#include "ui/documents/period_dialog.h"

namespace velmora {

namespace {

// Enter in the grid adds an operation (a double click changes one).
class EnterFilter final : public QObject {
  public:
    EnterFilter(QObject* parent, std::function<void()> onEnter)
        : QObject(parent), onEnter_(std::move(onEnter)) {}
    // Return and keypad Enter both run the callback and are consumed, so the grid and the dialog
    // never receive them; every other event passes through unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onEnter_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> onEnter_;
};

QPushButton* Button(const char* text, QWidget* parent) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    // Auto-default is off, so a focused button does not become the dialog's default and take
    // Enter; Enter reaches the grid's filter instead.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

CashRegisterScreen::CashRegisterScreen(AppState& state, const CurrentUser& user, Messages& messages,
                                       Progress& progress, FileOpener& opener, QWidget* parent)
    : QDialog(parent),
      state_(state),
      user_(user),
      messages_(messages),
      progress_(progress),
      opener_(opener) {
    setObjectName(QStringLiteral("TFRegCasa"));
    setWindowTitle(QStringLiteral("Registrul de casa"));
    setModal(true);

    auto* title = new QLabel(QStringLiteral("Registrul de casa"), this);
    SetTextRole(title, TextRole::Heading);
    title->setAlignment(Qt::AlignCenter);

    casier_ = new QComboBox(this);
    casier_->setObjectName(QStringLiteral("Casier"));
    casier_->setMinimumWidth(220);
    data0_ = new DateEdit(QDate::currentDate(), this);
    data0_->setObjectName(QStringLiteral("Data0"));
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Casier"), this));
    choice->addWidget(casier_);
    choice->addSpacing(20);
    choice->addWidget(new QLabel(QStringLiteral("Data"), this));
    choice->addWidget(data0_);
    choice->addStretch(1);

    soldPrecedent_ = new QLabel(this);
    soldPrecedent_->setObjectName(QStringLiteral("SoldPrecedent"));
    SetTextRole(soldPrecedent_, TextRole::Emphasis);

    grid_ = new QueryGrid(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    // The closure reads the date and cashier at each grid refresh; with no register it yields an
    // empty result set, so the grid can refresh before OpenRegister and after done.
    grid_->SetSource([this] {
        return register_
                   ? register_->DayRows(FromQDate(data0_->date()), ChosenCashier(CashierChoice()))
                   : store::ResultSet{};
    });
    grid_->SetColumns({{"DOCJUS", QStringLiteral("Document justificativ"), 320},
                       {"PLATIT", QStringLiteral("Platit"), 90},
                       {"INCASAT", QStringLiteral("Incasat"), 90},
                       {"INCANUME", QStringLiteral("Operator"), 180}});
    // Only the paid and received columns are formatted as lei amounts.
    grid_->SetNumberKind({"PLATIT", "INCASAT"}, NumberKind::Lei);
    // The filter is parented to the screen, which therefore owns it.
    grid_->installEventFilter(
        new EnterFilter(this, [this] { Guarded(messages_, [this] { AddClick(); }); }));

    totalIncasat_ = new QLabel(this);
    totalIncasat_->setObjectName(QStringLiteral("TotalIncasat"));
    totalPlatit_ = new QLabel(this);
    totalPlatit_->setObjectName(QStringLiteral("TotalPlatit"));
    deReportat_ = new QLabel(this);
    deReportat_->setObjectName(QStringLiteral("DeReportat"));
    SetTextRole(deReportat_, TextRole::Total);
    auto* totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addWidget(totalIncasat_);
    totals->addSpacing(20);
    totals->addWidget(totalPlatit_);
    totals->addSpacing(20);
    totals->addWidget(deReportat_);

    QPushButton* add = Button("Adauga incasare/plata", this);
    QPushButton* change = Button("Modifica incasare/plata", this);
    QPushButton* remove = Button("Sterge incasare/plata", this);
    QPushButton* listRegister = Button("Listeaza Registru de casa", this);
    QPushButton* payments = Button("Lista plati", this);
    auto* actions = new QVBoxLayout;
    for (QPushButton* b : {add, change, remove, listRegister, payments}) actions->addWidget(b);
    auto* summaries = new QGroupBox(QStringLiteral("  Centralizatoare  "), this);
    auto* summaryButtons = new QVBoxLayout(summaries);
    // Each pair ties a button text to the summary kind its click passes to SummaryClick.
    const std::pair<const char*, SummaryKind> kinds[] = {
        {"Chitante - Denumire Cont", SummaryKind::ByAccountName},
        {"Chitante - Numar Cont", SummaryKind::ByAccountCode},
        {"Chitante - Incasator", SummaryKind::ByCashier},
        {"Conturi - Incasatori total", SummaryKind::AccountsByCashier},
        {"Conturi - Totaluri", SummaryKind::AccountTotals}};
    for (const auto& [text, kind] : kinds) {
        QPushButton* b = Button(text, summaries);
        summaryButtons->addWidget(b);
        // kind is copied into the outer lambda, because the structured binding is gone once the
        // loop ends; the inner lambda's reference capture is used only while the outer call runs.
        connect(b, &QPushButton::clicked, this,
                [this, kind = kind] { Guarded(messages_, [&] { SummaryClick(kind); }); });
    }
    actions->addWidget(summaries);
    actions->addStretch(1);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(choice);
    left->addWidget(soldPrecedent_);
    left->addWidget(grid_, 1);
    left->addLayout(totals);
    body->addLayout(left, 1);
    body->addLayout(actions);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(body, 1);
    resize(1000, 600);

    // Both dialogs are created once and reused for every operation and period choice.
    operation_ = new OperationDialog(this);
    period_ = new PeriodDialog(this);
    // The period dialog gets CheckPeriod over the chosen from and to dates as its check.
    period_->SetCheck([](const PeriodDialog::Period& p) { return CheckPeriod(p.from, p.to); });

    connect(add, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { AddClick(); }); });
    connect(change, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { ChangeClick(); }); });
    connect(grid_, &QAbstractItemView::doubleClicked, this,
            [this] { Guarded(messages_, [this] { ChangeClick(); }); });
    connect(remove, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { DeleteClick(); }); });
    connect(listRegister, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { ListRegisterClick(); }); });
    connect(payments, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { PaymentsListClick(); }); });
    // These go straight to RefreshDay, which runs its work inside Guarded itself.
    connect(casier_, &QComboBox::currentIndexChanged, this, [this] { RefreshDay(); });
    connect(data0_, &QDateTimeEdit::dateChanged, this, [this] { RefreshDay(); });
}

CashRegisterScreen::~CashRegisterScreen() = default;

std::string CashRegisterScreen::CashierChoice() const {
    const std::string text = casier_->currentText().toStdString();
    // An empty combo text, as before the list is filled, stands for all cashiers.
    return text.empty() ? std::string(kAllCashiers) : text;
}

bool CashRegisterScreen::OpenRegister() {
    return Guarded(messages_, [this] {
        store::Store& store = *state_.store;
        {
            // Signals are blocked while the combo is cleared and refilled, so each index change
            // does not refresh against the old register; one explicit refresh follows below.
            const QSignalBlocker block(casier_);
            casier_->clear();
            for (const std::string& c : CashierChoices(store))
                casier_->addItem(QString::fromStdString(c));
            casier_->setCurrentIndex(0);
        }
        // The old register is dropped before the new one is built. If construction throws,
        // register_ stays empty rather than holding the previous register.
        register_.reset();
        {
            // The progress display lasts only for the construction scope.
            ProgressShown shown(progress_, "Centralizez chitantele...", 0);
            register_ = std::make_unique<CashRegister>(store);
        }
        RefreshDay();
    });
}

void CashRegisterScreen::ShowRegister() {
    // A failure has already been reported by Guarded, and the screen is then not shown.
    if (!OpenRegister()) return;
    grid_->setFocus();
    exec();
}

void CashRegisterScreen::RefreshDay() {
    // A request made while a refresh runs only sets the flag, and the running loop then calls
    // DoRefresh once more. Two such requests during one pass still give just one extra pass:
    // refreshCount rises by 2 in all.
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    refreshing_ = true;
    Guarded(messages_, [this] {
        do {
            refreshAgain_ = false;
            DoRefresh();
        } while (refreshAgain_);
    });
    // Reached even when DoRefresh threw, since Guarded returns after reporting the failure.
    refreshing_ = false;
}

void CashRegisterScreen::DoRefresh() {
    // Counted before the register check, so refreshes made without a register are counted too.
    ++refreshCount_;
    if (!register_) return;
    day_ = register_->Day(FromQDate(data0_->date()), ChosenCashier(CashierChoice()));
    // The current id is read before Refresh, so the selection follows the same operation rather
    // than the same row position.
    const store::Value current = grid_->CurrentId();
    grid_->Refresh();
    if (!store::IsNull(current)) grid_->SelectId(current);
    // When no row ended up selected, the first row becomes current, so the change and delete
    // actions have a row to act on.
    if (grid_->RowCount() > 0 && grid_->currentIndex().row() < 0) grid_->SelectRow(0);
    soldPrecedent_->setText(QStringLiteral("Sold precedent : %1").arg(day_.broughtForward));
    totalIncasat_->setText(QStringLiteral("Total incasat %1").arg(day_.received));
    totalPlatit_->setText(QStringLiteral("Total platit %1").arg(day_.paid));
    deReportat_->setText(QStringLiteral("De reportat : %1").arg(day_.carried()));
}

std::optional<RegisterRow> CashRegisterScreen::CurrentRow() const {
    const int row = grid_->currentIndex().row();
    if (row < 0) return std::nullopt;
    // The grid's row index maps directly onto the grid's result set.
    return CashRegister::RowAt(grid_->Result(), static_cast<std::size_t>(row));
}

void CashRegisterScreen::AddClick() {
    if (!register_) return;
    CashOperation start;
    // New operations default to today's date, not to the date being viewed.
    start.date = FromQDate(QDate::currentDate());
    const std::optional<CashOperation> op = operation_->Ask(QStringLiteral("Adaugare Operatiune"),
                                                            StoredDocuments(*state_.store), start);
    if (!op) return;
    const std::int64_t idrc = register_->Add(*op, user_);
    RefreshDay();
    // After the refresh, the returned id is selected so the new operation becomes the current row.
    grid_->SelectId(store::Value{idrc});
}

void CashRegisterScreen::ChangeClick() {
    if (!register_) return;
    const std::optional<RegisterRow> row = CurrentRow();
    // CheckChange receives the optional row itself; the row is dereferenced below only after it
    // returns no notice.
    if (auto notice = CashRegister::CheckChange(user_, row)) {
        ShowNotice(messages_, *notice);
        return;
    }
    // The selected row is turned back into an operation, carrying the date being viewed.
    const std::optional<CashOperation> op =
        operation_->Ask(QStringLiteral("Modificare Operatiune"), StoredDocuments(*state_.store),
                        CashRegister::OperationOf(*row, FromQDate(data0_->date())));
    if (!op) return;
    register_->Change(row->idrc, *op, user_);
    RefreshDay();
}

void CashRegisterScreen::DeleteClick() {
    if (!register_) return;
    const std::optional<RegisterRow> row = CurrentRow();
    if (auto notice = CashRegister::CheckDelete(user_, row)) {
        ShowNotice(messages_, *notice);
        return;
    }
    // Only an explicit Da answer deletes the operation.
    if (messages_.Show(kDeleteTitle, CashRegister::DeleteQuestion(*row), kButtonsDaNu,
                       MessageKind::Confirmare) != Answer::Da)
        return;
    register_->Delete(row->idrc, user_);
    RefreshDay();
}

void CashRegisterScreen::ListRegisterClick() {
    if (!register_) return;
    ExportTarget target;
    target.paths = &state_.paths;
    target.opener = &opener_;
    const auto file = ExportCashRegister(*register_, state_.constants, FromQDate(data0_->date()),
                                         ChosenCashier(CashierChoice()), target);
    // lastFile_ is updated only when the export produced a file.
    if (file) lastFile_ = *file;
}

void CashRegisterScreen::PaymentsListClick() {
    // The false argument means no transfers option is offered for the payments list.
    const auto period = period_->Choose(QDate::currentDate(), false);
    if (!period) return;
    ExportTarget target;
    target.paths = &state_.paths;
    target.opener = &opener_;
    const auto file = ExportPaymentsList(*state_.store, period->from, period->to, target);
    if (file) lastFile_ = *file;
}

void CashRegisterScreen::SummaryClick(SummaryKind kind) {
    // The date offered first is the viewed date for AccountsByCashier when a register is open, and
    // today otherwise.
    const QDate start =
        kind == SummaryKind::AccountsByCashier && register_ ? data0_->date() : QDate::currentDate();
    const auto period = period_->Choose(start, SummaryOffersTransfers(kind));
    if (!period) return;
    SummaryRequest request;
    request.kind = kind;
    request.from = period->from;
    request.to = period->to;
    request.transfers = period->transfers;
    // The compensation summary is opened from the main menu: no cashier is
    // chosen there.
    const std::string choice =
        kind == SummaryKind::Compensations ? std::string(kAllCashiers) : CashierChoice();
    // Only summaries that are per cashier get a cashier from ReportCashier; the others get an
    // empty string.
    request.cashier = SummaryPerCashier(kind) ? ReportCashier(user_, choice) : "";
    // Unlike the exports, this always overwrites lastFile_ with whatever RunSummary returns.
    lastFile_ =
        RunSummary(*state_.store, state_.paths, state_.constants, request, progress_, opener_);
}

// The working register goes with the screen.
void CashRegisterScreen::done(int result) {
    // The grid is emptied before the register is dropped, so a later opening does not show the
    // previous rows.
    grid_->Clear();
    register_.reset();
    QDialog::done(result);
}

}  // namespace velmora
