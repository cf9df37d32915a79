/*
 * Edits one household record in a modal form. Prepare takes the record, the localities and
 * addresses to offer, whether the "Fara majorari" row is shown, and a check callback. Typed starts
 * from the prepared record and overwrites only the fields the form shows, so fields the form does
 * not show are carried through unchanged. SaveClick runs the check on that record: a refusal moves
 * focus to the named field and shows a balloon there, otherwise the record becomes accepted_ and
 * the dialog closes.
 */
#include "ui/register/household_editor.h"
#include "ui/components/qt_text.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/components/dialog_buttons.h"
#include "ui/components/number_format.h"
#include "ui/components/upper_edit.h"

namespace velmora {
namespace {

// These are the maximum character counts of the text inputs.
constexpr int kLocalityLength = 32;
constexpr int kRolLength = 9;
constexpr int kNameLength = 40;
constexpr int kCodeLength = 13;
constexpr int kAddressLength = 40;
constexpr int kRemarksLength = 100;
constexpr int kExtravilanDigits = 6;
constexpr int kEditorWidth = 560;  // the longest address and remark fit

// NoInsert keeps typed text out of the list, so the offered entries stay the ones Prepare loaded.
// The object name lets a refusal find the box.
QComboBox* EditableBox(int maxLength, const char* name) {
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(maxLength);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Items are added in the given order. Prepare selects them by index (0 or 1) and Typed reads them
// back as text, so the two entries must stay in this order.
QComboBox* ChoiceBox(std::initializer_list<const char*> entries) {
    auto* box = new QComboBox;
    for (const char* entry : entries) box->addItem(QString::fromLatin1(entry));
    return box;
}

// Puts TEXT in an editable box: the entry holding it, else as typed text.
void SetBoxText(QComboBox* box, const std::string& text) {
    // This is an exact text match, so "Str. A" does not select "STR. A". A value with no matching
    // entry is shown as typed text instead.
    const int index = box->findText(Q(text));
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setEditText(Q(text));
}

}  // namespace

HouseholdEditor::HouseholdEditor(QWidget* parent) : DialogBase(parent) {
    setObjectName(QStringLiteral("TAddGosF"));
    Build();
}

void HouseholdEditor::Build() {
    setModal(true);
    setMinimumWidth(kEditorWidth);
    // The object names are the field keys a refusal can carry.
    locality_ = EditableBox(kLocalityLength, kHouseholdLocalityField);
    rol_ = new UpperEdit(kRolLength);
    rol_->setObjectName(QString::fromLatin1(kHouseholdRolField));
    name_ = new UpperEdit(kNameLength);
    name_->setObjectName(QString::fromLatin1(kHouseholdNameField));
    code_ = new QLineEdit;
    code_->setMaxLength(kCodeLength);
    code_->setObjectName(QString::fromLatin1(kHouseholdCodeField));
    address_ = EditableBox(kAddressLength, "ADRESA");
    type_ = ChoiceBox({kPersonTypeNatural, kPersonTypeLegal});
    noIncreases_ = ChoiceBox({"NU", "DA"});
    noIncreasesLabel_ = new QLabel(QStringLiteral("Fara majorari"));
    remarks_ = new QLineEdit;
    remarks_->setMaxLength(kRemarksLength);
    buildings_ = new QCheckBox(QStringLiteral("Cladiri, cladiri anexe"));
    yard_ = new QCheckBox(QStringLiteral("Teren curti - constructii"));
    transport_ = new QCheckBox(QStringLiteral("Mijloace de transport"));
    intravilan_ = new QCheckBox(QStringLiteral("Teren intravilan"));
    // Limited to 6 digits and to the Gospodar SCTE field.
    extravilan_ = new NumberEdit(NumberEdit::kLeiDecimals, false, nullptr, kExtravilanDigits);
    extravilan_->LimitToCatalogueField("Gospodar", "SCTE");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Localitatea"), locality_);
    form->addRow(QStringLiteral("Nr.ROL unic"), rol_);
    form->addRow(QStringLiteral("Cap de gospodarie"), name_);
    form->addRow(QStringLiteral("CNP / CUI"), code_);
    form->addRow(QStringLiteral("Adresa"), address_);
    form->addRow(QStringLiteral("Tip persoana"), type_);
    form->addRow(noIncreasesLabel_, noIncreases_);
    form->addRow(QStringLiteral("Observatii"), remarks_);

    auto* exemptions = new QGroupBox(QStringLiteral("Scutiri"));
    auto* exemptionLayout = new QVBoxLayout(exemptions);
    for (QCheckBox* box : {buildings_, yard_, transport_, intravilan_})
        exemptionLayout->addWidget(box);
    auto* extravilanRow = new QHBoxLayout;
    extravilanRow->addWidget(new QLabel(QStringLiteral("Teren extravilan")));
    extravilanRow->addWidget(extravilan_);
    extravilanRow->addWidget(new QLabel(QStringLiteral("lei.")));
    extravilanRow->addStretch(1);
    exemptionLayout->addLayout(extravilanRow);

    const SaveCancelButtons buttons =
        MakeSaveCancelButtons(QStringLiteral("&Memoreaza"), QStringLiteral("&Renunt"));
    save_ = buttons.save;
    cancel_ = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(exemptions);
    layout->addLayout(buttons.row);

    connect(save_, &QPushButton::clicked, this, &HouseholdEditor::SaveClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    SetInputs({locality_, rol_, name_, code_, address_, type_, noIncreases_, remarks_, buildings_,
               yard_, transport_, intravilan_, extravilan_},
              save_);
}

void HouseholdEditor::Prepare(const QString& title, const Household& household,
                              const std::vector<std::string>& localities,
                              const std::vector<std::string>& addresses, bool showNoIncreases,
                              Check check) {
    setWindowTitle(title);
    check_ = std::move(check);
    // Seeding accepted_ with the incoming record is what lets Typed keep the fields the form
    // doesn't show.
    accepted_ = household;

    locality_->clear();
    for (const std::string& locality : localities) locality_->addItem(Q(locality));
    // An empty locality selects the first offered entry, or nothing when none are offered. A
    // stored locality is matched or typed in by SetBoxText.
    if (household.satul.empty())
        locality_->setCurrentIndex(localities.empty() ? -1 : 0);
    else
        SetBoxText(locality_, household.satul);

    address_->clear();
    for (const std::string& address : addresses) address_->addItem(Q(address));
    if (household.adresa.empty())
        address_->setCurrentIndex(addresses.empty() ? -1 : 0);
    else
        SetBoxText(address_, household.adresa);

    rol_->setText(Q(household.rol));
    name_->setText(Q(household.numep));
    code_->setText(Q(household.cnp));
    // Any type other than the legal-person value shows as a natural person.
    type_->setCurrentIndex(household.tip == kPersonTypeLegal ? 1 : 0);
    // Anything other than "DA" shows as "NU".
    noIncreases_->setCurrentIndex(household.notax == "DA" ? 1 : 0);
    // When the row is hidden, Typed still reads it, so notax is saved as the "NU" or "DA" set just
    // above.
    noIncreases_->setVisible(showNoIncreases);
    noIncreasesLabel_->setVisible(showNoIncreases);
    remarks_->setText(Q(household.obs));
    buildings_->setChecked(household.scclad);
    yard_->setChecked(household.sccc);
    transport_->setChecked(household.scauto);
    intravilan_->setChecked(household.scti);
    extravilan_->setText(FormatLei(household.scte));
    locality_->setFocus();
}

Household HouseholdEditor::Typed() const {
    Household h = accepted_;
    h.satul = locality_->currentText().toStdString();
    h.rol = rol_->text().toStdString();
    h.numep = name_->text().toStdString();
    h.cnp = code_->text().toStdString();
    h.adresa = address_->currentText().toStdString();
    // Saved as the box's text, so the type is always one of the two constants.
    h.tip = type_->currentText().toStdString();
    h.notax = noIncreases_->currentText().toStdString();
    h.obs = remarks_->text().toStdString();
    h.scclad = buildings_->isChecked();
    h.sccc = yard_->isChecked();
    h.scauto = transport_->isChecked();
    h.scti = intravilan_->isChecked();
    // The extravilan amount is read back through ExemptAmount from the text as typed.
    h.scte = ExemptAmount(extravilan_->text().toStdString());
    return h;
}

void HouseholdEditor::SaveClick() {
    Household typed = Typed();
    // The amount is shown as the plain number it is read as.
    extravilan_->setText(FormatLei(typed.scte));
    if (check_) {
        if (const std::optional<Refusal> refusal = check_(typed)) {
            // Focus moves to the refused field before the balloon is shown there.
            QWidget* field = complaint_.FieldWidget(refusal->field);
            field->setFocus();
            complaint_.Complain(refusal->field, refusal->text);
            return;
        }
    }
    // accepted_ changes only when the check passes. After a refusal it still holds the prepared
    // record.
    accepted_ = typed;
    accept();
}

}  // namespace velmora
