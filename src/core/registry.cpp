/*
 * Maps a registry key name to an INI file in the configuration folder and reads or writes its
 * values in a single section through the INI file helpers. Only the key's last path part names the
 * file, so two keys that differ only in earlier parts share one file. Each Read loads the file
 * under a shared lock. Write first creates the folder and then edits the file under an exclusive
 * lock.
 */
#include "core/registry.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "core/paths.h"
#include "core/settings_file.h"

namespace velmora {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kValuesSection = "Values";

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The folder of the key files; a relative XDG_CONFIG_HOME is ignored, as the
// XDG rules require.
fs::path ConfigDir() {
    const std::string overridden = Env("VELMORA_CONFIG");
    // The override is used as given: it is neither made absolute nor checked.
    if (!overridden.empty()) return overridden;
    fs::path base = Env("XDG_CONFIG_HOME");
    if (base.empty() || !base.is_absolute()) base = UserHomeDir() / ".config";
    return base / "Cardevo";
}

// "Software\Cardevo\48" -> "48".
std::string LastPart(std::string_view keyName) {
    // Trailing separators are stripped first, so "Software\Cardevo\48\" still gives "48". A name
    // with no separator is used whole.
    while (!keyName.empty() && (keyName.back() == '\\' || keyName.back() == '/'))
        keyName.remove_suffix(1);
    const std::size_t cut = keyName.find_last_of("\\/");
    std::string part(cut == std::string_view::npos ? keyName : keyName.substr(cut + 1));
    if (part.empty() || part == "." || part == "..")
        throw std::invalid_argument("Cheie de registru invalida: " + std::string(keyName));
    return part;
}

}  // namespace

// ConfigDir can throw std::runtime_error, through UserHomeDir, when no home folder can be found.
Registry::Registry(std::string keyName) : file_(ConfigDir() / (LastPart(keyName) + ".ini")) {}

std::string Registry::Read(std::string_view value) const {
    // A missing file loads as an empty IniFile, so a missing key or file both read as "".
    return LoadIniFile(file_).Read(kValuesSection, value);
}

void Registry::Write(std::string_view value, std::string_view text) const {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    if (ec)
        throw std::runtime_error("Nu pot crea directorul " + file_.parent_path().string() + ": " +
                                 ec.message());
    UpdateIniFile(file_, [&](IniFile& file) { file.Write(kValuesSection, value, text); });
}

std::string RegistryRead(std::string_view value) {
    return Registry().Read(value);
}

void RegistryWrite(std::string_view value, std::string_view text) {
    Registry().Write(value, text);
}

}  // namespace velmora
