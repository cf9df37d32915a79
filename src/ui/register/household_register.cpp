/*
 * Runs the household register screen, a modal dialog whose widgets are built once in the
 * constructor and refilled on every opening. A filter change or a navigation step produces a
 * RegisterView, which ShowView puts into the filter fields, the household list and the
 * identification labels. Writes the screen makes to its own fields run under refreshGuard_, so
 * their change signals start no new refresh. The page list switches a stacked area whose index
 * equals the page number; declaration pages go through the attached PageHost, which can refuse a
 * switch or a close. Each button action calls a register service, shows a refusal as a balloon at
 * its field and then reopens the list.
 */
#include "ui/register/household_register.h"
#include "ui/components/qt_text.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "admin/localities.h"
#include "core/text.h"
#include "register/daily_update.h"
#include "register/pages.h"
#include "ui/components/application_look.h"
#include "ui/components/guarded.h"
#include "ui/components/number_format.h"
#include "ui/components/upper_edit.h"
#include "ui/register/fixed_tax_dialog.h"
#include "ui/register/household_editor.h"

namespace velmora {
namespace {

// The page list: "Identificare gospodarie", the heading, the declaration
// pages and the in-year page.
constexpr std::array<const char*, kPageListEntries> kPageEntries = {
    "Identificare gospodarie",
    "   Categorii de taxe",
    "   - teren extravilan",
    "   - cladiri",
    "   - cladiri anexe",
    "   - teren intravilan",
    "   - mijloace de transport",
    "   - pasune",
    "   - alte taxe",
    "   - auto.transp.peste 12 tone",
    "   - auto combinatii peste 12 t",
    "   - mijloace transport pe apa",
    "   - Restante",
    "Taxe si amenzi in cursul anului",
};

// A read-only value on the identification page: its text can be selected and copied but not
// edited.
QLabel* ValueLabel() {
    auto* label = new QLabel;
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(120);
    return label;
}

// Runs ACTION with the guard raised, so the change events of its own writes
// to the fields do nothing.
template <typename Action>
void RunQuietly(int& guard, Action&& action) {
    // The guard is a counter, not a flag, so nested quiet blocks keep it raised until the
    // outermost one ends.
    ++guard;
    try {
        action();
    } catch (...) {
        // The guard is lowered before the exception is rethrown; otherwise a failed refresh would
        // leave every later filter change and row change ignored.
        --guard;
        throw;
    }
    --guard;
}

}  // namespace

// The list has one entry more than there are pages because of the heading at entry 1: entry 0
// gives page 0, entry 2 gives page 1, entry 13 gives page 12, and entry 1 or an out-of-range entry
// gives none.
std::optional<int> PageOfListEntry(int entry) {
    if (entry == 0) return kIdentificationPage;
    if (entry == kPageListHeading || entry < 0 || entry >= kPageListEntries) return std::nullopt;
    return entry - 1;
}

HouseholdRegister::HouseholdRegister(AppState& state, Messages& messages, Progress& progress,
                                     QWidget* parent)
    : QDialog(parent), state_(state), messages_(messages), progress_(progress) {
    setObjectName(QStringLiteral("TGospodarii"));
    setWindowTitle(QStringLiteral("Gospodarii"));
    pageArea_ = new QStackedWidget;
    pageWidgets_[0] = BuildIdentificationPage();
    pageArea_->addWidget(pageWidgets_[0]);
    // Each declaration page gets a centred placeholder label at stack index equal to its page
    // number, titled by list entry page + 1 with its indent trimmed; page 1 takes "teren
    // extravilan".
    for (int page = 1; page <= kLastPage; ++page) {
        auto* placeholder =
            new QLabel(Q(kPageEntries[static_cast<std::size_t>(page + 1)]).trimmed());
        placeholder->setAlignment(Qt::AlignCenter);
        pageWidgets_[static_cast<std::size_t>(page)] = placeholder;
        pageArea_->addWidget(placeholder);
    }

    // The header names the household above a declaration page; it stays hidden on the
    // identification page.
    header_ = new QWidget;
    auto* headerLayout = new QHBoxLayout(header_);
    headerLocality_ = new QLabel;
    headerName_ = new QLabel;
    SetTextRole(headerLocality_, TextRole::Emphasis);
    SetTextRole(headerName_, TextRole::Emphasis);
    headerLayout->addWidget(headerLocality_);
    headerLayout->addWidget(headerName_, 1);
    header_->hide();

    auto* right = new QVBoxLayout;
    right->addWidget(header_);
    right->addWidget(pageArea_, 1);
    right->addWidget(BuildPaymentButtons());
    right->addWidget(BuildButtons());

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(BuildPageList());
    layout->addLayout(right, 1);

    // A refusal that names the household list field is shown as a balloon at the list.
    complaint_.Map(kHouseholdListField, households_);
    // The editor and the fixed-tax dialog are created once and reused for every add, modify or
    // bulk action.
    editor_ = new HouseholdEditor(this);
    fixedTax_ = new FixedTaxDialog(this);
}

HouseholdRegister::~HouseholdRegister() = default;

QWidget* HouseholdRegister::BuildFilterRow() {
    auto* row = new QWidget;
    auto* layout = new QFormLayout(row);
    locality_ = new QComboBox;
    locality_->setObjectName(QStringLiteral("SatCombo"));
    locality_->setMinimumWidth(260);
    name_ = new UpperEdit(40);
    name_->setObjectName(QStringLiteral("NumeEdit"));
    rol_ = new UpperEdit(9);
    rol_->setObjectName(QStringLiteral("RolEdit"));
    layout->addRow(QStringLiteral("Localitatea"), locality_);
    layout->addRow(QStringLiteral("Nume"), name_);
    layout->addRow(QStringLiteral("Nr.ROL"), rol_);
    // Each filter field passes its own sender, so the refresh knows which field the person
    // changed.
    connect(locality_, &QComboBox::currentIndexChanged, this,
            [this] { Guarded(messages_, [&] { FilterChanged(FilterSender::Locality); }); });
    connect(name_, &QLineEdit::textChanged, this,
            [this] { Guarded(messages_, [&] { FilterChanged(FilterSender::Name); }); });
    connect(rol_, &QLineEdit::textChanged, this,
            [this] { Guarded(messages_, [&] { FilterChanged(FilterSender::Rol); }); });
    return row;
}

QWidget* HouseholdRegister::BuildIdentificationPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);

    auto* left = new QVBoxLayout;
    left->addWidget(BuildFilterRow());
    households_ = new QListWidget;
    households_->setObjectName(QString::fromLatin1(kHouseholdListField));
    left->addWidget(households_, 1);
    auto* navigation = new QHBoxLayout;
    const std::array<const char*, 4> captions = {"Prima gospodarie", "Gospodaria precedenta",
                                                 "Urmatoarea gospodarie", "Ultima gospodarie"};
    const std::array<const char*, 4> arrows = {"|<", "<", ">", ">|"};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        navigation_[i] = new QPushButton(QString::fromLatin1(arrows[i]));
        navigation_[i]->setToolTip(QString::fromLatin1(captions[i]));
        navigation_[i]->setAccessibleName(QString::fromLatin1(captions[i]));
        navigation_[i]->setAutoDefault(false);
        navigation->addWidget(navigation_[i]);
    }
    left->addLayout(navigation);
    layout->addLayout(left, 1);

    // Row changes caused by ShowView filling the list come while the guard is raised and are
    // ignored; only a person's choice moves the current household.
    connect(households_, &QListWidget::currentRowChanged, this, [this](int row) {
        Guarded(messages_, [&] {
            if (refreshGuard_ == 0) MoveTo(row);
        });
    });
    connect(navigation_[0], &QPushButton::clicked, this,
            [this] { Guarded(messages_, [&] { MoveTo(0); }); });
    connect(navigation_[1], &QPushButton::clicked, this, [this] {
        Guarded(messages_, [&] {
            // Previous does nothing on the first row or when no household is current.
            if (view_.current && *view_.current > 0) MoveTo(static_cast<int>(*view_.current) - 1);
        });
    });
    connect(navigation_[2], &QPushButton::clicked, this, [this] {
        Guarded(messages_, [&] {
            // Next relies on MoveTo to ignore the row past the end.
            if (view_.current) MoveTo(static_cast<int>(*view_.current) + 1);
        });
    });
    connect(navigation_[3], &QPushButton::clicked, this,
            [this] { Guarded(messages_, [&] { MoveTo(static_cast<int>(view_.count()) - 1); }); });

    auto* details = new QGroupBox(QStringLiteral("Gospodaria"));
    auto* form = new QFormLayout(details);
    type_ = ValueLabel();
    code_ = ValueLabel();
    address_ = ValueLabel();
    noIncreases_ = ValueLabel();
    noIncreasesCaption_ = new QLabel(QStringLiteral("Fara majorari"));
    form->addRow(QStringLiteral("Tip persoana"), type_);
    form->addRow(QStringLiteral("CNP / CUI"), code_);
    form->addRow(QStringLiteral("Adresa"), address_);
    form->addRow(noIncreasesCaption_, noIncreases_);

    auto* scutiri = new QGroupBox(QStringLiteral("Scutiri"));
    auto* scutiriForm = new QFormLayout(scutiri);
    const std::array<const char*, 4> exemptions = {"Cladiri, cladiri anexe",
                                                   "Teren curti - constructii",
                                                   "Mijloace de transport", "Teren intravilan"};
    // The order of these captions must match the flags array in ShowCurrent: scclad, sccc, scauto,
    // scti.
    for (std::size_t i = 0; i < exemptions.size(); ++i) {
        exemptions_[i] = ValueLabel();
        scutiriForm->addRow(QString::fromLatin1(exemptions[i]), exemptions_[i]);
    }
    auto* extravilanRow = new QHBoxLayout;
    extravilan_ = ValueLabel();
    extravilan_->setMinimumWidth(60);
    extravilanRow->addWidget(extravilan_);
    extravilanRow->addWidget(new QLabel(QStringLiteral("lei.")));
    extravilanRow->addStretch(1);
    scutiriForm->addRow(QStringLiteral("Teren extravilan"), extravilanRow);

    remarks_ = ValueLabel();
    remarks_->setWordWrap(true);
    form->addRow(scutiri);
    form->addRow(QStringLiteral("Observatii"), remarks_);
    auto* countRow = new QHBoxLayout;
    count_ = new QLabel(QStringLiteral("0"));
    countRow->addWidget(new QLabel(QStringLiteral("Total gospodarii afisate:")));
    countRow->addWidget(count_);
    countRow->addStretch(1);
    form->addRow(countRow);
    layout->addWidget(details, 1);
    return page;
}

QWidget* HouseholdRegister::BuildPageList() {
    pages_ = new QListWidget;
    for (const char* text : kPageEntries) pages_->addItem(QString::fromLatin1(text));
    // The heading entry is only a caption; choosing it selects no page.
    MarkHeadingItem(pages_->item(kPageListHeading));
    pages_->setFixedWidth(240);
    connect(pages_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Guarded(messages_, [&] { ChoosePageEntry(pages_->row(item)); });
    });
    // Activation (Enter on an entry) is handled like a click, so the pages can also be chosen from
    // the keyboard.
    connect(pages_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        Guarded(messages_, [&] { ChoosePageEntry(pages_->row(item)); });
    });
    return pages_;
}

QWidget* HouseholdRegister::BuildButtons() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    add_ = new QPushButton(QStringLiteral("&Adauga gospodarie"));
    modify_ = new QPushButton(QStringLiteral("&Modifica gospodarie"));
    delete_ = new QPushButton(QStringLiteral("&Sterge gospodarie"));
    close_ = new QPushButton(QStringLiteral("Inchide"));
    for (QPushButton* button : {add_, modify_, delete_, close_}) {
        // With auto-default off, Enter in a filter field does not press one of these buttons.
        button->setAutoDefault(false);
        layout->addWidget(button);
    }
    // The stretch goes in before the fourth button, so Inchide sits apart on the right.
    layout->insertStretch(3, 1);
    connect(add_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { AddGospodarie(); }); });
    connect(modify_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { ModifyGospodarie(); }); });
    connect(delete_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { DeleteGospodarie(); }); });
    // Closing goes through reject and then done, so the page host can still keep the screen open.
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

QWidget* HouseholdRegister::BuildPaymentButtons() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    addToPayment_ = new QPushButton(QStringLiteral("A&dauga Gospodaria la plata"));
    addAll_ = new QPushButton(QStringLiteral("Adauga toata &Localitatile la plata"));
    fixedQuantity_ = new QPushButton(QStringLiteral("Adauga la Alte taxe o cantitate fi&xa"));
    taxToAll_ = new QPushButton(QStringLiteral("Adauga o taxa la to&ti"));
    for (QPushButton* button : {addToPayment_, addAll_, fixedQuantity_, taxToAll_}) {
        button->setAutoDefault(false);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    connect(addToPayment_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { AddLaPlata(); }); });
    connect(addAll_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [&] { AddAllPlata(false); }); });
    connect(fixedQuantity_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { LbSpeedButton6Click(); }); });
    connect(taxToAll_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { LbButton5Click(); }); });
    return row;
}

void HouseholdRegister::SetPageHost(PageHost host) {
    // A previous host widget is taken out of the stack and deleted later, because its own signals
    // may still be running.
    if (host_.widget != nullptr) {
        pageArea_->removeWidget(host_.widget);
        host_.widget->deleteLater();
    }
    host_ = std::move(host);
    if (host_.widget != nullptr) pageArea_->addWidget(host_.widget);
    // Removing or adding a stack widget can change the current one, so the active page's index is
    // selected again.
    pageArea_->setCurrentIndex(activePage_);
}

void HouseholdRegister::PrepareRegister() {
    RunQuietly(refreshGuard_, [&] {
        // A declaration page left open from an earlier session is closed for its household first;
        // its answer is not checked, because the screen is reset anyway.
        if (host_.show && activePage_ != kIdentificationPage && !view_.rows.empty())
            host_.show(kIdentificationPage, view_.currentHousehold()->idgos);
        activePage_ = kIdentificationPage;
        pageArea_->setCurrentIndex(kIdentificationPage);
        header_->hide();
        pages_->clearSelection();
        // With no list row current, no page entry is shown as chosen.
        pages_->setCurrentRow(-1);
        // The localities as the tables hold them now: one the administrator
        // has just added is offered without a restart.
        if (state_.store) state_.localities = BuildLocalityList(*state_.store);
        locality_->clear();
        for (const std::string& locality : state_.localities) locality_->addItem(Q(locality));
        // Index -1 leaves the locality empty, so the first refresh starts from an unfiltered
        // locality.
        locality_->setCurrentIndex(-1);
        name_->clear();
        rol_->clear();
        remarks_->clear();
        const bool noIncreasesShown = state_.options.noIncreasesShown();
        noIncreases_->setVisible(noIncreasesShown);
        noIncreasesCaption_->setVisible(noIncreasesShown);
    });
    // The old view is dropped after the guard is lowered, so FilterChanged starts with no active
    // filter and no current household.
    view_ = RegisterView{};
    FilterChanged(FilterSender::Locality);
}

void HouseholdRegister::OpenRegister() {
    // Without an open store the screen is not shown at all.
    if (!state_.store) return;
    try {
        PrepareRegister();
    } catch (const std::exception& error) {
        ShowError(messages_, error);
        return;
    }
    // The screen is shown only when its preparation succeeded; an error is reported and the screen
    // stays closed.
    exec();
}

std::optional<std::int64_t> HouseholdRegister::CurrentId() const {
    if (const Household* h = view_.currentHousehold()) return h->idgos;
    return std::nullopt;
}

void HouseholdRegister::FilterChanged(FilterSender sender) {
    // Writes made by the screen itself (under the guard) and a missing store start no refresh.
    if (refreshGuard_ > 0 || !state_.store) return;
    RegisterFilterInput input;
    input.sender = sender;
    input.locality = locality_->currentText().toStdString();
    input.name = name_->text().toStdString();
    input.rol = rol_->text().toStdString();
    // The filter currently applied and the current household's id go to the service together with
    // the typed fields, so it can tell what changed and which household to keep current.
    input.active = view_.filter;
    try {
        ShowView(RefreshRegister(*state_.store, input, CurrentId()));
    } catch (const std::exception& error) {
        ShowError(messages_, error);
    }
}

void HouseholdRegister::ShowView(RegisterView view) {
    view_ = std::move(view);
    RunQuietly(refreshGuard_, [&] {
        // Fields are written only when their text differs, so a field the person is typing in
        // keeps its cursor.
        if (locality_->currentText() != Q(view_.locality)) {
            // A locality that is not in the box yet, for example one just stored, is added before
            // it is selected.
            if (!view_.locality.empty() && locality_->findText(Q(view_.locality)) < 0)
                locality_->addItem(Q(view_.locality));
            locality_->setCurrentIndex(
                view_.locality.empty() ? -1 : locality_->findText(Q(view_.locality)));
        }
        if (name_->text() != Q(view_.name)) name_->setText(Q(view_.name));
        if (rol_->text() != Q(view_.rol)) rol_->setText(Q(view_.rol));
        households_->clear();
        for (const Household& h : view_.rows) households_->addItem(Q(h.numep));
        households_->setCurrentRow(view_.current ? static_cast<int>(*view_.current) : -1);
    });
    // The labels are filled after the guard is lowered; ShowCurrent only writes labels, which emit
    // no filter signals.
    ShowCurrent();
}

void HouseholdRegister::MoveTo(int row) {
    // Rows out of range, including -1 from an empty list, leave the view as it is.
    if (row < 0 || static_cast<std::size_t>(row) >= view_.count()) return;
    view_.current = static_cast<std::size_t>(row);
    const Household& h = *view_.currentHousehold();
    // The filter fields are set to the chosen household's locality, name and ROL, so they show
    // which household is current.
    view_.locality = h.satul;
    view_.name = h.numep;
    view_.rol = h.rol;
    ShowView(view_);
}

void HouseholdRegister::ShowCurrent() {
    const SelectionInfo info = SelectionRefresh(view_);
    remarks_->setText(Q(info.remarks));
    count_->setText(Q(info.count));
    const Household empty;
    // With no household shown, a default-constructed Household supplies the values, so the same
    // code fills every label.
    const Household& h = info.shown ? *info.shown : empty;
    const bool shown = info.shown.has_value();
    // Type, no-increases, exemptions, extravilan and the header name are blanked explicitly when
    // no household is shown; code, address and header locality take the default Household's
    // values.
    type_->setText(shown ? Q(h.tip) : QString());
    code_->setText(Q(h.cnp));
    address_->setText(Q(h.adresa));
    noIncreases_->setText(shown ? Q(h.notax) : QString());
    const std::array<bool, 4> flags = {h.scclad, h.sccc, h.scauto, h.scti};
    for (std::size_t i = 0; i < flags.size(); ++i)
        exemptions_[i]->setText(shown ? QString::fromLatin1(FlagText(flags[i])) : QString());
    extravilan_->setText(shown ? FormatLei(h.scte) : QString());
    headerLocality_->setText(Q(h.satul));
    headerName_->setText(shown ? Q(h.numep) + QStringLiteral(", nr.ROL: ") + Q(h.rol) : QString());
}

void HouseholdRegister::ChoosePageEntry(int entry) {
    if (const std::optional<int> page = PageOfListEntry(entry)) ShowPage(*page);
    // The list marks the page shown, whatever was chosen.
    const QSignalBlocker blocker(pages_);
    // The page list row is worked out from the page now shown, not from the entry chosen: choosing
    // the heading, or a switch the host refused, puts the marker back on the page that stays, for
    // example row 4 for page 3.
    pages_->setCurrentRow(activePage_ == kIdentificationPage ? 0 : activePage_ + 1);
}

void HouseholdRegister::ShowPage(int page) {
    // With no households there is nothing to show a page for, and asking for the page already
    // shown is ignored.
    if (view_.rows.empty() || page < 0 || page > kLastPage || page == activePage_) return;
    // The host may refuse (its page's save was refused); then nothing changes and the refused page
    // stays active.
    if (host_.show && !host_.show(page, *CurrentId())) return;
    if (page != kIdentificationPage) emit pageRequested(page);
    activePage_ = page;
    // All declaration pages share the host widget when one is attached; otherwise the page's
    // placeholder at its own index is shown.
    if (host_.widget != nullptr && page != kIdentificationPage)
        pageArea_->setCurrentWidget(host_.widget);
    else
        pageArea_->setCurrentIndex(page);
    header_->setVisible(page != kIdentificationPage);
}

void HouseholdRegister::done(int result) {
    // Every way out (Esc, Inchide, the automatic run) comes through here, and while the screen is
    // visible the host can keep it open.
    if (isVisible() && host_.confirmClose && !host_.confirmClose()) return;
    QDialog::done(result);
}

std::optional<Household> HouseholdRegister::RunEditor(const QString& title,
                                                      const Household& household,
                                                      std::optional<std::int64_t> editedId) {
    store::Store& store = *state_.store;
    // Localities and addresses are read from the store each time, so the editor offers what is
    // stored now.
    editor_->Prepare(title, household, BuildLocalityList(store), KnownAddresses(store),
                     state_.options.noIncreasesShown(), [&store, editedId](Household& typed) {
                         return CheckHousehold(store, typed, editedId);
                     });
    if (editor_->exec() != QDialog::Accepted) return std::nullopt;
    return editor_->accepted();
}

bool HouseholdRegister::LeavePageBeforeMoving() {
    if (activePage_ == kIdentificationPage) return true;
    // Choosing entry 0 goes through ShowPage and so through the host; if the host refuses, the
    // page stays and this reports false.
    ChoosePageEntry(0);
    return activePage_ == kIdentificationPage;
}

void HouseholdRegister::AddGospodarie() {
    if (!state_.store || !LeavePageBeforeMoving()) return;
    try {
        const std::optional<Household> typed =
            RunEditor(QString::fromLatin1(kAddHouseholdTitle),
                      NewHousehold(locality_->currentText().toStdString()), std::nullopt);
        if (!typed) return;
        const HouseholdOutcome outcome = AddHousehold(*state_.store, *typed, state_.localities);
        if (outcome.refusal) {
            complaint_.Complain(outcome.refusal->field, outcome.refusal->text);
            return;
        }
        // The list is reopened on the new household's locality with the new household current,
        // even when the filter showed another locality.
        ShowView(ReopenRegister(*state_.store, RegisterFilter{typed->satul, std::nullopt},
                                outcome.idgos));
    } catch (const std::exception& error) {
        ShowError(messages_, error);
    }
}

void HouseholdRegister::ModifyGospodarie() {
    if (!state_.store) return;
    // Modifying keeps the same household current, so no page has to be left first; only the check
    // on the view comes before the editor.
    if (const std::optional<Refusal> refusal = CheckHouseholdToModify(view_)) {
        complaint_.Complain(refusal->field, refusal->text);
        return;
    }
    try {
        // A copy is kept because ShowView below replaces view_, and with it the household it
        // points into.
        const Household current = *view_.currentHousehold();
        const std::optional<Household> changed =
            RunEditor(QString::fromLatin1(kModifyHouseholdTitle), current, current.idgos);
        if (!changed) return;
        const HouseholdOutcome outcome =
            ModifyHousehold(*state_.store, current.idgos, *changed, state_.localities);
        if (outcome.refusal) {
            complaint_.Complain(outcome.refusal->field, outcome.refusal->text);
            return;
        }
        // The list is reopened on the locality the household has after the change, with the same
        // id current.
        ShowView(ReopenRegister(*state_.store, RegisterFilter{changed->satul, std::nullopt},
                                current.idgos));
    } catch (const std::exception& error) {
        ShowError(messages_, error);
    }
}

void HouseholdRegister::DeleteGospodarie() {
    if (!state_.store || !LeavePageBeforeMoving()) return;
    try {
        const HouseholdDeleteOutcome outcome =
            DeleteHousehold(*state_.store, view_, messages_, progress_);
        if (outcome.refusal) {
            complaint_.Complain(outcome.refusal->field, outcome.refusal->text);
            return;
        }
        // A delete the person called off leaves the list as it is.
        if (!outcome.deleted) return;
        // The previous filter is kept, and the household the service names as next becomes
        // current.
        ShowView(ReopenRegister(*state_.store, view_.filter, outcome.next));
    } catch (const std::exception& error) {
        // The progress display is closed before the error is shown, because the failure may have
        // come in the middle of the run.
        progress_.Finish();
        ShowError(messages_, error);
    }
}

void HouseholdRegister::AddLaPlata() {
    if (!state_.store) return;
    try {
        const AddToPaymentOutcome outcome =
            AddHouseholdToPayment(*state_.store, state_.constants, state_.options, view_,
                                  locality_->currentText().toStdString(), messages_, progress_);
        if (outcome.refusal) complaint_.Complain(outcome.refusal->field, outcome.refusal->text);
    } catch (const std::exception& error) {
        ShowError(messages_, error);
    }
}

void HouseholdRegister::ShowRunHousehold(const Household& household) {
    // The household is looked up by id in the rows now listed; if it is not there the screen is
    // left unchanged.
    for (std::size_t i = 0; i < view_.rows.size(); ++i) {
        if (view_.rows[i].idgos != household.idgos) continue;
        view_.current = i;
        view_.name = household.numep;
        view_.rol = household.rol;
        // The list row and the filter texts are set quietly, so marking the household starts no
        // refresh of the list.
        RunQuietly(refreshGuard_, [&] {
            households_->setCurrentRow(static_cast<int>(i));
            name_->setText(Q(household.numep));
            rol_->setText(Q(household.rol));
        });
        ShowCurrent();
        return;
    }
}

PostingCounts HouseholdRegister::AddAllPlata(bool unattended) {
    PostingCounts counts;
    // With no store, or when the run fails, the counts stay at their default values.
    if (!state_.store) return counts;
    PostingWatcher watcher;
    // The list follows the run: each locality is chosen in turn (its first
    // household current) and each household is marked before it is posted.
    watcher.localityChosen = [this](const std::string& locality) {
        ShowView(
            ReopenRegister(*state_.store, RegisterFilter{locality, std::nullopt}, std::nullopt));
    };
    watcher.householdReached = [this](const Household& household) { ShowRunHousehold(household); };
    try {
        counts =
            AddAllLocalities(*state_.store, state_.constants, state_.options, state_.localities,
                             view_.rows.empty(), unattended, messages_, progress_, watcher);
    } catch (const std::exception& error) {
        ShowError(messages_, error);
    }
    return counts;
}

void HouseholdRegister::StartAutoAdd() {
    // The object name marks that the timer is already set up, so repeated calls connect the
    // timeout only once and the run does not start twice.
    if (startAutoAdd_.objectName().isEmpty()) {
        startAutoAdd_.setObjectName(QStringLiteral("StartAutoAdd"));
        startAutoAdd_.setSingleShot(true);
        connect(&startAutoAdd_, &QTimer::timeout, this, [this] {
            // The run reports its own errors; the screen is closed afterwards anyway, still
            // through done and the host's close check.
            AddAllPlata(true);
            done(QDialog::Accepted);
        });
    }
    // Starting again restarts the single-shot delay instead of adding a second firing.
    startAutoAdd_.start(kAutoAddDelayMs);
}

void HouseholdRegister::RefreshAfterBulkChange(int page) {
    // The current household is passed on, so it stays current after the list is read again.
    ShowView(ReopenRegister(*state_.store, view_.filter, CurrentId()));
    // The page shown is read again so it shows what was just stored.
    if (activePage_ == page && host_.show && CurrentId()) {
        const std::int64_t id = *CurrentId();
        // The host is made to leave the page and show it again, so it reloads the stored values;
        // if leaving is refused, the page is not reloaded.
        if (host_.show(kIdentificationPage, id)) host_.show(page, id);
    }
}

void HouseholdRegister::LbSpeedButton6Click() {
    if (!state_.store) return;
    // The filter box is trimmed, so a locality of blanks counts as none chosen.
    const std::string locality = Trim(locality_->currentText().toStdString());
    if (const std::optional<Refusal> refusal = CheckLocalityChosen(locality)) {
        complaint_.Complain(refusal->field, refusal->text);
        return;
    }
    const std::vector<std::string> taxes(kOtherTaxes.begin(), kOtherTaxes.end());
    // The choice of tax and the amount are asked before the store is touched; cancelling ends the
    // action.
    const std::optional<FixedTaxChoice> choice = fixedTax_->Ask(FixedTaxMode::Quantity, taxes);
    if (!choice) return;
    try {
        if (SetFixedQuantity(*state_.store, locality, choice->index, TruncatedNumber(choice->typed),
                             messages_))
            RefreshAfterBulkChange(Page7::kNumber);
    } catch (const std::exception& error) {
        ShowError(messages_, error);
    }
}

void HouseholdRegister::LbButton5Click() {
    if (!state_.store) return;
    const std::string locality = Trim(locality_->currentText().toStdString());
    if (const std::optional<Refusal> refusal = CheckLocalityChosen(locality)) {
        complaint_.Complain(refusal->field, refusal->text);
        return;
    }
    try {
        const std::optional<FixedTaxChoice> choice =
            fixedTax_->Ask(FixedTaxMode::Tax, FixedTaxChoices(*state_.store));
        if (!choice) return;
        if (AddTaxToAll(*state_.store, locality, choice->tax, choice->typed, messages_, progress_) >
            0)
            RefreshAfterBulkChange(kLastPage);
    } catch (const std::exception& error) {
        ShowError(messages_, error);
    }
}

}  // namespace velmora
