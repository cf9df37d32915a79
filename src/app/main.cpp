// The desktop program: one running copy per user; the splash runs the
// loading sequence, then the main window takes over until it is closed.
#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <clocale>
#include <exception>
#include <filesystem>
#include <memory>

#include "backup/backup.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "core/registry.h"
#include "core/startup.h"
#include "register/daily_update.h"
#include "ui/admin/administrator_screen.h"
#include "ui/admin/checks_screen.h"
#include "ui/admin/classification_screen.h"
#include "ui/backup/backup_dialog.h"
#include "ui/backup/register_import_actions.h"
#include "ui/backup/register_import_dialog.h"
#include "ui/cash_register/cash_register_screen.h"
#include "ui/collections/cancelled_receipts_screen.h"
#include "ui/collections/collection_workspace.h"
#include "ui/components/application_look.h"
#include "ui/components/date_edit.h"
#include "ui/components/guarded.h"
#include "ui/documents/bordereau_actions.h"
#include "ui/documents/bordereau_choice_dialog.h"
#include "ui/documents/confirmations_screen.h"
#include "ui/documents/document_actions.h"
#include "ui/documents/notice_selection_dialog.h"
#include "ui/documents/taxpayer_choice_dialog.h"
#include "ui/lists/list_actions.h"
#include "ui/lists/list_entries.h"
#include "ui/new_year/new_year_offer.h"
#include "ui/register/declaration_pages.h"
#include "ui/register/household_register.h"
#include "ui/shell/main_window.h"
#include "ui/shell/message_dialog.h"
#include "ui/shell/progress_dialog.h"
#include "ui/shell/single_instance.h"
#include "ui/shell/splash_window.h"

namespace {

// Numbers are written with "." for decimals and "," for thousands, dates as
// "dd.MM.yyyy", whatever the user's locale: Qt's defaults and the C library's
// conversions both follow the C locale.
void FixNumberFormats() {
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}

void ShowFatal(velmora::Messages& messages, const char* what) {
    messages.Show("", what, velmora::kButtonsOk, velmora::MessageKind::Eroare);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(velmora::kApplicationTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    FixNumberFormats();
    velmora::ApplyApplicationLook(app);
    velmora::LoadToolkitTranslations(app);

    velmora::SingleInstance instance(velmora::SingleInstanceKeyForCurrentUser());
    if (!instance.BecomePrimary()) {
        instance.ActivateRunningCopy();
        return 0;
    }

    // The state outlives the screens that use it.
    velmora::AppState state;
    velmora::SplashWindow splash;
    velmora::MainWindow mainWindow;
    velmora::MessageDialog messages;
    velmora::ProgressDialog progress;
    progress.SetOwner(&mainWindow);

    try {
        const auto executable =
            std::filesystem::path(QCoreApplication::applicationFilePath().toStdString());
        state.paths = velmora::ResolveProcessPaths(executable);
    } catch (const std::exception& error) {
        ShowFatal(messages, error.what());
        return 1;
    }

    mainWindow.SetMessages(messages);
    splash.SetLoader([&] {
        mainWindow.setWindowTitle(QString::fromLatin1(velmora::kVersionString));
        try {
            velmora::RunLoadingSequence(state, messages, splash);
        } catch (const std::exception& error) {
            ShowFatal(messages, error.what());
        }
        // Whatever the sequence reached, the login works on its data directory.
        mainWindow.SetState(state);
    });
    splash.SetNextWindow(&mainWindow);

    // The administrator screen, made once the store is open and kept until
    // the program ends. Closing it puts the reloaded constants, options and
    // localities in force.
    std::unique_ptr<velmora::AdministratorScreen> adminScreen;
    mainWindow.SetEntryAction(velmora::MenuEntry::Administrare, [&] {
        if (!state.store) return;
        if (!adminScreen) {
            adminScreen = std::make_unique<velmora::AdministratorScreen>(
                *state.store, state.paths.dataDir, mainWindow.session().user, messages, progress,
                &mainWindow);
            mainWindow.HostScreen(adminScreen.get(),
                                  QString::fromLatin1(velmora::AdministratorScreen::kStatusKeys));
            adminScreen->SetServerMode(state.paths.serverMode());
            adminScreen->SetFileOpener(mainWindow.fileOpener());
            adminScreen->SetOnClosed([&](const velmora::AdministratorScreen::Reloaded& reloaded) {
                state.constants = reloaded.constants;
                state.options = reloaded.options;
                state.localities = reloaded.localities;
            });
            // A new server path or local work: the program starts again.
            QObject::connect(adminScreen.get(), &velmora::AdministratorScreen::programEndRequested,
                             &app, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        adminScreen->Run();
    });

    // The database checks ("Verificare baze"), made the same way.
    std::unique_ptr<velmora::ChecksScreen> checksScreen;
    mainWindow.SetEntryAction(velmora::MenuEntry::VerificareBaze, [&] {
        if (!state.store) return;
        if (!checksScreen) {
            checksScreen = std::make_unique<velmora::ChecksScreen>(
                *state.store, mainWindow.session().user, messages, &mainWindow);
            mainWindow.HostScreen(checksScreen.get(),
                                  QString::fromLatin1(velmora::ChecksScreen::kStatusKeys));
        }
        checksScreen->ShowChecks();
    });
    // The household register ("Gospodarii"), made once and reopened each time.
    std::unique_ptr<velmora::HouseholdRegister> householdsScreen;
    // AUTO_ADD: opened by the daily update, which posts every household.
    const auto openHouseholds = [&](bool autoAdd) {
        if (!state.store) return;
        if (!householdsScreen) {
            householdsScreen = std::make_unique<velmora::HouseholdRegister>(state, messages,
                                                                            progress, &mainWindow);
            mainWindow.HostScreen(householdsScreen.get(),
                                  QString::fromLatin1(velmora::HouseholdRegister::kStatusKeys));
            // The declaration pages, shown and guarded by their own stack.
            auto* pages = new velmora::DeclarationPagesView(
                velmora::PageServices{*state.store, state.options, messages, &state.constants,
                                      &mainWindow.session().user});
            householdsScreen->SetPageHost(
                {pages, [pages](int n, std::int64_t idgos) { return pages->ShowPage(n, idgos); },
                 [pages] { return pages->ConfirmClose(); }});
        }
        if (autoAdd) householdsScreen->StartAutoAdd();
        householdsScreen->OpenRegister();
    };
    mainWindow.SetEntryAction(velmora::MenuEntry::Gospodarii, [&] { openHouseholds(false); });
    // The collection workspace ("Incasari"), made once and reopened each time.
    std::unique_ptr<velmora::CollectionWorkspace> workspaceScreen;
    mainWindow.SetEntryAction(velmora::MenuEntry::Incasari, [&] {
        if (!state.store) return;
        if (!workspaceScreen) {
            workspaceScreen = std::make_unique<velmora::CollectionWorkspace>(
                state, mainWindow.session().user, messages, &mainWindow);
            mainWindow.HostScreen(workspaceScreen.get(),
                                  QString::fromLatin1(velmora::CollectionWorkspace::kStatusKeys));
        }
        workspaceScreen->Open();
    });
    // "Registrul Matricol" > "Paza/PSI": the register written and shown.
    mainWindow.SetEntryAction(velmora::MenuEntry::MatricolPazaPsi, [&] {
        if (!state.store) return;
        velmora::RunPazaPsiRegister(*state.store, state.paths, progress, mainWindow.fileOpener(),
                                    messages);
    });
    // The lists and registers of the documents menu.
    velmora::InstallListEntries(mainWindow, state, messages, progress);
    // The viewer of cancelled documents ("Chitante anulate").
    std::unique_ptr<velmora::CancelledReceiptsScreen> cancelledScreen;
    mainWindow.SetEntryAction(velmora::MenuEntry::ChitanteAnulate, [&] {
        if (!state.store) return;
        if (!cancelledScreen) {
            cancelledScreen = std::make_unique<velmora::CancelledReceiptsScreen>(
                *state.store, messages, &mainWindow);
            cancelledScreen->SetConstants(&state.constants);
            mainWindow.HostScreen(
                cancelledScreen.get(),
                QString::fromLatin1(velmora::CancelledReceiptsScreen::kStatusKeys));
        }
        cancelledScreen->ShowCancelled();
    });
    // "Registru de Casa" and the compensation summary of the documents menu.
    std::unique_ptr<velmora::CashRegisterScreen> cashRegisterScreen;
    const auto cashRegister = [&]() -> velmora::CashRegisterScreen& {
        if (!cashRegisterScreen) {
            cashRegisterScreen = std::make_unique<velmora::CashRegisterScreen>(
                state, mainWindow.session().user, messages, progress, mainWindow.fileOpener(),
                &mainWindow);
            mainWindow.HostScreen(cashRegisterScreen.get(),
                                  QString::fromLatin1(velmora::kScreenStatusLine));
        }
        return *cashRegisterScreen;
    };
    mainWindow.SetEntryAction(velmora::MenuEntry::RegistruDeCasa, [&] {
        if (!state.store) return;
        cashRegister().ShowRegister();
    });
    mainWindow.SetEntryAction(velmora::MenuEntry::CentralizatorCompensari, [&] {
        if (!state.store) return;
        velmora::Guarded(messages,
                         [&] { cashRegister().SummaryClick(velmora::SummaryKind::Compensations); });
    });
    // The documents merged from the data folder's models.
    const auto documentContext = [&] {
        return velmora::DocumentContext{*state.store, state.paths, state.constants,
                                        mainWindow.fileOpener(), messages};
    };
    // "Instiintari de plata", "Somatii de plata", "Titluri executorii": the
    // documents of a locality's taxpayers who owe something.
    std::unique_ptr<velmora::NoticeSelectionDialog> noticeSelection;
    for (const auto& [entry, kind] :
         {std::pair{velmora::MenuEntry::InstiintariDePlata, velmora::NoticeKind::Notice},
          std::pair{velmora::MenuEntry::SomatiiDePlata, velmora::NoticeKind::Summons},
          std::pair{velmora::MenuEntry::TitluriExecutorii, velmora::NoticeKind::Title}}) {
        mainWindow.SetEntryAction(entry, [&, kind = kind] {
            if (!state.store) return;
            if (!noticeSelection)
                noticeSelection = std::make_unique<velmora::NoticeSelectionDialog>(&mainWindow);
            velmora::Guarded(messages, [&] {
                velmora::RunNoticeDocuments(documentContext(), *noticeSelection, progress, kind);
            });
        });
    }
    // "Confirmare de primire debite": the register of confirmations.
    std::unique_ptr<velmora::ConfirmationsScreen> confirmationsScreen;
    mainWindow.SetEntryAction(velmora::MenuEntry::ConfirmareDebite, [&] {
        if (!state.store) return;
        if (!confirmationsScreen) {
            confirmationsScreen =
                std::make_unique<velmora::ConfirmationsScreen>(*state.store, messages, &mainWindow);
            mainWindow.HostScreen(confirmationsScreen.get(),
                                  QString::fromLatin1(velmora::kScreenStatusLine));
            confirmationsScreen->SetPrintFunction([&](std::int64_t idconf) {
                velmora::RunConfirmationDocument(documentContext(), idconf);
            });
        }
        confirmationsScreen->ShowConfirmations();
    });
    // "Certificat Fiscal" and "Infiintare Poprire": one taxpayer's document.
    std::unique_ptr<velmora::TaxpayerChoiceDialog> certificateChoice;
    for (const auto& [entry, kind] :
         {std::pair{velmora::MenuEntry::CertificatFiscal, velmora::CertificateKind::Fiscal},
          std::pair{velmora::MenuEntry::AdresaPoprire, velmora::CertificateKind::Garnishment},
          std::pair{velmora::MenuEntry::AferentPoprire,
                    velmora::CertificateKind::GarnishmentLetter}}) {
        mainWindow.SetEntryAction(entry, [&, kind = kind] {
            if (!state.store) return;
            if (!certificateChoice)
                certificateChoice = std::make_unique<velmora::TaxpayerChoiceDialog>(
                    *state.store, messages, &mainWindow);
            velmora::Guarded(messages, [&] {
                velmora::RunCertificate(documentContext(), *certificateChoice, kind);
            });
        });
    }
    // "Borderouri Debite": the detailed bordereau of a chosen document and the
    // summary of a period.
    std::unique_ptr<velmora::BordereauChoiceDialog> bordereauChoice;
    std::unique_ptr<velmora::PeriodDialog> bordereauPeriod;
    mainWindow.SetEntryAction(velmora::MenuEntry::BorderouDetaliat, [&] {
        if (!state.store) return;
        if (!bordereauChoice)
            bordereauChoice = std::make_unique<velmora::BordereauChoiceDialog>(
                *state.store, messages, &mainWindow);
        const std::optional<velmora::BordereauKey> key = bordereauChoice->Choose();
        if (!key) return;
        velmora::Guarded(messages,
                         [&] { velmora::ShowDetailedBordereau(documentContext(), *key); });
    });
    mainWindow.SetEntryAction(velmora::MenuEntry::CentralizatorBorderouri, [&] {
        if (!state.store) return;
        if (!bordereauPeriod)
            bordereauPeriod = std::make_unique<velmora::PeriodDialog>(&mainWindow);
        const auto period = bordereauPeriod->Choose();
        if (!period) return;
        velmora::Guarded(messages, [&] {
            velmora::ShowBordereauxSummary(documentContext(), period->from, period->to, progress);
        });
    });
    // "Salvare - Restaurare Baza de date".
    std::unique_ptr<velmora::BackupDialog> backupScreen;
    mainWindow.SetEntryAction(velmora::MenuEntry::SalvareRestaurare, [&] {
        if (!backupScreen) {
            backupScreen = std::make_unique<velmora::BackupDialog>(
                state.paths, mainWindow.session().user, messages, progress, &mainWindow);
            mainWindow.HostScreen(backupScreen.get(),
                                  QString::fromLatin1(velmora::kScreenStatusLine));
            // The data folder was replaced: the program starts again.
            QObject::connect(backupScreen.get(), &velmora::BackupDialog::programEndRequested, &app,
                             &QCoreApplication::quit, Qt::QueuedConnection);
        }
        backupScreen->Run();
    });
    // "Preluare date din Reg.Agricol": the 2010-2014 and the 2009 register.
    std::unique_ptr<velmora::RegisterImportDialog> importDialog;
    const auto chooseFile = [&](const QString& title, const QString& filter) {
        return velmora::ChooseFileToOpen(&mainWindow, title, filter);
    };
    mainWindow.SetEntryAction(velmora::MenuEntry::PreluareVizivida, [&] {
        if (!importDialog)
            importDialog = std::make_unique<velmora::RegisterImportDialog>(&mainWindow);
        velmora::RunRegisterImport2010(state, mainWindow.session().user, messages, progress,
                                       *importDialog, chooseFile);
    });
    mainWindow.SetEntryAction(velmora::MenuEntry::PreluareRegistru2009, [&] {
        velmora::RunRegisterImport2009(state, mainWindow.session().user, messages, progress,
                                       chooseFile);
    });
    // The daily automatic update from the agricultural register, then every
    // household posted unattended.
    mainWindow.SetDailyUpdate([&]() -> bool {
        if (!state.store) return false;
        const QDateTime now = QDateTime::currentDateTime();
        const std::int64_t today = velmora::DayNumber(velmora::FromQDate(now.date()));
        switch (velmora::DecideDailyUpdate(state.options, state.paths.serverMode(),
                                           velmora::LastDailyUpdate(state.paths.dataDir), today,
                                           now.time().msecsSinceStartOfDay() / 1000)) {
            case velmora::DailyTick::Stop:
                return false;
            case velmora::DailyTick::Wait:
                return true;
            case velmora::DailyTick::Run:
                break;
        }
        // A clerk at work in a screen or a dialog: the update waits for the menu.
        if (mainWindow.screenInFront() || QApplication::activeModalWidget()) return true;
        const auto localities =
            velmora::RunDailyUpdate(*state.store, state.paths, state.options, today, messages,
                                    progress, [&] { mainWindow.ReturnToLoginPanel(); });
        if (localities) {
            state.localities = *localities;
            openHouseholds(true);
        }
        return true;
    });
    // The new year's takeover, offered at the first login on an empty
    // register; after it the program ends and must be started again.
    velmora::NewYearOffer newYear(&mainWindow, messages);
    mainWindow.SetAfterLogin([&] { return newYear.Run(mainWindow.session()); });
    QObject::connect(
        &mainWindow, &velmora::MainWindow::endRequested, &app, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    // The program's end: an automatic backup when a backup folder is set.
    QObject::connect(&mainWindow, &velmora::MainWindow::closing, [&] {
        try {
            velmora::AutomaticBackupOnExit(
                state.paths.serverMode(), velmora::RegistryRead("CALESALVARI"),
                state.paths.localDataDir, velmora::FromQDate(QDate::currentDate()), messages,
                progress);
        } catch (const std::exception& error) {
            ShowFatal(messages, error.what());
        }
    });
    QObject::connect(&instance, &velmora::SingleInstance::activationRequested, [&] {
        QWidget* front = QApplication::activeModalWidget();
        if (front == nullptr)
            front = mainWindow.isVisible() ? static_cast<QWidget*>(&mainWindow) : &splash;
        velmora::BringToFront(front);
    });

    splash.show();
    return app.exec();
}
