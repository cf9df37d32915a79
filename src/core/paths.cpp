/*
 * Works out the process-wide folders from environment variables, the password database and where
 * the executable sits. ResolveProcessPaths picks the program folder from an override variable, a
 * "portable" marker beside the executable, or an XDG data folder that it creates. It derives both
 * data folders from that and puts the per-user temporary folder under TMPDIR. UserHomeDir and
 * UserName fall back from the environment to the password database, and UserName falls back last
 * to the numeric user id.
 */
#include "core/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace velmora {
namespace fs = std::filesystem;
namespace {

// The value of environment variable NAME, or "" when unset.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// An absolute, normalised path without a trailing separator.
fs::path Clean(const fs::path& p) {
    fs::path clean = fs::absolute(p).lexically_normal();
    // lexically_normal keeps a trailing separator as an empty filename, so "/a/b/" stays "/a/b/"
    // and parent_path turns it into "/a/b". The root "/" has no relative path and is left as it
    // is.
    if (!clean.has_filename() && clean.has_relative_path()) clean = clean.parent_path();
    return clean;
}

// The password-database entry of the effective user, if any.
bool UserEntry(std::string& name, std::string& home) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit, and a 16384-byte buffer is used instead. An
    // entry that needs more makes getpwuid_r fail, and this returns false.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr)
        return false;
    name = found->pw_name != nullptr ? found->pw_name : "";
    home = found->pw_dir != nullptr ? found->pw_dir : "";
    return true;
}

std::string UserName() {
    std::string name;
    std::string home;
    if (UserEntry(name, home) && !name.empty()) return name;
    name = Env("USER");
    // A USER value holding '/' is refused because the name becomes part of a folder name in
    // WindowsDir. The effective user id written as digits is the last resort.
    if (!name.empty() && name.find('/') == std::string::npos) return name;
    return std::to_string(geteuid());
}

// $XDG_DATA_HOME/velmora2011; a relative XDG_DATA_HOME is ignored, as the
// XDG rules require.
fs::path DefaultProgramDir() {
    fs::path base = Env("XDG_DATA_HOME");
    if (base.empty() || !base.is_absolute()) base = UserHomeDir() / ".local" / "share";
    fs::path dir = Clean(base / "velmora2011");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        throw std::runtime_error("Nu pot crea directorul " + dir.string() + ": " + ec.message());
    return dir;
}

fs::path ProgramDir(const fs::path& executablePath) {
    const std::string home = Env("VELMORA_HOME");
    if (!home.empty()) return Clean(home);
    const fs::path exeDir = Clean(executablePath).parent_path();
    std::error_code ec;
    // The error_code overload makes an unreadable folder count as having no marker instead of
    // throwing.
    if (fs::is_regular_file(exeDir / "portable", ec)) return exeDir;
    return DefaultProgramDir();
}

fs::path WindowsDir() {
    fs::path tmp = Env("TMPDIR");
    if (tmp.empty() || !tmp.is_absolute()) tmp = "/tmp";
    return Clean(tmp / ("velmora-" + UserName()));
}

}  // namespace

fs::path UserHomeDir() {
    std::string home = Env("HOME");
    if (home.empty()) {
        std::string name;
        UserEntry(name, home);
    }
    if (home.empty() || !fs::path(home).is_absolute())
        throw std::runtime_error("Nu pot determina directorul utilizatorului (HOME)");
    return home;
}

bool ProcessPaths::serverMode() const {
    return dataDir != localDataDir;
}

fs::path ProcessPaths::tempDir() const {
    return windowsDir / "TEMP";
}

ProcessPaths ResolveProcessPaths(const fs::path& executablePath) {
    ProcessPaths paths;
    paths.programDir = ProgramDir(executablePath);
    paths.localDataDir = paths.programDir / "Data";
    // dataDir starts equal to localDataDir, so serverMode() is false until a caller points dataDir
    // somewhere else.
    paths.dataDir = paths.localDataDir;
    paths.windowsDir = WindowsDir();
    return paths;
}

}  // namespace velmora
