/*
 * Support for the command-line tools. CSV values are turned into text, program messages are
 * written to standard error and answered without asking, and a data directory is opened into an
 * AppState. A named user is logged in with a password taken from the environment or from standard
 * input. An offscreen GUI application can also be started for painting.
 */
#include "app/cli_support.h"

#include <QGuiApplication>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "admin/constants.h"
#include "admin/localities.h"
#include "admin/options.h"
#include "store/store.h"

namespace velmora::cli {

namespace fs = std::filesystem;

std::string CsvField(const store::Value& value) {
    std::string text;
    if (const auto* d = std::get_if<double>(&value)) {
        char buf[64];
        // "%.15g" keeps up to 15 significant digits and drops trailing zeros, so 100.0 prints as
        // 100 and 2.50 as 2.5.
        std::snprintf(buf, sizeof buf, "%.15g", *d);
        text = buf;
    } else {
        text = store::ToText(value);
    }
    // Blanks at either end are quoted too, so that a CSV reader that trims fields still gets the
    // text unchanged.
    bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                 (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return text;
    std::string out = "\"";
    for (char c : text) {
        // Each quote is doubled inside the outer quotes, so say "a" becomes "say ""a""".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, a value past the int64 range, or any trailing character such as "12x" gives
    // nullopt; a leading minus is accepted but a plus sign is not.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void WriteCsvLine(std::ostream& out, const std::vector<store::Value>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? "," : "") << CsvField(fields[i]);
    out << "\n";
}

Answer ConsoleMessages::Show(const std::string& title, const std::string& text, unsigned buttons,
                             MessageKind) {
    std::string flat;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            // A run of line breaks becomes one blank, so "a\r\nb" gives "a b"; breaks at the start
            // add nothing.
            if (!flat.empty() && flat.back() != ' ') flat += ' ';
        } else if (c != '\x01' && c != '\x02') {
            flat += c;
        }
    }
    shown_.push_back(flat);
    // Messages without buttons are recorded in shown_ but not printed.
    if (buttons != 0) std::cerr << (title.empty() ? "" : title + ": ") << flat << "\n";
    // Da wins over Ok when both are offered; with neither, the answer is Renunt.
    if (buttons & kButtonDa) return Answer::Da;
    if (buttons & kButtonOk) return Answer::Ok;
    return Answer::Renunt;
}

AppState OpenDataDir(const fs::path& dir) {
    if (!fs::is_directory(dir))
        throw std::runtime_error("Directorul " + dir.string() + " nu exista.");
    AppState state;
    state.paths.programDir = dir.parent_path();
    state.paths.localDataDir = dir;
    state.paths.dataDir = dir;
    state.paths.windowsDir = dir.parent_path();
    state.store = std::make_unique<store::Store>(dir);
    state.localities = BuildLocalityList(*state.store);
    state.constants = LoadConstants(*state.store);
    state.options = LoadOptions(dir);
    return state;
}

bool LoginAs(const fs::path& dataDir, const std::string& name, CurrentUser& user) {
    std::string password;
    // A variable that is set but empty still counts, so standard input is not read.
    if (const char* env = std::getenv("VELMORA_PASSWORD")) {
        password = env;
    } else {
        std::getline(std::cin, password);
        // Strips the carriage return left by a CRLF line ending.
        if (!password.empty() && password.back() == '\r') password.pop_back();
    }
    ConsoleMessages messages;
    LoginOutcome outcome = Login(dataDir, name, password, user, messages);
    if (!outcome.loggedIn) {
        std::cerr << "Utilizator sau parola gresita: " << name << "\n";
        return false;
    }
    return true;
}

std::unique_ptr<QGuiApplication> StartPaintingApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QGuiApplication keeps references to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "velmora-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace velmora::cli
