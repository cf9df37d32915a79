// The directories the administrator sets: the server data directory
// (registry SERVER), the automatic-backup directory (registry CALESALVARI)
// and the agricultural register's data directory (option CALEAUTORA). The
// screen shows the folder dialog and passes the chosen directory; these
// functions check it, write the registry and say what to show.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "admin/permissions.h"
#include "core/interaction.h"
#include "core/refusal.h"
#include "store/store.h"

namespace velmora {

// Fields the refusals name: the two path fields of the general page.
inline constexpr const char* kServerPathField = "CaleServer";
inline constexpr const char* kBackupPathField = "CaleSalvari";

// What a path button leads to: a complaint at a field or a message (or
// neither), the new text of the path field when it changes, and whether the
// program must end (it has to start again on the other data directory).
struct PathOutcome {
    std::optional<Refusal> complaint;
    std::optional<Notice> message;
    std::optional<std::string> shownPath;
    bool endProgram = false;
};

// The path fields as the screen opens: the registry value SERVER, and
// CALESALVARI or "-" when it is empty.
std::string ShownServerPath(const CurrentUser& user);
std::string ShownBackupPath(const CurrentUser& user);

// CHOSEN without one trailing separator ("\" or "/"), unless it is the root.
std::string WithoutTrailingSeparator(std::string_view chosen);

// "Modificare cale server.": accepted when CHOSEN holds the tables of the
// register (Gospodar, Pag1, Pag2, Pag8, Pag4, Pag5, Pag6, Pag7, Datorii);
// then registry SERVER is set and the program ends.
PathOutcome ChangeServerPath(const CurrentUser& user, std::string_view chosen);

// "Stergere cale server. Lucru local.": SHOWN is the path field's text.
// Asks first; on DA clears registry SERVER and the program ends.
PathOutcome ClearServerPath(const CurrentUser& user, std::string_view shown, Messages& messages);

// "Modificare cale salvari automate." before the folder dialog: only the
// server (local mode) saves automatically.
std::optional<Notice> CheckBackupPathChoice(const CurrentUser& user, bool serverMode);

// The chosen backup directory: accepted when a file can be created in it
// (a probe file of its own, never one already there), then registry
// CALESALVARI is set.
PathOutcome ChangeBackupPath(const CurrentUser& user, bool serverMode, std::string_view chosen);

// "Stergere cale salvari automate.": SHOWN is the path field's text. Asks
// first; on DA clears registry CALESALVARI and shows "-".
PathOutcome ClearBackupPath(const CurrentUser& user, std::string_view shown, Messages& messages);

// The register directory button: accepted (shown, to be saved as CALEAUTORA)
// when CHOSEN holds the register's tables (Volume, Identificare, Cap1, Cap2A,
// Cap2B, Cap11, Cap7, Cap6); otherwise the path is cleared.
PathOutcome ChooseRegisterDirectory(const CurrentUser& user, std::string_view chosen);

// "Explicatii" of the tax pages.
Notice TaxExplanation();

}  // namespace velmora
