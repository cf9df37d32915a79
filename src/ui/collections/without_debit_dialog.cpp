/*
 * Builds the modal screen for operations without debit. The person picks an operation kind, builds
 * a document line by line from account, amount, explanation and person type, then fills the payer
 * and posts. The rules and data live in a `NoDebitDocument` created in `Prepare` and destroyed in
 * `done`; every handler does nothing while it is null. Refusals from `AddLine`, `RemoveLine` and
 * `Check` go to `complaint_` with a field name matching a widget's object name. `Run` returns what
 * `Post` returned, or nothing when the dialog was abandoned or could not be prepared.
 */
#include "ui/collections/without_debit_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/components/application_look.h"
#include "ui/components/date_edit.h"
#include "ui/components/guarded.h"
#include "ui/components/number_edit.h"
#include "ui/components/number_format.h"
#include "ui/components/qt_text.h"
#include "ui/components/query_grid.h"
#include "ui/components/upper_edit.h"

namespace velmora {
namespace {

// Buttons made here have `autoDefault` off, so Enter in an edit does not click them.
QPushButton* Button(const QString& text) {
    auto* b = new QPushButton(text);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

NoDebitDialog::NoDebitDialog(store::Store& store, const CurrentUser& user, Messages& messages,
                             QWidget* parent)
    : QDialog(parent), store_(store), user_(user), messages_(messages) {
    setObjectName(QStringLiteral("TFFaraDebit"));
    setWindowTitle(QStringLiteral("Operatiuni fara debit"));
    setModal(true);
    auto* heading = new QLabel(QStringLiteral("Operatiuni fara debit"));
    SetTextRole(heading, TextRole::Heading);

    kind_ = new QComboBox;
    kind_->setObjectName(QStringLiteral("TipOperatiune"));
    // The items are `kNoDebitKinds` in order. `kind()` maps the shown text back through
    // `NoDebitKindOf`, so the text must stay exactly as listed.
    for (const char* k : kNoDebitKinds) kind_->addItem(QString::fromLatin1(k));
    seriesCaption_ = new QLabel;
    series_ = new QLabel;
    number_ = new QLabel;
    for (QLabel* l : {series_, number_}) SetTextRole(l, TextRole::Emphasis);
    date_ = new DateEdit;
    date_->setObjectName(QStringLiteral("DataOperatiune"));

    account_ = new QComboBox;
    account_->setObjectName(QString::fromLatin1(kNoDebitAccountField));
    // Wide enough for about 40 average characters of an account name.
    account_->setMinimumWidth(account_->fontMetrics().averageCharWidth() * 40);
    amount_ = new NumberEdit(NumberEdit::kLeiDecimals, false, nullptr, 6);
    amount_->setObjectName(QString::fromLatin1(kNoDebitAmountField));
    amount_->LimitToCatalogueField("Chitante", "TOTAL");
    details_ = new QLineEdit;
    details_->setObjectName(QStringLiteral("Explic"));
    details_->setMaxLength(50);
    natural_ = new QRadioButton(QStringLiteral("Fizica"));
    natural_->setObjectName(QStringLiteral("PersFiz"));
    legal_ = new QRadioButton(QStringLiteral("Juridica"));
    auto* persons = new QButtonGroup(this);
    persons->addButton(natural_);
    persons->addButton(legal_);
    add_ = Button(QStringLiteral("&Adauga pe chitanta"));
    remove_ = Button(QStringLiteral("&Sterge de pe chitanta"));

    lines_ = new QueryGrid;
    lines_->setObjectName(QString::fromLatin1(kNoDebitLinesField));
    // While no document exists the source yields an empty result, so a refresh before `Prepare` or
    // after `done` shows no lines.
    lines_->SetSource([this] {
        return document_ ? store_.query(NoDebitDocument::SelectSql()) : store::ResultSet{};
    });
    // LINIE is the row id that `RemoveLineClick` passes to `RemoveLine`.
    lines_->SetIdField("LINIE");
    lines_->SetColumns({{"GRUPA", QStringLiteral("Contul")},
                        {"CODCLAS", QStringLiteral("Cod clasificare")},
                        {"DENUM", QStringLiteral("Explicatii")},
                        {"TOTAL", QStringLiteral("Suma")}});
    lines_->SetNumberKind({"TOTAL"}, NumberKind::Lei);
    total_ = new QLabel;
    SetTextRole(total_, TextRole::Total);

    holder_ = new UpperEdit(40);
    holder_->setObjectName(QString::fromLatin1(kNoDebitHolderField));
    code_ = new QLineEdit;
    code_->setObjectName(QString::fromLatin1(kNoDebitCodeField));
    code_->setMaxLength(13);
    address_ = new QLineEdit;
    address_->setObjectName(QString::fromLatin1(kNoDebitAddressField));
    address_->setMaxLength(40);
    payer_ = new UpperEdit(40);
    payer_->setObjectName(QString::fromLatin1(kNoDebitPayerField));
    post_ = Button(QStringLiteral("&Opereaza"));
    SetTextRole(post_, TextRole::Emphasis);
    cancel_ = Button(QStringLiteral("Renunt"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tipul operatiunii")));
    top->addWidget(kind_);
    top->addWidget(seriesCaption_);
    top->addWidget(series_);
    top->addWidget(new QLabel(QStringLiteral("nr.")));
    top->addWidget(number_);
    top->addWidget(new QLabel(QStringLiteral("din data")));
    top->addWidget(date_);
    top->addStretch(1);

    auto* line = new QGridLayout;
    line->addWidget(new QLabel(QStringLiteral("Contul")), 0, 0);
    line->addWidget(account_, 0, 1, 1, 3);
    line->addWidget(new QLabel(QStringLiteral("Suma")), 1, 0);
    line->addWidget(amount_, 1, 1);
    line->addWidget(natural_, 1, 2);
    line->addWidget(legal_, 1, 3);
    line->addWidget(new QLabel(QStringLiteral("Explicatii")), 2, 0);
    line->addWidget(details_, 2, 1, 1, 3);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(add_);
    lineButtons->addWidget(remove_);
    lineButtons->addStretch(1);
    lineButtons->addWidget(new QLabel(QStringLiteral("Total")));
    lineButtons->addWidget(total_);

    auto* payer = new QFormLayout;
    payer->addRow(QStringLiteral("Titular"), holder_);
    payer->addRow(QStringLiteral("C.N.P. / C.F."), code_);
    payer->addRow(QStringLiteral("Adresa"), address_);
    payer->addRow(QStringLiteral("Platitor"), payer_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(post_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(top);
    layout->addLayout(line);
    layout->addLayout(lineButtons);
    layout->addWidget(lines_, 1);
    layout->addLayout(payer);
    layout->addLayout(buttons);

    connect(kind_, &QComboBox::currentIndexChanged, this,
            [this] { Guarded(messages_, [this] { ShowHeading(); }); });
    // Only typing in Titular, not `setText` or `clear`, copies the text into Platitor, so Platitor
    // can still be changed afterwards.
    connect(holder_, &QLineEdit::textEdited, payer_, &QLineEdit::setText);
    connect(add_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { AddLineClick(); }); });
    connect(remove_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { RemoveLineClick(); }); });
    connect(post_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { OpereazaClick(); }); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

NoDebitDialog::~NoDebitDialog() = default;

// The kind comes from the combo's text, not its index.
NoDebitKind NoDebitDialog::kind() const {
    return NoDebitKindOf(kind_->currentText().toStdString());
}

// The old document is destroyed before a new one is built, and `posted_` is cleared. Index -1
// leaves no account preselected. `ShowHeading` is called explicitly because `setCurrentIndex(0)`
// emits no change signal when the first kind was already current.
void NoDebitDialog::Prepare() {
    posted_.reset();
    document_.reset();
    document_ = std::make_unique<NoDebitDocument>(store_, user_);
    account_->clear();
    for (const std::string& a : document_->Accounts()) account_->addItem(Q(a));
    account_->setCurrentIndex(-1);
    for (QLineEdit* e :
         std::initializer_list<QLineEdit*>{holder_, code_, address_, payer_, details_})
        e->clear();
    amount_->setText(QStringLiteral("0"));
    natural_->setChecked(true);
    date_->setDate(QDate::currentDate());
    kind_->setCurrentIndex(0);
    ShowHeading();
    ShowLines();
    account_->setFocus();
}

// `posted_` is set only by a successful `OpereazaClick`, so cancelling or a failed `Prepare` gives
// nullopt.
std::optional<std::int64_t> NoDebitDialog::Run() {
    if (!Guarded(messages_, [this] { Prepare(); })) return std::nullopt;
    exec();
    return posted_;
}

// The document is released on every close, after which the handlers and the lines source see none.
void NoDebitDialog::done(int result) {
    document_.reset();
    QDialog::done(result);
}

// The series caption, series and number come from the document for the chosen kind, and are
// refreshed on each kind change.
void NoDebitDialog::ShowHeading() {
    if (!document_) return;
    const NoDebitHeading heading = document_->Heading(kind());
    seriesCaption_->setText(Q(heading.caption));
    series_->setText(Q(heading.series));
    number_->setText(QString::number(heading.number));
}

void NoDebitDialog::ShowLines() {
    lines_->Refresh();
    // With no document the total shown is 0.
    total_->setText(FormatLei(document_ ? document_->Total() : 0));
}

// With no account chosen, the account text is empty and it is left to `AddLine` to refuse. On a
// refusal the lines and total are not refreshed.
void NoDebitDialog::AddLineClick() {
    if (!document_) return;
    const NoDebitLine line{amount_->value(), account_->currentText().toStdString(),
                           details_->text().toStdString(), natural_->isChecked()};
    if (const std::optional<Refusal> refusal =
            document_->AddLine(kind(), FromQDate(date_->date()), line)) {
        complaint_.Complain(refusal->field, refusal->text);
        return;
    }
    ShowLines();
}

void NoDebitDialog::RemoveLineClick() {
    if (!document_) return;
    const store::Value id = lines_->CurrentId();
    // When there is no current line, nullopt is passed and `RemoveLine` decides the answer.
    const std::optional<std::int64_t> rowid =
        store::IsNull(id) ? std::nullopt : std::optional(store::ToInt(id));
    if (const std::optional<Refusal> refusal = document_->RemoveLine(rowid)) {
        complaint_.Complain(refusal->field, refusal->text);
        return;
    }
    ShowLines();
}

// `Check` must pass before `Post`. `posted_` keeps `Post`'s result, and `accept()` closes the
// dialog, which then releases the document in `done`.
void NoDebitDialog::OpereazaClick() {
    if (!document_) return;
    NoDebitPayer payer{holder_->text().toStdString(), code_->text().toStdString(),
                       address_->text().toStdString(), payer_->text().toStdString()};
    if (const std::optional<Refusal> refusal = document_->Check(payer)) {
        complaint_.Complain(refusal->field, refusal->text);
        return;
    }
    posted_ = document_->Post(kind(), FromQDate(date_->date()), payer);
    accept();
}

}  // namespace velmora
