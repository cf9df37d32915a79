/*
 * Connects the list and register entries of the documents menu to one shared ListEntries object.
 * InstallListEntries creates that object once and captures it by shared pointer in every menu
 * action, and each action runs only while the state has an open store. Each entry asks for a
 * selection in a dialog that is created on first use, builds a ListRun from the application state
 * and the progress, calls the list writer and passes the result to the shared display. Direct ROL
 * printing sends the reports to the printer instead, and a printer-not-ready exception becomes an
 * error message.
 */
#include "ui/lists/list_entries.h"

#include <QDate>

#include "lists/arrears_list.h"
#include "lists/list_selection.h"
#include "lists/matricol_register.h"
#include "lists/rol_register.h"
#include "lists/to_collect_list.h"
#include "report/qt/report_printing.h"
#include "ui/components/date_edit.h"
#include "ui/lists/list_actions.h"
#include "ui/lists/list_selection_dialog.h"
#include "ui/lists/to_collect_dialog.h"
#include "ui/shell/main_window.h"

namespace velmora {

namespace {

constexpr const char* kMatricolTitle = "Registrul Matricol";
constexpr const char* kWithoutPatrimony = "Inclusiv gospodariile fara patrimoniu";
constexpr const char* kPrinterNotReady = "Imprimanta nu este pregatita sau nu este instalata!";

// The menu's lists, sharing one selection dialog.
class ListEntries {
  public:
    ListEntries(MainWindow& window, AppState& state, Messages& messages, Progress& progress)
        : window_(window), state_(state), messages_(messages), progress_(progress) {}

    std::optional<ListSelectionDialog::Choice> Choose(const char* title, const QString& box) {
        // The dialog is created on first use and then reused. It is parented to the main window,
        // so Qt deletes it with the window; this class never deletes it.
        if (dialog_ == nullptr) dialog_ = new ListSelectionDialog(&window_);
        // The localities are read from the store on every call, so localities added between two
        // lists show up in the combo.
        return dialog_->Choose(QString::fromLatin1(title), box, ListLocalities(*state_.store));
    }

    // A new ListRun is built on every call from the current store. It dereferences state_.store,
    // which the menu action checks for null before calling any entry.
    ListRun Run() { return {*state_.store, state_.paths, state_.constants, progress_}; }

    void Show(const ListResult& result) { ShowListResult(result, window_.fileOpener(), messages_); }

    void BalanceList(BalanceListKind kind) {
        const std::string title = BalanceListTitle(kind);
        // The check box caption names what the excluded ROLs lack: "Ramasite" for arrears,
        // "Plusuri" for the overpayments list.
        const char* what = kind == BalanceListKind::Arrears ? "Ramasite" : "Plusuri";
        const auto choice = Choose(
            title.c_str(), QStringLiteral("Excludem ROL-urile fara ") + QString::fromLatin1(what));
        // An empty optional means the person cancelled, so nothing is written or shown.
        if (!choice) return;
        Show(WriteBalanceList(Run(), choice->selection, kind, choice->entry));
    }

    void Matricol(MatricolKind kind) {
        const auto choice = Choose(kMatricolTitle, QString::fromLatin1(kWithoutPatrimony));
        if (!choice) return;
        Show(WriteMatricolRegister(Run(), choice->selection, kind));
    }

    void RolExport() {
        // An empty caption hides the check box, so selection.box comes back false for both ROL
        // entries.
        const auto choice = Choose(kRolRegisterTitle, QString());
        if (!choice) return;
        Show(ExportRolRegister(Run(), choice->selection, FromQDate(QDate::currentDate())));
    }

    void RolPrint() {
        const auto choice = Choose(kRolRegisterTitle, QString());
        if (!choice) return;
        // Only the printer-not-ready exception is caught here; any other exception from the ledger
        // build or the printing leaves this method.
        try {
            const PrintOutcome outcome = PrintRolRegister(
                Run(), choice->selection, FromQDate(QDate::currentDate()), messages_,
                [](const report::Report& r) { report::PrintReport(r); });
            // A notice is shown only when the print outcome carries one.
            if (outcome.notice) ShowNotice(messages_, *outcome.notice);
        } catch (const report::PrinterNotReady&) {
            messages_.Show(kRolPrintTitle, kPrinterNotReady, kButtonsOk, MessageKind::Eroare);
        }
    }

    void ToCollect() {
        // This dialog is separate from the list selection dialog and is also created once and
        // owned by the window.
        if (toCollect_ == nullptr) toCollect_ = new ToCollectDialog(&window_);
        const auto choice = toCollect_->Choose(ListLocalities(*state_.store), QDate::currentDate());
        if (!choice) return;
        // The choice fields are passed in the order entry, locality, date, withOverpaid,
        // withoutDebts.
        Show(WriteToCollectList(Run(), {choice->entry, choice->locality, choice->date,
                                        choice->withOverpaid, choice->withoutDebts}));
    }

  private:
    MainWindow& window_;
    AppState& state_;
    Messages& messages_;
    Progress& progress_;
    ListSelectionDialog* dialog_ = nullptr;  // owned by the window
    ToCollectDialog* toCollect_ = nullptr;   // owned by the window
};

}  // namespace

void InstallListEntries(MainWindow& window, AppState& state, Messages& messages,
                        Progress& progress) {
    // The shared pointer is copied into every menu action, so the object stays alive after this
    // function returns.
    auto entries = std::make_shared<ListEntries>(window, state, messages, progress);
    // attach is used only inside this function. The action it installs captures state by
    // reference, which the header requires to outlive the window, and captures entries and run by
    // copy.
    const auto attach = [&](MenuEntry entry, std::function<void(ListEntries&)> run) {
        window.SetEntryAction(entry, [&state, entries, run] {
            // With no open store, the entry does nothing and shows no message.
            if (state.store) run(*entries);
        });
    };
    attach(MenuEntry::ListaRamasite,
           [](ListEntries& e) { e.BalanceList(BalanceListKind::Arrears); });
    attach(MenuEntry::ListaPlusuri,
           [](ListEntries& e) { e.BalanceList(BalanceListKind::Overpayments); });
    attach(MenuEntry::MatricolTerenuri, [](ListEntries& e) { e.Matricol(MatricolKind::Land); });
    attach(MenuEntry::MatricolLocuinte,
           [](ListEntries& e) { e.Matricol(MatricolKind::Dwellings); });
    attach(MenuEntry::MatricolTransport,
           [](ListEntries& e) { e.Matricol(MatricolKind::Vehicles); });
    attach(MenuEntry::MatricolCumulat, [](ListEntries& e) { e.Matricol(MatricolKind::Cumulated); });
    attach(MenuEntry::RolListareDirecta, [](ListEntries& e) { e.RolPrint(); });
    attach(MenuEntry::RolExportExcel, [](ListEntries& e) { e.RolExport(); });
    attach(MenuEntry::ListaDeIncasat, [](ListEntries& e) { e.ToCollect(); });
}

}  // namespace velmora
