/*
 * Builds the modal user-account form and hands its values back to the caller, which stores them.
 * Run prefills the three inputs from the current user and blocks in exec. It reads the password
 * and identity back only when SaveClick has accepted. SaveClick refuses through CheckNewPassword
 * and leaves the dialog open. Cancel or Esc rejects the dialog, and Run then returns nothing.
 */
#include "ui/shell/account_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/application_look.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/upper_edit.h"
#include "ui/shell/balloon.h"

namespace velmora {

namespace {

// Every input, masked or not, gets this length limit through UpperEdit.
constexpr int kTextLength = 32;

UpperEdit* MakeInput(QWidget* parent, const char* name, bool masked) {
    auto* edit = new UpperEdit(kTextLength, parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Only the two password inputs are masked; the identity stays readable.
    if (masked) edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(260);
    return edit;
}

void StyleButton(QPushButton* button, const char* name) {
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(110, 32);
}

}  // namespace

AccountDialog::AccountDialog(QWidget* parent) : DialogBase(parent) {
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("Utilizator"));
    setModal(true);

    userName_ = new QLabel(this);
    userName_->setObjectName(QStringLiteral("userName"));
    SetTextRole(userName_, TextRole::Heading);

    password_ = MakeInput(this, "parolaNoua", true);
    again_ = MakeInput(this, "verificaParola", true);
    identity_ = MakeInput(this, "legitimatia", false);
    const SaveCancelButtons buttons =
        MakeSaveCancelButtons(QStringLiteral("Memoreaza"), QStringLiteral("Renunt"));
    save_ = buttons.save;
    cancel_ = buttons.cancel;
    StyleButton(save_, "memoreaza");
    StyleButton(cancel_, "renunt");

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("Parola noua"), password_);
    form->addRow(QStringLiteral("Verifica parola"), again_);
    form->addRow(QStringLiteral("Legitimatia"), identity_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(14);
    layout->addWidget(userName_);
    layout->addLayout(form);
    layout->addLayout(buttons.row);

    connect(save_, &QPushButton::clicked, this, &AccountDialog::SaveClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    SetInputs({password_, again_, identity_}, save_);
}

void AccountDialog::Prefill(const CurrentUser& user) {
    userName_->setText(QStringLiteral("Utilizator: ") + QString::fromStdString(user.name));
    // Both password inputs get the current password, so saving without edits passes the match
    // check and returns the same password.
    password_->setText(QString::fromStdString(user.password));
    again_->setText(QString::fromStdString(user.password));
    identity_->setText(QString::fromStdString(user.identity));
    password_->setFocus();
    password_->selectAll();
}

std::optional<AccountChange> AccountDialog::Run(const CurrentUser& user) {
    Prefill(user);
    if (exec() != QDialog::Accepted) return std::nullopt;
    // Only the passwords were checked; the identity is returned as entered.
    return AccountChange{password_->value(), identity_->value()};
}

void AccountDialog::SaveClick() {
    // Focus returns to "Parola noua" before the balloon, so the user retypes there while the
    // dialog stays open.
    if (const auto refusal = CheckNewPassword(password_->value(), again_->value())) {
        password_->setFocus();
        Complain(password_, QString::fromStdString(*refusal));
        return;
    }
    accept();
}

}  // namespace velmora
