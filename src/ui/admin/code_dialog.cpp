/*
 * Collects a claim name and its two accounts in one form that serves both adding and changing a
 * code. AskNew and AskChange fill the fields, set modifying_ and call Ask, which runs the dialog
 * modally and returns accepted_ only when the dialog was accepted. The save button gathers the
 * fields and lets ValidateClassificationCode judge them, with modifying_ telling which code, if
 * any, is being changed. The dialog accepts only when that check passes.
 */
#include "ui/admin/code_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "ui/components/application_look.h"
#include "ui/components/dialog_buttons.h"

namespace velmora {

CodeDialog::CodeDialog(store::Store& store, const CurrentUser& user, QWidget* parent)
    : DialogBase(parent), store_(store), user_(user), complaint_(this) {
    setObjectName(QStringLiteral("TFAddCODCL"));
    setWindowTitle(QStringLiteral("Cod clasificare"));
    setModal(true);

    heading_ = new QLabel(this);
    SetTextRole(heading_, TextRole::Heading);

    name_ = new QLineEdit(this);
    name_->setObjectName(QString::fromLatin1(kCodeFieldGroup));
    name_->setMaxLength(kCodeNameLength);
    natural_ = new UpperEdit(kCodeAccountLength, this);
    natural_->setObjectName(QString::fromLatin1(kCodeFieldNatural));
    legal_ = new UpperEdit(kCodeAccountLength, this);
    legal_->setObjectName(QString::fromLatin1(kCodeFieldLegal));
    // Wide enough for a 60-character name and a 24-character account.
    name_->setMinimumWidth(name_->fontMetrics().averageCharWidth() * 48);
    natural_->setMinimumWidth(natural_->fontMetrics().averageCharWidth() * 30);
    legal_->setMinimumWidth(legal_->fontMetrics().averageCharWidth() * 30);

    const SaveCancelButtons buttons =
        MakeSaveCancelButtons(QStringLiteral("&Memoreaza"), QStringLiteral("&Renunt"));
    memoreaza_ = buttons.save;
    renunt_ = buttons.cancel;

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Denumirea creantei"), name_);
    form->addRow(QStringLiteral("Cont P.Fizica"), natural_);
    form->addRow(QStringLiteral("Cont P.Juridica"), legal_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    layout->addStretch();  // shown in a larger screen's place, it keeps to the top

    // textEdited fires only for typing, not for setText, so the prefill in AskChange leaves the
    // stored legal account alone.
    connect(natural_, &QLineEdit::textEdited, this, &CodeDialog::EditCodCLFEdited);
    connect(memoreaza_, &QPushButton::clicked, this, &CodeDialog::MemoreazaClick);
    connect(renunt_, &QPushButton::clicked, this, &QDialog::reject);
    SetInputs({name_, natural_, legal_}, memoreaza_);
}

std::optional<CodeInput> CodeDialog::AskNew() {
    // Without this reset, a modifying_ value left over from an earlier AskChange would make the
    // validator treat a new code as a change.
    modifying_.reset();
    name_->clear();
    natural_->clear();
    legal_->clear();
    name_->setReadOnly(false);
    return Ask(QStringLiteral("Adaugare creanta"), name_);
}

std::optional<CodeInput> CodeDialog::AskChange(const ClassificationCode& code) {
    modifying_ = code.id;
    name_->setText(QString::fromStdString(code.group));
    natural_->setText(QString::fromStdString(code.naturalAccount));
    legal_->setText(QString::fromStdString(code.legalAccount));
    // The name is locked during a change, so focus starts on the natural-person account instead.
    name_->setReadOnly(true);
    return Ask(QStringLiteral("Modificare creanta"), natural_);
}

std::optional<CodeInput> CodeDialog::Ask(const QString& title, QWidget* first) {
    setWindowTitle(title);
    heading_->setText(title);
    first->setFocus();
    // accepted_ keeps the last saved input between runs; it is only returned when this run was
    // accepted.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return accepted_;
}

CodeInput CodeDialog::Gathered() const {
    return {name_->text().toStdString(), natural_->text().toStdString(),
            legal_->text().toStdString()};
}

void CodeDialog::EditCodCLFEdited(const QString& text) {
    // The whole legal account is replaced by the typed text, not just extended.
    legal_->setText(text);
}

void CodeDialog::MemoreazaClick() {
    CodeInput input = Gathered();
    try {
        // A false result means the validator has already complained at a field, so the dialog
        // simply stays open.
        if (!ValidateClassificationCode(store_, user_, input, modifying_, complaint_)) return;
    } catch (const std::exception& e) {
        // The store could not be read: the dialog stays open with the reason.
        complaint_.Complain("", e.what());
        return;
    }
    // The input is stored before accept so that Ask can read it once exec returns.
    accepted_ = std::move(input);
    accept();
}

}  // namespace velmora
