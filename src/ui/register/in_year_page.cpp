/*
 * Shows the fees and fines and the in-year debits of one household as two lists stacked one above
 * the other. Each list is a QueryGrid fed by a store query keyed on idgos_, with add, modify and
 * delete buttons below it. Load sets idgos_ and refreshes both grids. Every grid source reads
 * idgos_ at the moment it runs, so the lists follow the last Load. Clicks and row activation run
 * the page's add, modify and delete methods inside Guarded with messages_; those methods ask a
 * dialog, write through the register functions, refresh the grid and select the touched row again.
 * Refusals come back as notices or as complaints placed on a list field.
 */
#include "ui/register/in_year_page.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "register/debit_entry.h"
#include "register/households.h"
#include "register/in_year_entries.h"
#include "register/pages.h"
#include "ui/admin/classification_screen.h"
#include "ui/components/application_look.h"
#include "ui/components/date_edit.h"
#include "ui/components/guarded.h"
#include "ui/components/query_grid.h"
#include "ui/register/debit_entry_dialog.h"
#include "ui/register/fee_fine_dialog.h"

namespace velmora {
namespace {

// Auto-default is off for every page button, so none of them becomes a default button that Enter
// presses while it has focus inside a dialog.
QPushButton* Button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

InYearPage::InYearPage(store::Store& store, Messages& messages, QWidget* parent)
    : QWidget(parent), store_(store), messages_(messages) {
    setObjectName(QStringLiteral("Pagina12"));
    // Both dialogs are made once, owned by the page, and reused by every add and modify. The
    // classification screens made later are parented to them.
    feeDialog_ = new FeeFineDialog(messages_, this);
    debitDialog_ = new DebitEntryDialog(this);
    auto* layout = new QVBoxLayout(this);
    // Equal stretch factors make the two lists share the page's height evenly.
    layout->addWidget(BuildFees(), 1);
    layout->addWidget(BuildDebits(), 1);
}

QWidget* InYearPage::BuildFees() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    auto* caption = new QLabel(QStringLiteral(" > Amenzi si taxe"), box);
    SetTextRole(caption, TextRole::Band);
    fees_ = new QueryGrid(box);
    fees_->setObjectName(QString::fromLatin1(kFeeListField));
    // The lambda reads idgos_ on each Refresh, not when the grid is built, so the grid always
    // queries the household set by the last Load.
    fees_->SetSource([this] { return FeeLines(store_, idgos_); });
    // IDDAT is the key column. CurrentId reads it from the selected row, and SelectId finds the
    // row by it after a refresh.
    fees_->SetIdField("IDDAT");
    fees_->SetColumns({{"DENUM", QStringLiteral("Categoria")},
                       {"DINDATA", QStringLiteral("Din data")},
                       {"NR", QStringLiteral("Nr.")},
                       {"DOCJUS", QStringLiteral("Explicatii")},
                       {"SUMA", QStringLiteral("Curent")},
                       {"REST", QStringLiteral("Restant")},
                       {"REDUC", QStringLiteral("Reduc.")}});
    // Only the three money columns are formatted as lei.
    fees_->SetNumberKind({"SUMA", "REST", "REDUC"}, NumberKind::Lei);
    auto* buttons = new QHBoxLayout;
    // The fee buttons use the mnemonics A, M and S, and the debit buttons use g, o and t, so the
    // two button rows on one page never share a shortcut.
    QPushButton* add = Button(QStringLiteral("&Adauga"), box);
    QPushButton* modify = Button(QStringLiteral("&Modifica"), box);
    QPushButton* remove = Button(QStringLiteral("&Sterge"), box);
    add->setObjectName(QStringLiteral("AdaugaTaxa"));
    modify->setObjectName(QStringLiteral("ModificaTaxa"));
    remove->setObjectName(QStringLiteral("StergeTaxa"));
    for (QPushButton* b : {add, modify, remove}) buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addWidget(caption);
    layout->addWidget(fees_, 1);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] { Guarded(messages_, [this] { AddFee(); }); });
    connect(modify, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { ModifyFee(); }); });
    // Activating a row takes the same guarded modify path as the Modifica button.
    connect(fees_, &QueryGrid::rowActivated, this,
            [this] { Guarded(messages_, [this] { ModifyFee(); }); });
    connect(remove, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { DeleteFee(); }); });
    return box;
}

QWidget* InYearPage::BuildDebits() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    auto* caption = new QLabel(QStringLiteral(" > Debite in timpul anului"), box);
    SetTextRole(caption, TextRole::Band);
    debits_ = new QueryGrid(box);
    debits_->setObjectName(QString::fromLatin1(kDebitListField));
    // The debit source also reads idgos_ at refresh time; its rows are keyed by IDDEB.
    debits_->SetSource([this] { return DebitRows(store_, idgos_); });
    debits_->SetIdField("IDDEB");
    debits_->SetColumns({{"NR", QStringLiteral("Nr.")},
                         {"DINDATA", QStringLiteral("Din data")},
                         {"GRUPA", QStringLiteral("Grupa")},
                         {"CATEG", QStringLiteral("Tip")},
                         {"SUMAINI", QStringLiteral("Suma")},
                         {"DOCJUS", QStringLiteral("Explicatii")}});
    debits_->SetNumberKind({"SUMAINI"}, NumberKind::Lei);
    auto* buttons = new QHBoxLayout;
    QPushButton* add = Button(QStringLiteral("Adau&ga"), box);
    QPushButton* modify = Button(QStringLiteral("M&odifica"), box);
    QPushButton* remove = Button(QStringLiteral("S&terge"), box);
    add->setObjectName(QStringLiteral("AdaugaDebit"));
    modify->setObjectName(QStringLiteral("ModificaDebit"));
    remove->setObjectName(QStringLiteral("StergeDebit"));
    for (QPushButton* b : {add, modify, remove}) buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addWidget(caption);
    layout->addWidget(debits_, 1);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { AddDebit(); }); });
    connect(modify, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { ModifyDebit(); }); });
    connect(debits_, &QueryGrid::rowActivated, this,
            [this] { Guarded(messages_, [this] { ModifyDebit(); }); });
    connect(remove, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { DeleteDebit(); }); });
    return box;
}

// Installs a codes action on each dialog. The fee action shows the codes and then returns
// FeeClaims read again from the store, for the fee dialog to use. The debit action returns nothing
// and runs its work inside Guarded. Both lambdas capture user by reference, which is why the user
// must outlive the page.
void InYearPage::OfferClassificationCodes(const CurrentUser& user) {
    feeDialog_->SetCodesAction([this, &user] {
        // The screen is made on first use only; later calls reuse the same screen, parented to the
        // fee dialog.
        if (codesScreen_ == nullptr)
            codesScreen_ = new ClassificationScreen(store_, user, messages_, feeDialog_);
        codesScreen_->ShowClassificationCodes();
        return FeeClaims(store_);
    });
    debitDialog_->SetCodesAction([this, &user] {
        Guarded(messages_, [this, &user] {
            if (debitCodesScreen_ == nullptr)
                debitCodesScreen_ = new ClassificationScreen(store_, user, messages_, debitDialog_);
            debitCodesScreen_->ShowClassificationCodes();
        });
    });
}

// The page is disabled while both grids reload, and both queries then run with the new idgos_.
void InYearPage::Load(std::int64_t idgos) {
    idgos_ = idgos;
    setEnabled(false);
    fees_->Refresh();
    debits_->Refresh();
    setEnabled(true);
}

// When ReadHousehold returns nothing, the answer is true; only a household whose tip equals
// kPersonTypeLegal counts as not natural.
bool InYearPage::NaturalPerson() const {
    const std::optional<Household> h = ReadHousehold(store_, idgos_);
    return !h || h->tip != kPersonTypeLegal;
}

// A null id gives nullopt; any other id is converted to an integer key.
std::optional<std::int64_t> InYearPage::CurrentKey(QueryGrid* grid) const {
    const store::Value id = grid->CurrentId();
    if (store::IsNull(id)) return std::nullopt;
    return store::ToInt(id);
}

// --- fees and fines ------------------------------------------------------------------

void InYearPage::AddFee() {
    // With no household loaded there is nothing to add to, so the call returns without a word.
    if (idgos_ == kNoHousehold) return;
    FeeEntry blank;
    // A new entry starts from a blank FeeEntry dated today.
    blank.date = FromQDate(QDate::currentDate());
    const std::optional<FeeEntry> entry =
        feeDialog_->Ask(QStringLiteral("Adaugare Taxa / Amenda"), FeeClaims(store_), blank);
    if (!entry) return;
    // AddFeeLine returns the new IDDAT, which is used to select the new row once the list has
    // reloaded.
    const std::int64_t iddat = AddFeeLine(store_, idgos_, *entry);
    fees_->Refresh();
    fees_->SelectId(iddat);
}

void InYearPage::ModifyFee() {
    const std::optional<std::int64_t> iddat = CurrentKey(fees_);
    const std::optional<FeeEntry> stored =
        iddat ? FeeEntryOfLine(store_, idgos_, *iddat) : std::nullopt;
    // A missing selection and a key whose entry can no longer be read both end in the same
    // complaint on the fee list.
    if (!stored) {
        complaint_.Complain(kFeeListField, "Nu aveti ce modifica!");
        return;
    }
    const std::optional<FeeEntry> entry =
        feeDialog_->Ask(QStringLiteral("Modifcare Taxa / Amenda"), FeeClaims(store_), *stored);
    if (!entry) return;
    // When ModifyFeeLine refuses, it returns a notice. The notice is shown, and the list is
    // neither refreshed nor reselected.
    if (const std::optional<Notice> refusal = ModifyFeeLine(store_, idgos_, *iddat, *entry)) {
        ShowNotice(messages_, *refusal);
        return;
    }
    fees_->Refresh();
    fees_->SelectId(*iddat);
}

void InYearPage::DeleteFee() {
    // The key may be empty. DeleteFeeLine decides everything; the page only reports a refusal as a
    // complaint and refreshes when a line was deleted. The two outcomes are checked independently.
    const DeleteOutcome outcome = DeleteFeeLine(store_, idgos_, CurrentKey(fees_), messages_);
    if (outcome.refusal) complaint_.Complain(outcome.refusal->field, outcome.refusal->text);
    if (outcome.deleted) fees_->Refresh();
}

// --- debits -------------------------------------------------------------------------------

void InYearPage::AddDebit() {
    if (idgos_ == kNoHousehold) return;
    // Passing nullopt as the stored values opens the dialog for a new debit; the person type and
    // the page defaults shape what it offers.
    const std::optional<DebitValues> values = debitDialog_->Ask(
        QStringLiteral("Adaugare Debit"), NaturalPerson(), std::nullopt, LoadPageDefaults(store_));
    if (!values) return;
    // The velmora:: qualification calls the free register function rather than this member of the
    // same name.
    const std::int64_t iddeb = velmora::AddDebit(store_, idgos_, *values);
    debits_->Refresh();
    debits_->SelectId(iddeb);
}

void InYearPage::ModifyDebit() {
    const std::optional<std::int64_t> iddeb = CurrentKey(debits_);
    // The stored debit is read by IDDEB alone, not by household.
    const std::optional<DebitValues> stored = iddeb ? ReadDebit(store_, *iddeb) : std::nullopt;
    if (!stored) {
        complaint_.Complain(kDebitListField, "Nu aveti ce modifica!");
        return;
    }
    const std::optional<DebitValues> values = debitDialog_->Ask(
        QStringLiteral("Modifica debit"), NaturalPerson(), stored, LoadPageDefaults(store_));
    if (!values) return;
    // Unlike a fee change, a debit change has no refusal path here; the list is always refreshed
    // and the row reselected.
    velmora::ModifyDebit(store_, *iddeb, *values);
    debits_->Refresh();
    debits_->SelectId(*iddeb);
}

void InYearPage::DeleteDebit() {
    // The debit key may be empty. A refusal becomes a complaint, and only an actual deletion
    // refreshes the list.
    const DeleteOutcome outcome = velmora::DeleteDebit(store_, CurrentKey(debits_), messages_);
    if (outcome.refusal) complaint_.Complain(outcome.refusal->field, outcome.refusal->text);
    if (outcome.deleted) debits_->Refresh();
}

}  // namespace velmora
