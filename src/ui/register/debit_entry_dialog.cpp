/*
 * Builds the "Impozite" dialog: the debit's own inputs (date, group, document, number, category,
 * amount) above a stack of five panels, one per kind of taxed item. The panel shown follows the
 * group and whether the taxpayer is a natural person. Ask calls Prepare, which builds a
 * DebitEntryInput from the defaults or from a stored debit, and Fill writes it into every input,
 * on every panel. Memoreaza reads all inputs back through Current and hands them to
 * AcceptDebitEntry. A refusal points at the refused input and keeps the dialog open; otherwise the
 * values go to accepted_ and the dialog accepts.
 */
#include "ui/register/debit_entry_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "admin/tax_year.h"
#include "register/assessment.h"
#include "ui/components/application_look.h"
#include "ui/components/date_edit.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/number_edit.h"
#include "ui/components/qt_text.h"

namespace velmora {
namespace {

// Fills a combo from any range whose items convert to std::string and starts it on the first item.
template <class Items>
QComboBox* Choice(const Items& items) {
    auto* box = new QComboBox;
    for (const auto& item : items) box->addItem(QString::fromStdString(std::string(item)));
    box->setCurrentIndex(0);
    return box;
}

// The object name is the field constant passed in (kDebitAreaField, kDebitYearField and the like),
// the same string RefusedInput compares a refusal's field against.
NumberEdit* Number(const char* name, int decimals, int wholeDigits) {
    auto* edit = new NumberEdit(decimals, false, nullptr, wholeDigits);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// When the text is not among the items, findText gives -1 and the box keeps its current item, so
// an unknown stored value never blanks the choice.
void SelectText(QComboBox* box, const std::string& text) {
    const int at = box->findText(Q(text));
    if (at >= 0) box->setCurrentIndex(at);
}

}  // namespace

DebitEntryDialog::DebitEntryDialog(QWidget* parent) : DialogBase(parent) {
    setObjectName(QStringLiteral("TAddImpozit"));
    setWindowTitle(QStringLiteral("Impozite"));
    setModal(true);
    heading_ = new QLabel;
    SetTextRole(heading_, TextRole::Heading);

    date_ = new DateEdit;
    date_->setObjectName(QStringLiteral("DINDATA"));
    group_ = Choice(kDebitGroups);
    group_->setObjectName(QStringLiteral("Grupa"));
    docjus_ = new QLineEdit;
    docjus_->setObjectName(QStringLiteral("DOCJUS"));
    docjus_->setMaxLength(50);
    number_ = Number("Nr", NumberEdit::kLeiDecimals, 10);
    number_->LimitToCatalogueField("Debit", "NR");
    category_ = Choice(kDebitCategories);
    category_->setObjectName(QStringLiteral("CATEG"));
    amount_ = Number(kDebitAmountField, NumberEdit::kLeiDecimals, 6);
    amount_->LimitToCatalogueField("Debit", "SUMAINI");
    bdbs_ = new QLabel;
    bdbs_->setObjectName(QStringLiteral("BDBS"));
    SetTextRole(bdbs_, TextRole::Emphasis);

    // The order the panels are added is their stack index, and ShowPanel selects by casting
    // DebitPanel to int. This order must therefore follow DebitPanel's values.
    panels_ = new QStackedWidget;
    panels_->addWidget(BuildNaturalBuildings());
    panels_->addWidget(BuildLegalBuildings());
    panels_->addWidget(BuildLand(DebitPanel::Intravilan));
    panels_->addWidget(BuildLand(DebitPanel::Extravilan));
    panels_->addWidget(BuildTransport());

    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(amount_);
    amountRow->addWidget(new QLabel(QStringLiteral("lei")));
    amountRow->addWidget(bdbs_);
    amountRow->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Din data de"), date_);
    form->addRow(QStringLiteral("Denumire impozit"), group_);
    form->addRow(QStringLiteral("Doc. justificativ"), docjus_);
    form->addRow(QStringLiteral("Numarul"), number_);
    form->addRow(QStringLiteral("Categoria"), category_);
    const SaveCancelButtons buttons = MakeSaveCancelButtons();
    save_ = buttons.save;
    cancel_ = buttons.cancel;
    // The button stays hidden until SetCodesAction gives it an action. It goes first in the button
    // row, and autoDefault is off so that Enter in the dialog does not press it.
    codes_ = new QPushButton(QStringLiteral("Coduri clasificare"));
    codes_->setAutoDefault(false);
    codes_->hide();
    buttons.row->insertWidget(0, codes_);
    auto* amountForm = new QFormLayout;
    amountForm->addRow(QStringLiteral("Valoare impozit"), amountRow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(form);
    layout->addWidget(panels_);
    layout->addLayout(amountForm);
    layout->addLayout(buttons.row);

    // These connects use vehicleKind_ and intraCategory_. The panel builders above create them, so
    // the connects must come after the panels are built.
    connect(group_, &QComboBox::currentIndexChanged, this, [this] { ShowPanel(); });
    connect(category_, &QComboBox::currentIndexChanged, this, [this] { ShowCategory(); });
    connect(vehicleKind_, &QComboBox::currentIndexChanged, this, [this] { ShowVehicleKind(); });
    connect(intraCategory_, &QComboBox::currentIndexChanged, this, [this] { ShowLandUnit(); });
    connect(codes_, &QPushButton::clicked, this, [this] {
        if (openCodes_) openCodes_();
    });
    connect(save_, &QPushButton::clicked, this, [this] { Memoreaza(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The inputs in entry order, from the date through every panel's inputs to the amount, with
    // save_ after them.
    SetInputs({date_,          group_,       docjus_,    number_,        category_,
               buildingKind_,  area_,        year_,      class_,         zone_,
               rank_,          legalKind_,   value_,     depreciated_,   notReevaluated_,
               intraCategory_, intraArea_,   intraZone_, extraCategory_, extraArea_,
               extraZone_,     vehicleKind_, capacity_,  count_,         amount_},
              save_);
    // Brings the panel, the amount label and the transport rows in line with the combos' starting
    // items, because no index change has fired yet.
    ShowPanel();
    ShowCategory();
    ShowVehicleKind();
}

QWidget* DebitEntryDialog::BuildNaturalBuildings() {
    auto* panel = new QWidget;
    auto* form = new QFormLayout(panel);
    buildingKind_ = Choice(kBuildingKinds);
    // Two decimals and seven whole digits make at most 7 + 1 separator + 2 = 10 characters, which
    // is the length cap set below.
    area_ = Number(kDebitAreaField, 2, 7);
    area_->setMaxLength(10);
    year_ = Number(kDebitYearField, NumberEdit::kLeiDecimals, 4);
    class_ = Choice(kConstructionClasses);
    zone_ = Choice(kBuildingZones);
    rank_ = Choice(kRanks);
    form->addRow(QStringLiteral("Tipul"), buildingKind_);
    form->addRow(QStringLiteral("Suprafata construita (mp)"), area_);
    form->addRow(QStringLiteral("Anul darii in folosinta"), year_);
    form->addRow(QStringLiteral("Cod material contructie"), class_);
    form->addRow(QStringLiteral("Zona"), zone_);
    form->addRow(QStringLiteral("Rangul"), rank_);
    return panel;
}

QWidget* DebitEntryDialog::BuildLegalBuildings() {
    auto* panel = new QWidget;
    auto* form = new QFormLayout(panel);
    legalKind_ = Choice(kBuildingKinds);
    value_ = Number(kDebitValueField, NumberEdit::kLeiDecimals, 8);
    depreciated_ = new QCheckBox(QStringLiteral("Amortizata"));
    notReevaluated_ = new QCheckBox(QStringLiteral("Neevaluata"));
    form->addRow(QStringLiteral("Tipul"), legalKind_);
    form->addRow(QStringLiteral("Valoare inventar"), value_);
    form->addRow(QString(), depreciated_);
    form->addRow(QString(), notReevaluated_);
    return panel;
}

// Called once per land panel. Each call stores the panel's inputs in the intra or the extra
// members. The two area inputs share kDebitLandAreaField as object name, but each is limited by
// its own catalogue field: Pag4/CCA inside, Pag1/L1A outside. Only the intravilan unit label is
// kept, because ShowLandUnit switches it between mp and ha; the extravilan one always reads ha.
QWidget* DebitEntryDialog::BuildLand(DebitPanel which) {
    const bool intravilan = which == DebitPanel::Intravilan;
    auto* panel = new QWidget;
    auto* form = new QFormLayout(panel);
    QComboBox* category = intravilan ? Choice(IntravilanCategories()) : Choice(kPage1Categories);
    NumberEdit* area = Number(kDebitLandAreaField, NumberEdit::kAreaDecimals, 4);
    area->LimitToCatalogueField(intravilan ? "Pag4" : "Pag1", intravilan ? "CCA" : "L1A");
    QComboBox* zone = intravilan ? Choice(kIntravilanZones) : Choice(kBuildingZones);
    auto* unit = new QLabel(intravilan ? QStringLiteral("mp") : QStringLiteral("ha"));
    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(area);
    areaRow->addWidget(unit);
    form->addRow(QStringLiteral("Categoria"), category);
    form->addRow(QStringLiteral("Suprafata -"), areaRow);
    form->addRow(QStringLiteral("Zona"), zone);
    if (intravilan) {
        intraCategory_ = category;
        intraArea_ = area;
        intraUnit_ = unit;
        intraZone_ = zone;
    } else {
        extraCategory_ = category;
        extraArea_ = area;
        extraZone_ = zone;
    }
    return panel;
}

QWidget* DebitEntryDialog::BuildTransport() {
    auto* panel = new QWidget;
    auto* form = new QFormLayout(panel);
    vehicleKind_ = new QComboBox;
    // The combo's indexes line up with VehicleKinds(), which ShowVehicleKind and Current rely on.
    for (const VehicleKind& k : VehicleKinds()) vehicleKind_->addItem(Q(k.text));
    capacity_ = Number(kDebitCapacityField, NumberEdit::kLeiDecimals, 6);
    capacity_->LimitToCatalogueField("Pag5", "ALTE");
    capacityUnit_ = new QLabel;
    count_ = Number(kDebitCountField, NumberEdit::kLeiDecimals, 6);
    count_->LimitToCatalogueField("Pag5", "AUTO1");
    // The captions are members so that ShowVehicleKind can hide each one together with its input.
    capacityCaption_ = new QLabel(QStringLiteral("Capacitatea"));
    countCaption_ = new QLabel(QStringLiteral("Bucati"));
    auto* capacityRow = new QHBoxLayout;
    capacityRow->addWidget(capacity_);
    capacityRow->addWidget(capacityUnit_);
    form->addRow(QStringLiteral("Categoria"), vehicleKind_);
    form->addRow(capacityCaption_, capacityRow);
    form->addRow(countCaption_, count_);
    return panel;
}

void DebitEntryDialog::SetCodesAction(std::function<void()> open) {
    openCodes_ = std::move(open);
    // An empty function hides the button; the click handler checks it again before calling it.
    codes_->setVisible(static_cast<bool>(openCodes_));
}

DebitPanel DebitEntryDialog::panel() const {
    // The same group can map to different panels for a natural and a legal person, so
    // naturalPerson_ must be set before this is used.
    return PanelOfGroup(group_->currentText().toStdString(), naturalPerson_);
}

QComboBox* DebitEntryDialog::landCategoryBox(DebitPanel which) const {
    return which == DebitPanel::Intravilan ? intraCategory_ : extraCategory_;
}

NumberEdit* DebitEntryDialog::landAreaEdit(DebitPanel which) const {
    return which == DebitPanel::Intravilan ? intraArea_ : extraArea_;
}

void DebitEntryDialog::ShowPanel() {
    panels_->setCurrentIndex(static_cast<int>(panel()));
}

void DebitEntryDialog::ShowCategory() {
    bdbs_->setText(Q(AmountLabel(category_->currentText().toStdString())));
}

void DebitEntryDialog::ShowVehicleKind() {
    const int at = vehicleKind_->currentIndex();
    // -1 means the combo has no current item; returning avoids indexing VehicleKinds() with it.
    if (at < 0) return;
    const VehicleKind& kind = VehicleKinds()[static_cast<std::size_t>(at)];
    capacityCaption_->setVisible(kind.showsCapacity());
    capacity_->setVisible(kind.showsCapacity());
    capacityUnit_->setVisible(kind.showsCapacity());
    capacityUnit_->setText(Q(kind.capacityUnit()));
    countCaption_->setVisible(kind.showsCount());
    count_->setVisible(kind.showsCount());
}

void DebitEntryDialog::ShowLandUnit() {
    // The first intravilan category is measured in mp and any other in ha. For example, index 0
    // gives "mp" and index 2 gives "ha".
    intraUnit_->setText(intraCategory_->currentIndex() == 0 ? QStringLiteral("mp")
                                                            : QStringLiteral("ha"));
}

void DebitEntryDialog::Fill(const DebitEntryInput& in) {
    date_->setDate(ToQDate(in.date));
    SelectText(group_, in.group);
    docjus_->setText(Q(in.docjus));
    number_->setValue(in.number);
    SelectText(category_, in.category);
    amount_->setValue(in.amount);
    // Both kind combos get the annex flag, so index 1 means an annex on whichever buildings panel
    // the group shows.
    buildingKind_->setCurrentIndex(in.annex ? 1 : 0);
    legalKind_->setCurrentIndex(in.annex ? 1 : 0);
    area_->setValue(in.area);
    year_->setValue(in.year);
    class_->setCurrentIndex(in.constructionClass);
    SelectText(zone_, in.zone);
    SelectText(rank_, in.rank);
    value_->setValue(in.value);
    depreciated_->setChecked(in.depreciated);
    notReevaluated_->setChecked(in.notReevaluated);
    const DebitPanel which = PanelOfGroup(in.group, in.naturalPerson);
    // Only the land panel of the group gets the stored category and area; the other is reset to
    // index 0 and area 0. For example, a debit whose group maps to Extravilan with landCategory 3
    // sets extraCategory_ to 3 and intraCategory_ to 0.
    for (DebitPanel land : {DebitPanel::Intravilan, DebitPanel::Extravilan}) {
        const bool shown = land == which;
        landCategoryBox(land)->setCurrentIndex(shown ? in.landCategory : 0);
        landAreaEdit(land)->setValue(shown ? in.landArea : 0);
    }
    // For every panel other than Intravilan, the stored land zone goes to extraZone_.
    SelectText(which == DebitPanel::Intravilan ? intraZone_ : extraZone_, in.landZone);
    vehicleKind_->setCurrentIndex(in.vehicleKind);
    capacity_->setValue(in.capacity);
    count_->setValue(in.count);
    // setCurrentIndex emits no signal when the index does not change, so the labels and panels are
    // refreshed explicitly here.
    ShowPanel();
    ShowCategory();
    ShowVehicleKind();
    ShowLandUnit();
}

void DebitEntryDialog::Prepare(const QString& title, bool naturalPerson,
                               const std::optional<DebitValues>& refill,
                               const PageDefaults& defaults) {
    // Set before Fill, since ShowPanel reads it through panel().
    naturalPerson_ = naturalPerson;
    heading_->setText(title);
    setWindowTitle(title);
    DebitEntryInput in;
    in.naturalPerson = naturalPerson;
    in.date = FromQDate(QDate::currentDate());
    in.year = kFiscalYear;
    in.zone = defaults.zone;
    in.rank = defaults.rank;
    // DebitEntryOf replaces the defaults wholesale. Only an empty zone is taken back from
    // DEFAULTS; the rank and the other fields come from the stored debit.
    if (refill) {
        in = DebitEntryOf(*refill, naturalPerson);
        if (in.zone.empty()) in.zone = defaults.zone;
    }
    Fill(in);
    date_->setFocus();
}

std::optional<DebitValues> DebitEntryDialog::Ask(const QString& title, bool naturalPerson,
                                                 const std::optional<DebitValues>& refill,
                                                 const PageDefaults& defaults) {
    Prepare(title, naturalPerson, refill, defaults);
    // The dialog is accepted only through Memoreaza, which stores accepted_ first; Esc or "Renunt"
    // give nullopt.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return accepted_;
}

DebitEntryInput DebitEntryDialog::Current() const {
    DebitEntryInput in;
    in.group = group_->currentText().toStdString();
    in.naturalPerson = naturalPerson_;
    in.date = FromQDate(date_->date());
    in.docjus = docjus_->text().toStdString();
    in.number = number_->value();
    in.category = category_->currentText().toStdString();
    in.amount = amount_->value();
    const DebitPanel which = panel();
    // The annex flag comes from the legal kind combo on the legal buildings panel and from
    // buildingKind_ on every other panel.
    in.annex =
        (which == DebitPanel::BuildingsLegal ? legalKind_ : buildingKind_)->currentIndex() == 1;
    in.area = area_->value();
    in.year = year_->value();
    // std::max maps -1, meaning no item, to index 0 here and for the land category and the vehicle
    // kind.
    in.constructionClass = std::max(0, class_->currentIndex());
    in.zone = zone_->currentText().toStdString();
    in.rank = rank_->currentText().toStdString();
    in.value = value_->value();
    in.depreciated = depreciated_->isChecked();
    in.notReevaluated = notReevaluated_->isChecked();
    const bool intravilan = which == DebitPanel::Intravilan;
    // The land fields come from the panel shown. Any panel other than Intravilan reads the
    // extravilan inputs.
    in.landCategory = std::max(0, landCategoryBox(which)->currentIndex());
    in.landArea = landAreaEdit(which)->value();
    in.landZone = (intravilan ? intraZone_ : extraZone_)->currentText().toStdString();
    in.vehicleKind = std::max(0, vehicleKind_->currentIndex());
    in.capacity = capacity_->value();
    in.count = count_->value();
    return in;
}

// The land area input is resolved by the panel shown, since both land panels use one field name.
// Any field not listed falls back to the amount.
QWidget* DebitEntryDialog::RefusedInput(const std::string& field) const {
    if (field == kDebitAreaField) return area_;
    if (field == kDebitYearField) return year_;
    if (field == kDebitValueField) return value_;
    if (field == kDebitLandAreaField) return landAreaEdit(panel());
    if (field == kDebitCapacityField) return capacity_;
    if (field == kDebitCountField) return count_;
    return amount_;
}

void DebitEntryDialog::Memoreaza() {
    DebitEntryInput in = Current();
    // When there is no refusal, this code takes outcome.values to be present. On a refusal the
    // dialog stays open with the input marked and accepted_ unchanged.
    const DebitEntryOutcome outcome = AcceptDebitEntry(in, kFiscalYear);
    if (outcome.refusal) {
        Complain(RefusedInput(outcome.refusal->field), Q(outcome.refusal->text));
        return;
    }
    accepted_ = *outcome.values;
    accept();
}

}  // namespace velmora
