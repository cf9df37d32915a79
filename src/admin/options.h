// The options of the collection and printing screens and of the daily update
// from the agricultural register, kept in section "Server" of the settings
// file Velmora.set as "DA"/"NU" (or a path, or a time of day).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr const char* kOptionsSection = "Server";

struct Options {
    bool previewl = false;            // PREVIEWL: receipts shown before printing
    bool bonif50 = false;             // BONIF50: reduction also for amounts under 50 RON
    bool reducereJuridice = false;    // REDUCERE_JURIDICE: reduction also for legal persons
    bool autora = false;              // AUTORA: daily update from the agricultural register
    std::string faraMajorari = "NU";  // FARAMAJORARI, set in the file only
    std::string adminBlocat = "NU";   // ADMINBLOCAT, set in the file only
    std::string caleAutora;           // CALEAUTORA: the register's data directory
    std::string oraAutora;            // ORAAUTORA: earliest time of the daily update

    // FARAMAJORARI is "DA" (any case): the "Fara majorari" option is shown.
    bool noIncreasesShown() const;
    // ADMINBLOCAT is "DA" (any case): declaration pages cannot be saved.
    bool pagesLocked() const;
    // ORAAUTORA as seconds since midnight ("H:mm" or "H:mm:ss"); 0 when it
    // cannot be read.
    int autoraSecondOfDay() const;

    bool operator==(const Options&) const = default;
};

// The options of DATA_DIR. FARAMAJORARI and ADMINBLOCAT are written "NU"
// when missing. PREVIEWL, BONIF50 and REDUCERE_JURIDICE are on only when
// "DA"; AUTORA when "DA" in any case.
Options LoadOptions(const std::filesystem::path& dataDir);

// Writes the options the administrator screen edits: PREVIEWL, BONIF50,
// REDUCERE_JURIDICE and AUTORA as "DA"/"NU", CALEAUTORA and ORAAUTORA.
// FARAMAJORARI and ADMINBLOCAT are left as the file has them.
void SaveOptions(const std::filesystem::path& dataDir, const Options& options);

// "HH:mm:ss" (or "HH:mm") read as seconds since midnight; 0 when TEXT is not
// a time of day.
int SecondOfDay(std::string_view text);

}  // namespace velmora
