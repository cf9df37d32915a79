// The desktop program: one running copy per user; the splash runs the
// loading sequence, then the main window takes over until it is closed.
#include <QApplication>
#include <QLocale>
#include <clocale>
#include <exception>
#include <filesystem>

#include "core/interaction.h"
#include "core/paths.h"
#include "core/startup.h"
#include "ui/application_look.h"
#include "ui/main_window.h"
#include "ui/message_dialog.h"
#include "ui/progress_dialog.h"
#include "ui/single_instance.h"
#include "ui/splash_window.h"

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
    FixNumberFormats();
    velmora::ApplyApplicationLook(app);

    velmora::SingleInstance instance(velmora::SingleInstanceKeyForCurrentUser());
    if (!instance.BecomePrimary()) {
        instance.ActivateRunningCopy();
        return 0;
    }

    // The state outlives the screens that use it.
    velmora::AppState state;
    velmora::TForm1 splash;
    velmora::TForm3 mainWindow;
    velmora::TErori messages;
    velmora::TContor progress;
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
    QObject::connect(&instance, &velmora::SingleInstance::activationRequested, [&] {
        QWidget* front = QApplication::activeModalWidget();
        if (front == nullptr)
            front = mainWindow.isVisible() ? static_cast<QWidget*>(&mainWindow) : &splash;
        velmora::BringToFront(front);
    });

    splash.show();
    return app.exec();
}
