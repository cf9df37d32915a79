/*
 * Shows the taxpayer search dialog. The locality combo and three edits make up a
 * TaxpayerSearchFilter, which the grid passes to SearchTaxpayers on every refresh. Every input
 * change reopens the grid through Reopen, and the rebuilding_ counter merges changes that arrive
 * during a refresh into one more pass. Run resets the inputs through Prepare, runs exec and
 * returns chosen_, which only Choose sets, and only when a row is current. Handler errors are
 * passed to Guarded with messages_, and refresh errors are shown as messages.
 */
#include "ui/register/advanced_search_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <exception>

#include "ui/components/application_look.h"
#include "ui/components/guarded.h"
#include "ui/components/upper_edit.h"

namespace velmora {
namespace {

inline constexpr const char* kSearchCaption = "Cautare Avansata";
inline constexpr const char* kSearchHeading = "Cautare Contribuabil";

}  // namespace

AdvancedSearchDialog::AdvancedSearchDialog(store::Store& store, Messages& messages, QWidget* parent)
    : DialogBase(parent), store_(store), messages_(messages) {
    setObjectName(QStringLiteral("TAvansatSearch"));
    setWindowTitle(QString::fromLatin1(kSearchCaption));
    setModal(true);

    heading_ = new QLabel(QString::fromLatin1(kSearchHeading));
    SetTextRole(heading_, TextRole::Heading);

    locality_ = new QueryCombo;
    locality_->setObjectName(QStringLiteral("LocalitateCombo"));
    locality_->setMinimumWidth(240);
    name_ = new UpperEdit(40);
    name_->setObjectName(QStringLiteral("NumeEdit"));
    cnp_ = new QLineEdit;
    cnp_->setObjectName(QStringLiteral("CNPEdit"));
    // A CNP has 13 characters, so longer input is cut off.
    cnp_->setMaxLength(13);
    rol_ = new UpperEdit(9);
    rol_->setObjectName(QStringLiteral("ROLEdit"));
    auto* inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("Localitatea"), locality_);
    inputs->addRow(QStringLiteral("Nume si prenume"), name_);
    inputs->addRow(QStringLiteral("CNP"), cnp_);
    inputs->addRow(QStringLiteral("ROL"), rol_);

    grid_ = new QueryGrid;
    grid_->setObjectName(QStringLiteral("ListaContribuabili"));
    grid_->SetIdField("IDGOS");
    grid_->SetColumns({{"SATUL", QStringLiteral("Localitatea"), 0},
                       {"ROL", QStringLiteral("ROL"), 0},
                       {"NUMEP", QStringLiteral("Nume si prenume"), 0},
                       {"CNP", QStringLiteral("CNP"), 0},
                       {"ADRESA", QStringLiteral("Adresa"), 0},
                       {"TIP", QStringLiteral("Tip"), 0}});
    // The source reads Filter at each refresh, so the grid always reflects the current inputs.
    grid_->SetSource([this] { return SearchTaxpayers(store_, Filter()); });

    choose_ = new QPushButton(QStringLiteral("&Am ales"));
    cancel_ = new QPushButton(QStringLiteral("&Renunt"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {choose_, cancel_}) {
        // Turned off so a button that takes focus does not become the dialog's default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(inputs);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(760, 480);

    SetInputs({locality_, name_, cnp_, rol_}, choose_);
    // Every input change goes through InputChanged, wrapped in Guarded with messages_.
    connect(locality_, &QComboBox::currentIndexChanged, this,
            [this] { Guarded(messages_, [&] { InputChanged(); }); });
    for (QLineEdit* edit : {name_, cnp_, rol_})
        connect(edit, &QLineEdit::textChanged, this,
                [this] { Guarded(messages_, [&] { InputChanged(); }); });
    // Activating a grid row does the same as "&Am ales".
    connect(grid_, &QueryGrid::rowActivated, this,
            [this] { Guarded(messages_, [this] { Choose(); }); });
    connect(choose_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { Choose(); }); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

TaxpayerSearchFilter AdvancedSearchDialog::Filter() const {
    return {locality_->Entry(), name_->text().toStdString(), cnp_->text().toStdString(),
            rol_->text().toStdString()};
}

void AdvancedSearchDialog::Prepare() {
    // Cleared so a choice from an earlier run cannot be returned again.
    chosen_.reset();
    // Signals are blocked and the counter is raised, so clearing and refilling the inputs does not
    // start a refresh per field; Reopen runs once afterwards.
    ++rebuilding_;
    {
        const QSignalBlocker blockLocality(locality_);
        const QSignalBlocker blockName(name_);
        const QSignalBlocker blockCnp(cnp_);
        const QSignalBlocker blockRol(rol_);
        locality_->clear();
        name_->clear();
        cnp_->clear();
        rol_->clear();
        try {
            locality_->Fill(SearchLocalities(store_));
        } catch (const std::exception& e) {
            // If the localities cannot be read, the error is shown, the combo stays empty and the
            // dialog still opens.
            messages_.Show("", e.what(), kButtonsOk, MessageKind::Eroare);
        }
    }
    --rebuilding_;
    // Reopen sets rebuilding_ itself, starting from 0 here.
    Reopen();
    locality_->setFocus();
}

std::optional<ChosenTaxpayer> AdvancedSearchDialog::Run() {
    Prepare();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return chosen_;
}

void AdvancedSearchDialog::InputChanged() {
    // A change that arrives while the list reopens asks for one more rebuild.
    if (rebuilding_ > 0) {
        ++rebuilding_;
        return;
    }
    Reopen();
}

void AdvancedSearchDialog::Reopen() {
    bool again = true;
    while (again) {
        rebuilding_ = 1;
        try {
            grid_->Refresh();
            // The selection moves to the last row, at RowCount() - 1.
            grid_->SelectRow(grid_->RowCount() - 1);
        } catch (const std::exception& e) {
            // The counter is reset so later changes are not taken as arriving during a rebuild.
            rebuilding_ = 0;
            messages_.Show("", e.what(), kButtonsOk, MessageKind::Eroare);
            return;
        }
        again = rebuilding_ > 1;
        rebuilding_ = 0;
    }
}

void AdvancedSearchDialog::Choose() {
    // An empty grid and a grid with no current row both give the "nothing chosen" warning, and the
    // dialog stays open.
    if (grid_->RowCount() == 0 || !grid_->currentIndex().isValid()) {
        messages_.Show(kSearchCaption, kNothingChosen, kButtonsOk, MessageKind::Atentie);
        return;
    }
    // The chosen taxpayer is identified by the SATUL and ROL values of the current row, read as
    // text.
    chosen_ = ChosenTaxpayer{store::ToText(grid_->CurrentValue("SATUL")),
                             store::ToText(grid_->CurrentValue("ROL"))};
    accept();
}

}  // namespace velmora
