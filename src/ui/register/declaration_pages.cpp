/*
 * Shows the declaration pages. Each DeclarationPageWidget keeps its inputs in a map keyed by
 * column name, and moves a DeclarationPage into and out of them through page_fields::Visit, with a
 * writer and a reader visitor. Any edit made while the page is not being filled marks it changed
 * and shows a panel to save or undo the changes. Save goes through SavePage, and undo reloads from
 * the store. DeclarationPagesView stacks a blank widget, the numbered pages and the in-year page,
 * and asks to save the active page before another is shown or the view closes.
 */
#include "ui/register/declaration_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "register/households.h"
#include "register/page_fields.h"
#include "ui/components/application_look.h"
#include "ui/components/guarded.h"
#include "ui/components/number_edit.h"
#include "ui/register/in_year_page.h"
#include "ui/register/page_widgets.h"
#include "ui/shell/balloon.h"

namespace velmora {
namespace {

const char* kUnsavedTitle = "Date nememorate";
const char* kUnsavedText =
    "Ati facut modificari in pagina si nu le-ati memorat!\rDoriti sa le memorati?";

// Collects the column names of a page in map order.
struct ColumnCollector {
    // One name per field, in the order page_fields::Visit reaches them. Every kind of field adds
    // its name the same way.
    std::vector<std::string> columns;
    void Number(const std::string& c, Quantity&) { columns.push_back(c); }
    void Whole(const std::string& c, std::int64_t&) { columns.push_back(c); }
    void Index(const std::string& c, int&) { columns.push_back(c); }
    void Zone(const std::string& c, std::string&) { columns.push_back(c); }
    void Rank(const std::string& c, std::string&) { columns.push_back(c); }
    void YesNo(const std::string& c, bool&) { columns.push_back(c); }
};

template <class W>
W* InputOf(const DeclarationPageWidget& page, const std::string& column) {
    // qobject_cast gives null both for a column with no input and for an input of another widget
    // type, so the visitors skip such fields without complaint.
    return qobject_cast<W*>(page.Input(column));
}

void SelectText(QComboBox* box, const std::string& text) {
    // An unknown text gives index -1 and leaves the box with no current item; the reader then gets
    // empty text for a zone or rank.
    box->setCurrentIndex(box->findText(QString::fromStdString(text)));
}

// Puts each field's value into its input.
struct InputWriter {
    const DeclarationPageWidget& page;
    void Number(const std::string& c, Quantity& q) {
        if (auto* e = InputOf<NumberEdit>(page, c)) e->setValue(q.ToDouble());
    }
    void Whole(const std::string& c, std::int64_t& v) {
        if (auto* e = InputOf<NumberEdit>(page, c)) e->setValue(static_cast<double>(v));
    }
    void Index(const std::string& c, int& i) {
        if (auto* b = InputOf<QComboBox>(page, c)) b->setCurrentIndex(i);
    }
    void Zone(const std::string& c, std::string& s) {
        if (auto* b = InputOf<QComboBox>(page, c)) SelectText(b, s);
    }
    // Ranks and zones are both chosen by their text, so a rank is written the same way as a zone.
    void Rank(const std::string& c, std::string& s) { Zone(c, s); }
    void YesNo(const std::string& c, bool& v) {
        if (auto* b = InputOf<QCheckBox>(page, c)) b->setChecked(v);
    }
};

// Reads each field from its input; a field without an input keeps its value.
struct InputReader {
    const DeclarationPageWidget& page;
    // Parses the typed text rather than the edit's number, so the value keeps the Quantity form
    // the page stores.
    static Quantity Parsed(const NumberEdit* e) { return Quantity::Parse(e->text().toStdString()); }
    void Number(const std::string& c, Quantity& q) {
        if (auto* e = InputOf<NumberEdit>(page, c)) q = Parsed(e);
    }
    void Whole(const std::string& c, std::int64_t& v) {
        // Only the whole part is kept, so typing "12.70" stores 12.
        if (auto* e = InputOf<NumberEdit>(page, c)) v = Parsed(e).WholePart();
    }
    void Index(const std::string& c, int& i) {
        // -1, meaning no item, is read as 0.
        if (auto* b = InputOf<QComboBox>(page, c)) i = std::max(b->currentIndex(), 0);
    }
    void Zone(const std::string& c, std::string& s) {
        if (auto* b = InputOf<QComboBox>(page, c)) s = b->currentText().toStdString();
    }
    void Rank(const std::string& c, std::string& s) { Zone(c, s); }
    void YesNo(const std::string& c, bool& v) {
        if (auto* b = InputOf<QCheckBox>(page, c)) v = b->isChecked();
    }
};

std::string Upper(std::string text) {
    // The cast to unsigned char keeps std::toupper defined for bytes above 127. For example,
    // "Sold1" becomes "SOLD1".
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

std::vector<std::string> PageColumns(int n) {
    // The columns depend only on the page number, so a page reset with empty defaults is enough to
    // list them.
    DeclarationPage page = ResetPage(n, PageDefaults{});
    ColumnCollector collector;
    page_fields::Visit(page, collector);
    return collector.columns;
}

// --- one page ---------------------------------------------------------------------

DeclarationPageWidget::DeclarationPageWidget(int number, const QString& title,
                                             const PageServices& services, QWidget* parent)
    : QWidget(parent),
      number_(number),
      services_(services),
      shown_(ResetPage(number, PageDefaults{})) {
    // shown_ is initialised to a reset page, so Current has a base to read into even before the
    // first Load.
    setObjectName(QStringLiteral("Pagina%1").arg(number));
    auto* outer = new QVBoxLayout(this);
    auto* heading = new QLabel(title, this);
    SetTextRole(heading, TextRole::Heading);
    outer->addWidget(heading);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    body_ = new QVBoxLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Modi%1").arg(number));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(panel);
    row->addWidget(new QLabel(QStringLiteral("Pagina are modificari nememorate"), panel));
    row->addStretch(1);
    saveButton_ = new QPushButton(QStringLiteral("Memoreaza modificarile"), panel);
    saveButton_->setObjectName(QStringLiteral("Memoreaza%1").arg(number));
    cancelButton_ = new QPushButton(QStringLiteral("Anuleaza modificarile"), panel);
    cancelButton_->setObjectName(QStringLiteral("Anuleaza%1").arg(number));
    row->addWidget(saveButton_);
    row->addWidget(cancelButton_);
    outer->addWidget(panel);
    // The changes panel stays hidden until MarkChanged, and SetClean hides it again.
    panel->hide();
    changesPanel_ = panel;

    connect(saveButton_, &QPushButton::clicked, this, [this] { Save(); });
    // "Anuleaza" drops the edits by reloading the page from the store; a load failure is shown,
    // not thrown.
    connect(cancelButton_, &QPushButton::clicked, this,
            [this] { Guarded(services_.messages, [this] { Load(idgos_); }); });
}

void DeclarationPageWidget::Load(std::int64_t idgos) {
    idgos_ = idgos;
    store::Store& store = services_.store;
    const DeclarationPage page = LoadPage(store, idgos, number_, LoadPageDefaults(store));
    const std::optional<Household> household = ReadHousehold(store, idgos);
    Show(page);
    // A household that cannot be read counts as not a legal person.
    OnLoaded(household.has_value() && household->tip == kPersonTypeLegal);
    // Comes after Show and OnLoaded, so the page starts clean after loading.
    SetClean();
}

// A store or file failure is shown and the page keeps what was typed.
bool DeclarationPageWidget::Save() {
    SaveOutcome outcome;
    if (!Guarded(services_.messages, [&] {
            outcome = SavePage(services_.store, services_.options, idgos_, Current());
        }))
        return false;
    if (outcome.refusal) {
        ShowRefusal(*outcome.refusal);
        return false;
    }
    if (outcome.notice) {
        // With a notice, the page is reloaded and left clean, so what was typed is replaced by
        // what the store now holds, and false is returned.
        Guarded(services_.messages, [this] { Load(idgos_); });
        ShowNotice(services_.messages, *outcome.notice);
        return false;
    }
    // Later reads start from the saved values. The return value reports whether anything was
    // written, even though the page is clean either way.
    shown_ = Current();
    SetClean();
    return outcome.written;
}

void DeclarationPageWidget::Reset() {
    Show(ResetPage(number_, LoadPageDefaults(services_.store)));
    // Comes after Show, because Show suppresses MarkChanged; the defaults then count as unsaved
    // edits until saved.
    MarkChanged();
}

DeclarationPage DeclarationPageWidget::Current() const {
    // Starting from shown_ lets fields without an input keep their shown values.
    DeclarationPage page = shown_;
    InputReader reader{*this};
    page_fields::Visit(page, reader);
    return page;
}

QWidget* DeclarationPageWidget::Input(const std::string& column) const {
    const auto it = inputs_.find(column);
    return it != inputs_.end() ? it->second : nullptr;
}

NumberEdit* DeclarationPageWidget::AddNumber(const std::string& column, NumberShape shape) {
    auto* edit = new NumberEdit(shape.decimals, false, this, shape.wholeDigits);
    // The page table's field bounds what may be typed, whatever the shape.
    edit->LimitToCatalogueField(PageTable(number_), column);
    edit->SetKind(shape.kind);
    // Two characters beyond the digits. For example, 7 whole digits and 2 decimals give 11 widths
    // of '9', plus 16 pixels.
    const int chars = shape.wholeDigits + shape.decimals + 2;
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('9')) * chars + 16);
    edit->setAlignment(Qt::AlignRight);
    // Edits made while Show fills the page are ignored by MarkChanged through filling_.
    connect(edit, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    Bind(column, edit);
    return edit;
}

QComboBox* DeclarationPageWidget::AddChoice(const std::string& column, const QStringList& items) {
    auto* box = new QComboBox(this);
    box->addItems(items);
    connect(box, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    Bind(column, box);
    return box;
}

QCheckBox* DeclarationPageWidget::AddYesNo(const std::string& column, const QString& caption) {
    auto* box = new QCheckBox(caption, this);
    connect(box, &QCheckBox::toggled, this, [this] { MarkChanged(); });
    Bind(column, box);
    return box;
}

void DeclarationPageWidget::AddNumberRow(QGridLayout* grid, int row, const QString& caption,
                                         const std::vector<std::string>& columns,
                                         NumberShape shape) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    int column = 1;
    for (const std::string& name : columns) grid->addWidget(AddNumber(name, shape), row, column++);
}

void DeclarationPageWidget::AddTitles(QGridLayout* grid, int row, const QStringList& titles) {
    int column = 1;
    for (const QString& title : titles) {
        auto* label = new QLabel(title);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, row, column++);
    }
}

void DeclarationPageWidget::Bind(const std::string& column, QWidget* input) {
    input->setObjectName(QString::fromStdString(column));
    // Binding a column again replaces its map entry, so Input then returns the later widget.
    inputs_[column] = input;
}

void DeclarationPageWidget::Show(const DeclarationPage& page) {
    // Raised while the writer sets the inputs, so their change signals do not mark the page
    // changed.
    filling_ = true;
    shown_ = page;
    InputWriter writer{*this};
    page_fields::Visit(shown_, writer);
    filling_ = false;
}

void DeclarationPageWidget::MarkChanged() {
    if (filling_) return;
    changed_ = true;
    changesPanel_->show();
    emit changed();
}

void DeclarationPageWidget::SetClean() {
    changed_ = false;
    changesPanel_->hide();
}

void DeclarationPageWidget::ShowRefusal(const Refusal& refusal) {
    // The refusal names the field as its input is captioned ("Sold1"); the
    // input is named after its column ("SOLD1").
    WidgetComplaint complaint(this);
    // When no input has the upper-cased name, the complaint is still shown, just without an input
    // to point at.
    if (QWidget* input = Input(Upper(refusal.field))) complaint.Map(refusal.field, input);
    complaint.Complain(refusal.field, refusal.text);
}

// --- the stack of pages ----------------------------------------------------------------

DeclarationPagesView::DeclarationPagesView(const PageServices& services, QWidget* parent)
    : QStackedWidget(parent), services_(services) {
    // The blank widget takes index 0, so stack index n is page n and setCurrentIndex(n) needs no
    // offset; the in-year page follows the numbered ones.
    addWidget(new QWidget(this));  // no page
    for (int n = 1; n <= kDeclarationPages; ++n) {
        pages_.push_back(MakePageWidget(n, services, this));
        addWidget(pages_.back());
    }
    inYear_ = new InYearPage(services.store, services.messages, this);
    // The classification codes are offered only when there is a user.
    if (services.user != nullptr) inYear_->OfferClassificationCodes(*services.user);
    addWidget(inYear_);
    setCurrentIndex(0);
}

DeclarationPageWidget* DeclarationPagesView::page(int n) const {
    // Null for index 0, the in-year page and anything outside 1..kDeclarationPages, which
    // AskToSave treats as nothing to save.
    if (n < 1 || n > kDeclarationPages) return nullptr;
    return pages_[static_cast<std::size_t>(n - 1)];
}

bool DeclarationPagesView::AskToSave() {
    DeclarationPageWidget* current = page(active_);
    if (current == nullptr || !current->IsChanged()) return true;
    const Answer answer =
        services_.messages.Show(kUnsavedTitle, kUnsavedText, kButtonsDaNu, MessageKind::Confirmare);
    // True means the page may be left: any answer but Da leaves the edits unsaved. After Da, the
    // page may be left only if it is clean, so a refusal or a store failure keeps it.
    if (answer != Answer::Da) return true;
    current->Save();
    return !current->IsChanged();
}

bool DeclarationPagesView::ShowPage(int n, std::int64_t idgos) {
    // An index out of range, or the page already shown, is a no-op that reports success.
    if (n < 0 || n > kPageCount || n == active_) return true;
    if (!AskToSave()) return false;
    if (DeclarationPageWidget* next = page(n))
        Guarded(services_.messages, [&] { next->Load(idgos); });
    if (n == kPageCount) Guarded(services_.messages, [&] { inYear_->Load(idgos); });
    active_ = n;
    setCurrentIndex(n);
    return true;
}

bool DeclarationPagesView::ConfirmClose() {
    // With the pages locked, closing does not ask about unsaved changes.
    if (services_.options.pagesLocked()) return true;
    return AskToSave();
}

}  // namespace velmora
