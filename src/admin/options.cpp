// The options of section "Server" of the settings file.
#include "admin/options.h"

#include <charconv>
#include <vector>

#include "core/settings_file.h"
#include "core/text.h"

namespace velmora {

namespace {

constexpr const char* kYes = "DA";
constexpr const char* kNo = "NU";

bool IsYesAnyCase(std::string_view value) {
    // The value is trimmed and compared without regard to case, so " da " counts as yes.
    return EqualsNoCase(Trim(value), kYes);
}

const char* YesNo(bool on) {
    return on ? kYes : kNo;
}

// The value of KEY, written as "NU" first when it is missing or blank.
std::string ReadOrWriteNo(IniFile& file, std::string_view key) {
    // Runs inside SettingsUpdate, so loading the options can also write to the settings file.
    std::string value = file.Read(kOptionsSection, key);
    if (value.empty()) {
        file.Write(kOptionsSection, key, kNo);
        value = kNo;
    }
    return value;
}

}  // namespace

bool Options::noIncreasesShown() const {
    return IsYesAnyCase(faraMajorari);
}

bool Options::pagesLocked() const {
    return IsYesAnyCase(adminBlocat);
}

int Options::autoraSecondOfDay() const {
    return SecondOfDay(oraAutora);
}

// Reads up to three colon-separated parts of one or two digits each: "7:05" gives 7*3600 + 5*60 =
// 25500 and "7:05:30" gives 25530, while "7", "7:" and "007:00" give 0; "0:00" also gives 0.
int SecondOfDay(std::string_view text) {
    const std::string t = Trim(text);
    std::vector<int> parts;
    const char* p = t.data();
    const char* end = t.data() + t.size();
    while (p < end && parts.size() < 3) {
        int value = 0;
        const auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || next - p > 2) return 0;
        parts.push_back(value);
        p = next;
        if (p < end) {
            if (*p != ':') return 0;
            ++p;
            if (p == end) return 0;
        }
    }
    // A leftover character or only one part makes the text unreadable, and a missing seconds part
    // counts as 0.
    if (p != end || parts.size() < 2) return 0;
    if (parts.size() == 2) parts.push_back(0);
    // Rejects a value out of range, so "24:00" and "12:60" both give 0.
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return 0;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

Options LoadOptions(const std::filesystem::path& dataDir) {
    Options o;
    SettingsUpdate(dataDir, [&](IniFile& file) {
        // PREVIEWL, BONIF50 and REDUCERE_JURIDICE must be exactly "DA", so "da" or " DA" reads as
        // off; only AUTORA is trimmed and case-blind.
        o.previewl = file.Read(kOptionsSection, "PREVIEWL") == kYes;
        o.bonif50 = file.Read(kOptionsSection, "BONIF50") == kYes;
        o.reducereJuridice = file.Read(kOptionsSection, "REDUCERE_JURIDICE") == kYes;
        o.autora = IsYesAnyCase(file.Read(kOptionsSection, "AUTORA"));
        o.faraMajorari = ReadOrWriteNo(file, "FARAMAJORARI");
        o.adminBlocat = ReadOrWriteNo(file, "ADMINBLOCAT");
        // The path and time are kept as raw text, and the time is read only when autoraSecondOfDay
        // is called.
        o.caleAutora = file.Read(kOptionsSection, "CALEAUTORA");
        o.oraAutora = file.Read(kOptionsSection, "ORAAUTORA");
    });
    return o;
}

void SaveOptions(const std::filesystem::path& dataDir, const Options& options) {
    SettingsUpdate(dataDir, [&](IniFile& file) {
        file.Write(kOptionsSection, "PREVIEWL", YesNo(options.previewl));
        file.Write(kOptionsSection, "BONIF50", YesNo(options.bonif50));
        file.Write(kOptionsSection, "REDUCERE_JURIDICE", YesNo(options.reducereJuridice));
        file.Write(kOptionsSection, "AUTORA", YesNo(options.autora));
        // The path and time are written back exactly as held, without the YesNo conversion used
        // for the flags.
        file.Write(kOptionsSection, "CALEAUTORA", options.caleAutora);
        file.Write(kOptionsSection, "ORAAUTORA", options.oraAutora);
    });
}

}  // namespace velmora
