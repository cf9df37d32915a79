#include "ui/admin/classification_screen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "ui/shell/balloon.h"

namespace velmora {

ClassificationScreen::ClassificationScreen(store::Store& store, const CurrentUser& user,
                                           Messages& messages, QWidget* parent)
    : QDialog(parent), store_(store), user_(user), messages_(messages) {
    setObjectName(QStringLiteral("TFClasificare"));
    setWindowTitle(QStringLiteral("Nomenclator Coduri clasificare bugetara"));
    setModal(true);

    grid_ = new QueryGrid(this);
    grid_->SetSource([this] { return ListClassificationCodes(store_, user_); });
    grid_->SetIdField("IDCOD");
    // Wide enough for the longest seeded name and a whole 24-character IBAN.
    const QFontMetrics metrics = grid_->fontMetrics();
    const int nameWidth =
        metrics.horizontalAdvance(QStringLiteral("Impozit pe mijloace de transport")) + 80;
    const int accountWidth =
        metrics.horizontalAdvance(QStringLiteral("RO49AAAA1B31007593840000")) + 40;
    grid_->SetColumns({{"GRUPA", QStringLiteral("Denumirea creantei"), nameWidth},
                       {"CODCLF", QStringLiteral("Cod persoane fizice"), accountWidth},
                       {"CODCLJ", QStringLiteral("Cod persoane juridice"), accountWidth}});
    dialog_ = new CodeDialog(store, user, this);

    adauga_ = new QPushButton(QStringLiteral("&Adauga"), this);
    modifica_ = new QPushButton(QStringLiteral("&Modifica"), this);
    sterge_ = new QPushButton(QStringLiteral("&Sterge"), this);
    inchide_ = new QPushButton(QStringLiteral("&Inchide"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {adauga_, modifica_, sterge_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    inchide_->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(inchide_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    resize(nameWidth + 2 * accountWidth + 60, 480);

    connect(adauga_, &QPushButton::clicked, this, &ClassificationScreen::AdaugaClick);
    connect(modifica_, &QPushButton::clicked, this, &ClassificationScreen::ModificaClick);
    connect(sterge_, &QPushButton::clicked, this, &ClassificationScreen::StergeClick);
    connect(inchide_, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &QueryGrid::rowActivated, this, &ClassificationScreen::ModificaClick);
}

void ClassificationScreen::ShowClassificationCodes() {
    if (!OpenList()) return;
    grid_->setFocus();
    exec();
}

bool ClassificationScreen::OpenList() {
    try {
        grid_->Refresh();
        return true;
    } catch (const std::exception& e) {
        ShowError(e);
        return false;
    }
}

void ClassificationScreen::AdaugaClick() {
    const auto input = dialog_->AskNew();
    if (!input) return;
    try {
        const std::int64_t id = AddClassificationCode(store_, user_, *input);
        grid_->Refresh();
        grid_->SelectId(id);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void ClassificationScreen::ModificaClick() {
    if (grid_->RowCount() == 0) {
        Complain(grid_, QStringLiteral("Nu aveti ce modifica!"));
        return;
    }
    try {
        const auto code = FindClassificationCode(store_, user_, store::ToInt(grid_->CurrentId()));
        if (!code) return;
        const auto input = dialog_->AskChange(*code);
        if (!input) return;
        ModifyClassificationCode(store_, user_, code->id, *input);
        grid_->Refresh();
        grid_->SelectId(code->id);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void ClassificationScreen::StergeClick() {
    if (grid_->RowCount() == 0) {
        Complain(grid_, QStringLiteral("Nu aveti ce sterge!"));
        return;
    }
    try {
        if (DeleteClassificationCode(store_, user_, store::ToInt(grid_->CurrentId()), messages_))
            grid_->Refresh();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void ClassificationScreen::ShowError(const std::exception& e) {
    messages_.Show("Eroare", e.what(), kButtonsOk, MessageKind::Eroare);
}

// The list's rows are let go when the screen closes.
void ClassificationScreen::done(int result) {
    grid_->Clear();
    QDialog::done(result);
}

}  // namespace velmora
