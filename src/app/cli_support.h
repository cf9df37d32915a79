// Shared pieces of velmora-cli's commands: CSV output, console messages, the
// opened data directory and the login of a named user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/users.h"
#include "core/interaction.h"
#include "core/startup.h"
#include "store/value.h"

class QGuiApplication;

namespace velmora::cli {

// One CSV field: numbers as stored, texts quoted when they hold a comma, a
// quote, a line break or a leading/trailing blank.
std::string CsvField(const store::Value& value);
// One CSV line of FIELDS, ended by "\n".
void WriteCsvLine(std::ostream& out, const std::vector<store::Value>& fields);

// TEXT as a whole number (an optional minus sign and digits, nothing else).
std::optional<std::int64_t> WholeNumber(std::string_view text);

// The program's messages written to standard error as "title: text" (the
// "\r" line breaks of a message become blanks). Questions are answered Da:
// running the command is the person's confirmation.
class ConsoleMessages final : public Messages {
  public:
    Answer Show(const std::string& title, const std::string& text, unsigned buttons,
                MessageKind kind) override;
    // Every text shown so far, in order.
    const std::vector<std::string>& shown() const { return shown_; }

  private:
    std::vector<std::string> shown_;
};

// Opens DIR as the program's data directory: the store, the locality list,
// the rate constants and the options. Throws std::runtime_error naming DIR
// when it is not a folder.
AppState OpenDataDir(const std::filesystem::path& dir);

// Logs NAME in as at the login panel. The password comes from the
// environment variable VELMORA_PASSWORD, else from the first line of standard
// input. False (with the reason written to standard error) when the name or
// password is wrong.
bool LoginAs(const std::filesystem::path& dataDir, const std::string& name, CurrentUser& user);

// The GUI application that fonts and painting need, on the offscreen
// platform unless QT_QPA_PLATFORM names another: a command that paints never
// shows a window and needs no display.
std::unique_ptr<QGuiApplication> StartPaintingApplication();

}  // namespace velmora::cli
