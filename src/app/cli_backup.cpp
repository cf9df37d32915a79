// velmora-cli backup DIR FILE.v11 and restore FILE.v11 DIR: the archive of
// the data folder written and restored by the same code as the dialog
// "Salvare - Restaurare". The restore unpacks and checks the archive whole
// before it swaps it in; the previous data stays in a dated folder beside
// DIR, whose path is printed.
#include <chrono>
#include <iostream>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "backup/backup.h"

namespace velmora::cli {

namespace {

std::string NowStamp() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y_%H.%M.%S", &local);
    return text;
}

}  // namespace

int BackupCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::cerr << "Folosire: velmora-cli backup DIR FISIER.v11\n";
        return 2;
    }
    if (!std::filesystem::is_directory(args[0])) {
        std::cerr << "Directorul " << args[0] << " nu exista.\n";
        return 1;
    }
    ConsoleMessages messages;
    SilentProgress progress;
    const int n = WriteBackup(args[0], args[1], messages, progress);
    std::cout << n << "\n";
    return 0;
}

int RestoreCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::cerr << "Folosire: velmora-cli restore FISIER.v11 DIR\n";
        return 2;
    }
    // Whoever runs the tool on the data folder holds the administrator's
    // access to it already.
    CurrentUser admin;
    admin.role = Role::Admin;
    SilentProgress progress;
    const RestoreOutcome outcome =
        RestoreBackup(admin, args[0], std::filesystem::absolute(args[1]), progress, NowStamp());
    if (outcome.refusal) {
        std::cerr << outcome.refusal->text << "\n";
        return 1;
    }
    if (!outcome.previousData.empty()) std::cout << outcome.previousData.string() << "\n";
    return 0;
}

}  // namespace velmora::cli
