/*
 * Shows the classification codes in a modal list with add, modify and delete buttons, and swaps
 * the code form into the list's place through a stacked widget while a code is entered. Each
 * button handler does three things: it reads the current row through Selected, asks the code form
 * through AskInPlace, and calls the classification codes service. It then refreshes the grid and
 * selects the row it touched. Button clicks and row activation run inside Guarded, which hands an
 * escaping error to the messages object. Closing passes through done, which gives up an open form
 * and clears the grid's rows before the dialog ends.
 */
#include "ui/admin/classification_screen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/components/guarded.h"
#include "ui/shell/balloon.h"

namespace velmora {

ClassificationScreen::ClassificationScreen(store::Store& store, const CurrentUser& user,
                                           Messages& messages, QWidget* parent)
    : QDialog(parent), store_(store), user_(user), messages_(messages) {
    setObjectName(QStringLiteral("TFClasificare"));
    setWindowTitle(QStringLiteral("Nomenclator Coduri clasificare bugetara"));
    setModal(true);

    grid_ = new QueryGrid(this);
    // The grid pulls its rows through this lambda on every Refresh, so the store and user held by
    // reference must outlive the screen.
    grid_->SetSource([this] { return ListClassificationCodes(store_, user_); });
    // IDCOD is the field the grid treats as a row's identifier, the value behind CurrentId and
    // SelectId.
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
    auto* listPage = new QWidget(this);
    // The code form takes the list's place while a code is added or
    // modified, so the edit never stacks a window over the list.
    dialog_ = new CodeDialog(store, user, this);
    // With only Qt::Widget as its flags, the form becomes a page of the stack instead of a window
    // of its own.
    dialog_->setWindowFlags(Qt::Widget);
    pages_ = new QStackedWidget(this);
    // The list must be page 0, because AskInPlace returns to index 0 when the form is done.
    pages_->addWidget(listPage);
    pages_->addWidget(dialog_);

    adauga_ = new QPushButton(QStringLiteral("&Adauga"), this);
    modifica_ = new QPushButton(QStringLiteral("&Modifica"), this);
    sterge_ = new QPushButton(QStringLiteral("&Sterge"), this);
    inchide_ = new QPushButton(QStringLiteral("&Inchide"), this);
    auto* buttons = new QHBoxLayout;
    // Without auto-default, no button is made the default one and takes Enter, so Enter stays with
    // the grid's row activation.
    for (QPushButton* b : {adauga_, modifica_, sterge_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    inchide_->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(inchide_);
    auto* list = new QVBoxLayout(listPage);
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(grid_);
    list->addLayout(buttons);
    (new QVBoxLayout(this))->addWidget(pages_);
    // The width is the three columns plus 60 pixels of frame; for example, a 300-pixel name column
    // and two 220-pixel accounts give a window 800 pixels wide and 480 high.
    resize(nameWidth + 2 * accountWidth + 60, 480);

    connect(adauga_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { AdaugaClick(); }); });
    connect(modifica_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { ModificaClick(); }); });
    connect(sterge_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { StergeClick(); }); });
    // Closing needs no Guarded wrapper; reject still passes through done, which clears the grid.
    connect(inchide_, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row takes the same path as the Modifica button.
    connect(grid_, &QueryGrid::rowActivated, this,
            [this] { Guarded(messages_, [this] { ModificaClick(); }); });
}

void ClassificationScreen::ShowClassificationCodes() {
    // If the first read fails, the error has already been shown and the dialog is never opened.
    if (!OpenList()) return;
    grid_->setFocus();
    exec();
}

bool ClassificationScreen::OpenList() {
    try {
        // Refresh can throw; the error is shown and false tells the caller not to go on.
        grid_->Refresh();
        return true;
    } catch (const std::exception& e) {
        ShowError(messages_, e);
        return false;
    }
}

std::optional<CodeInput> ClassificationScreen::AskInPlace(
    const std::function<std::optional<CodeInput>()>& ask) {
    pages_->setCurrentWidget(dialog_);
    // The destructor runs whether ask returns or throws, so the list page and the grid's focus
    // come back in both cases.
    struct BackToList {
        ClassificationScreen* screen;
        ~BackToList() {
            screen->pages_->setCurrentIndex(0);
            screen->grid_->setFocus();
        }
    } back{this};
    return ask();
}

void ClassificationScreen::AdaugaClick() {
    // An empty result means the form was given up, and nothing is stored.
    const auto input = AskInPlace([this] { return dialog_->AskNew(); });
    if (!input) return;
    try {
        const std::int64_t id = AddClassificationCode(store_, user_, *input);
        // The grid is refreshed first so the new id is among its rows when SelectId looks for it.
        grid_->Refresh();
        grid_->SelectId(id);
    } catch (const std::exception& e) {
        ShowError(messages_, e);
    }
}

std::optional<std::int64_t> ClassificationScreen::Selected() const {
    // With no rows, CurrentId is not read and the result is empty; the Check functions then give
    // the refusal.
    if (grid_->RowCount() == 0) return std::nullopt;
    return store::ToInt(grid_->CurrentId());
}

void ClassificationScreen::ModificaClick() {
    const std::optional<std::int64_t> selected = Selected();
    // A refusal carries the text shown at the grid, and the action ends there.
    if (const auto refusal = CheckCodeToModify(selected)) {
        Complain(grid_, QString::fromStdString(refusal->text));
        return;
    }
    try {
        const auto code = FindClassificationCode(store_, user_, *selected);
        // An empty lookup ends the action without a message.
        if (!code) return;
        // The lambda captures code by reference, which is safe here because code stays in scope
        // until AskInPlace returns.
        const auto input = AskInPlace([&] { return dialog_->AskChange(*code); });
        if (!input) return;
        // code->id is the id the form was filled from; the grid's row is then reselected by that
        // same id.
        ModifyClassificationCode(store_, user_, code->id, *input);
        grid_->Refresh();
        grid_->SelectId(code->id);
    } catch (const std::exception& e) {
        ShowError(messages_, e);
    }
}

void ClassificationScreen::StergeClick() {
    const std::optional<std::int64_t> selected = Selected();
    if (const auto refusal = CheckCodeToDelete(selected)) {
        Complain(grid_, QString::fromStdString(refusal->text));
        return;
    }
    try {
        // The messages object goes to the delete call, and the list is read again only when that
        // call reports a deletion.
        if (DeleteClassificationCode(store_, user_, *selected, messages_)) grid_->Refresh();
    } catch (const std::exception& e) {
        ShowError(messages_, e);
    }
}

// The list's rows are let go when the screen closes.
void ClassificationScreen::done(int result) {
    // Closing the window while a code is edited gives the edit up first.
    if (dialog_->isVisible()) dialog_->reject();
    // This runs on every close path, Esc and Inchide included, so no rows stay held after the
    // screen ends.
    grid_->Clear();
    QDialog::done(result);
}

}  // namespace velmora
