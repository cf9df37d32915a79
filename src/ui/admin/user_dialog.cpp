/*
 * Lays out the user form and runs it modally with a save function supplied by the caller. Edit
 * stores the function, prefills the fields through Prefill and runs exec. It clears the function
 * again afterwards. SaveClick passes the current Fields to that function and accepts only when it
 * returns true. When no function is set, SaveClick accepts without a check.
 */
#include "ui/admin/user_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/dialog_buttons.h"
#include "ui/components/number_edit.h"
#include "ui/components/query_combo.h"
#include "ui/components/upper_edit.h"

namespace velmora {
namespace {

constexpr int kNameWidth = 32;      // u NUME
constexpr int kIdentityWidth = 32;  // u LEGIT
constexpr int kSeriesWidth = 10;    // u SERIA
constexpr int kNumberDigits = 9;    // u NR

}  // namespace

UserDialog::UserDialog(QWidget* parent) : DialogBase(parent) {
    setObjectName(QStringLiteral("TFAddUser"));
    setWindowTitle(QStringLiteral("Utilizatori"));
    setModal(true);

    name_ = new UpperEdit(kNameWidth);
    name_->setObjectName(QStringLiteral("NUME"));
    name_->setMinimumWidth(260);
    role_ = new QueryCombo;
    role_->setObjectName(QStringLiteral("GRAD"));
    // The order matters, because the first entry is the fallback Prefill chooses for an unknown
    // role.
    role_->Fill({"OPERATOR DE ROL", "CASIER"});
    identity_ = new UpperEdit(kIdentityWidth);
    identity_->setObjectName(QStringLiteral("LEGIT"));
    series_ = new UpperEdit(kSeriesWidth);
    series_->setObjectName(QStringLiteral("SERIA"));
    number_ = new NumberEdit(NumberEdit::kLeiDecimals, false, nullptr, kNumberDigits);
    number_->setObjectName(QStringLiteral("NR"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nume utilizator"), name_);
    form->addRow(QStringLiteral("Rang"), role_);
    form->addRow(QStringLiteral("Legitimatia"), identity_);
    auto* receipts = new QGroupBox(QStringLiteral("Chitante"));
    auto* receiptForm = new QFormLayout(receipts);
    receiptForm->addRow(QStringLiteral("Seria"), series_);
    receiptForm->addRow(QStringLiteral("De la nr."), number_);

    const SaveCancelButtons buttons = MakeSaveCancelButtons();
    save_ = buttons.save;
    cancel_ = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(receipts);
    layout->addLayout(buttons.row);

    connect(save_, &QPushButton::clicked, this, &UserDialog::SaveClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    SetInputs({name_, role_, identity_, series_, number_}, save_);
}

void UserDialog::Prefill(const QString& title, const UserFields& fields, bool nameLocked) {
    setWindowTitle(title);
    name_->setText(QString::fromStdString(fields.name));
    name_->setReadOnly(nameLocked);
    role_->SelectEntry(fields.role);
    // A role that matches no entry leaves no selection, so the first entry is selected instead.
    if (role_->currentIndex() < 0) role_->setCurrentIndex(0);
    identity_->setText(QString::fromStdString(fields.identity));
    series_->setText(QString::fromStdString(fields.series));
    // A blank number is shown as "0", and Fields does the same on the way back, so a blank entry
    // is stored as "0".
    number_->setText(QString::fromStdString(fields.number.empty() ? "0" : fields.number));
    (nameLocked ? static_cast<QWidget*>(role_) : name_)->setFocus();
}

UserFields UserDialog::Fields() const {
    // The number is trimmed first, so text that is only spaces also becomes "0".
    return {name_->value(), role_->Entry(), identity_->value(), series_->value(),
            number_->text().trimmed().isEmpty() ? "0" : number_->text().trimmed().toStdString()};
}

bool UserDialog::Edit(const QString& title, const UserFields& fields, bool nameLocked,
                      SaveFunction save) {
    saveFunction_ = std::move(save);
    Prefill(title, fields, nameLocked);
    const bool stored = exec() == QDialog::Accepted;
    // The function is dropped after the run, so a later exec without Edit saves nothing and closes
    // on Memoreaza.
    saveFunction_ = nullptr;
    return stored;
}

void UserDialog::SaveClick() {
    // A false result leaves the dialog open; the save function is expected to have complained
    // already.
    if (!saveFunction_ || saveFunction_(Fields())) accept();
}

}  // namespace velmora
