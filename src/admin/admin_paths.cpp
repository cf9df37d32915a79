// The server, automatic-backup and agricultural-register directories of the
// administrator screen.
#include "admin/admin_paths.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "core/registry.h"
#include "core/text.h"

namespace velmora {

namespace {

namespace fs = std::filesystem;

// True when every one of FILES is in DIR (names matched without regard to
// case).
template <std::size_t N>
bool HoldsAll(const std::string& dir, const std::array<const char*, N>& files) {
    // A filesystem error goes into ec rather than throwing, so an unreadable path simply fails the
    // check; an empty or non-directory DIR fails before any file is looked up.
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return false;
    for (const char* file : files)
        if (!fs::is_regular_file(FindFileNoCase(dir, file), ec)) return false;
    return true;
}

// The nine tables ChangeServerPath requires before it points registry SERVER at a directory.
constexpr std::array<const char*, 9> kServerTables{"Gospodar.dbf", "Pag1.dbf", "Pag2.dbf",
                                                   "Pag8.dbf",     "Pag4.dbf", "Pag5.dbf",
                                                   "Pag6.dbf",     "Pag7.dbf", "Datorii.dbf"};

// The eight tables ChooseRegisterDirectory requires before it accepts a register directory.
constexpr std::array<const char*, 8> kRegisterTables{"Volume.dbf", "Identificare.dbf", "Cap1.dbf",
                                                     "Cap2A.dbf",  "Cap2B.dbf",        "Cap11.dbf",
                                                     "Cap7.dbf",   "Cap6.dbf"};

// Creates and removes a probe file in DIR; true when that worked. The probe
// gets a name of its own, so no file already there is touched.
bool CanWriteIn(const std::string& dir) {
    // mkstemps replaces the six X's with a unique suffix and keeps the last 4 characters (".txt"),
    // creating the file exclusively, so an existing file is never opened.
    std::string probe = (fs::path(dir) / "test-XXXXXX.txt").string();
    const int fd = ::mkstemps(probe.data(), 4);
    if (fd < 0) return false;
    // The write, the close and the unlink each run in turn, so the probe is removed even when the
    // write fails; only when all three succeed does the directory count as writable.
    const bool written = ::write(fd, "test", 4) == 4;
    const bool closed = ::close(fd) == 0;
    const bool removed = ::unlink(probe.c_str()) == 0;
    return written && closed && removed;
}

// Error and Information differ only in the message kind the Notice carries.
Notice Error(std::string title, std::string text) {
    return {std::move(title), std::move(text), MessageKind::Eroare};
}

Notice Information(std::string title, std::string text) {
    return {std::move(title), std::move(text), MessageKind::Informatie};
}

// Only an answer of Da confirms; any other answer counts as a refusal.
bool Confirmed(Messages& messages, const char* title, const char* question) {
    return messages.Show(title, question, kButtonsDaNu, MessageKind::Confirmare) == Answer::Da;
}

}  // namespace

std::string ShownServerPath(const CurrentUser& user) {
    Require(user, Action::Administer);
    return RegistryRead("SERVER");
}

std::string ShownBackupPath(const CurrentUser& user) {
    Require(user, Action::Administer);
    std::string path = RegistryRead("CALESALVARI");
    // An unset backup path shows as "-", which ClearBackupPath's trimmed length test treats as
    // nothing to clear.
    return path.empty() ? "-" : path;
}

std::string WithoutTrailingSeparator(std::string_view chosen) {
    std::string dir(chosen);
    // The size test keeps a lone "/" as the root; "D:\Date\" becomes "D:\Date", and only one
    // separator goes, so "a//" becomes "a/".
    if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    return dir;
}

PathOutcome ChangeServerPath(const CurrentUser& user, std::string_view chosen) {
    Require(user, Action::Administer);
    const std::string dir = WithoutTrailingSeparator(chosen);
    PathOutcome out;
    // The tables are checked before anything is written, so a refused directory leaves registry
    // SERVER and the field unchanged.
    if (!HoldsAll(dir, kServerTables)) {
        out.message =
            Error("Conectare server", "Baza de date " + dir + "\r" + "NU este accesibila!" + "\r" +
                                          "Verificati conexiunea si reporniti programul!");
        return out;
    }
    out.shownPath = dir;
    RegistryWrite("SERVER", dir);
    out.message = Information("Conectat la server",
                              "Conectarea la server a reusit!\rPorniti programul din nou !");
    // The program has to start again to work on the new data directory.
    out.endProgram = true;
    return out;
}

PathOutcome ClearServerPath(const CurrentUser& user, std::string_view shown, Messages& messages) {
    Require(user, Action::Administer);
    PathOutcome out;
    // Field text shorter than seven characters, such as an empty field, is refused without asking;
    // the registry itself is not read.
    if (shown.size() < 7) {
        out.complaint = Refusal{kServerPathField, "Nu aveti ce sterge."};
        return out;
    }
    if (!Confirmed(messages, "Stergere cale server", "Doriti sa va deconectati de la server?"))
        return out;
    RegistryWrite("SERVER", "");
    out.shownPath = "";
    out.message = Information("Deconectat de la server",
                              "Sunteti deconectat de la server!\rPorniti programul din nou !");
    out.endProgram = true;
    return out;
}

std::optional<Notice> CheckBackupPathChoice(const CurrentUser& user, bool serverMode) {
    Require(user, Action::Administer);
    // Only local mode may set automatic backups; ChangeBackupPath runs this same check again after
    // the dialog.
    if (serverMode) return Error("Salvare Automata", "Numai Serverul poate salva automat!");
    return std::nullopt;
}

PathOutcome ChangeBackupPath(const CurrentUser& user, bool serverMode, std::string_view chosen) {
    PathOutcome out;
    out.message = CheckBackupPathChoice(user, serverMode);
    if (out.message) return out;
    const std::string dir = WithoutTrailingSeparator(chosen);
    // Writability is checked only through the probe file; nothing is written to the registry
    // unless the probe succeeds.
    if (!CanWriteIn(dir)) {
        out.message = Error("Stabilire cale salvari", "Nu pot scrie in " + dir + " !" + "\r" +
                                                          "Alegeti alta cale, unde sa pot scrie!");
        return out;
    }
    RegistryWrite("CALESALVARI", dir);
    out.shownPath = dir;
    out.message =
        Information("Salvari automate", "Calea pentru Salvari Automate este acum\r" + dir + ".");
    return out;
}

PathOutcome ClearBackupPath(const CurrentUser& user, std::string_view shown, Messages& messages) {
    Require(user, Action::Administer);
    PathOutcome out;
    // The text is trimmed first, so "-" (one character) or blanks mean there is nothing to clear.
    if (Trim(shown).size() < 2) {
        out.complaint = Refusal{kBackupPathField, "Nu aveti ce sterge."};
        return out;
    }
    if (!Confirmed(messages, "Stergere cale salvari", "Doriti sa dezactivati salvarea automata?"))
        return out;
    // The field goes back to "-", matching what ShownBackupPath shows when CALESALVARI is empty.
    out.shownPath = "-";
    RegistryWrite("CALESALVARI", "");
    out.message = Information("Salvare Automata", "Salvarea automata a fost dezactivata!");
    return out;
}

PathOutcome ChooseRegisterDirectory(const CurrentUser& user, std::string_view chosen) {
    Require(user, Action::Administer);
    const std::string dir = WithoutTrailingSeparator(chosen);
    PathOutcome out;
    // An accepted directory only changes the field; nothing is written to the registry or the
    // options here.
    if (HoldsAll(dir, kRegisterTables)) {
        out.shownPath = dir;
        return out;
    }
    // A refused directory clears the field rather than keeping the earlier path.
    out.shownPath = "";
    out.message = Error("Setare director RA 2010",
                        "Baza de date " + dir + "\r" + "NU este de la RA 2010-2014!");
    return out;
}

Notice TaxExplanation() {
    return Information("Explicatii",
                       "Nivelul impozitelor se calculeaza inmultind valoarea din lege\r"
                       "cu coeficientul stabilit de consiliul local si cu\r"
                       "coeficientii de zona si rang.");
}

}  // namespace velmora
