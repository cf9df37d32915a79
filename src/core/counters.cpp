/*
 * Reads and advances identifier counters kept as decimal text in the settings file of the data
 * directory. TakeNextId is TakeNextIds with a count of one. TakeNextIds parses, checks and writes
 * back inside one SettingsUpdate callback. PeekNextId reads without writing, and SetNextId
 * overwrites. ParseCounter is shared, so every reader treats an empty value as 1 and rejects text
 * that is not wholly a number.
 */
#include "core/counters.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/settings_file.h"

namespace velmora {
namespace {

// The counter stored as TEXT; 1 when it is empty.
std::int64_t ParseCounter(const std::string& text, std::string_view key) {
    // A missing counter starts at 1, so the first take on a fresh file returns 1 and stores 2.
    if (text.empty()) return 1;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // A value with trailing characters, such as "12a", is rejected rather than read as 12.
    if (ec != std::errc() || ptr != end)
        throw std::runtime_error("Contorul " + std::string(key) +
                                 " are o valoare nenumerica: " + text);
    return value;
}

}  // namespace

std::int64_t TakeNextId(const std::filesystem::path& dataDir, std::string_view section,
                        std::string_view key) {
    return TakeNextIds(dataDir, section, key, 1);
}

std::int64_t TakeNextIds(const std::filesystem::path& dataDir, std::string_view section,
                         std::string_view key, std::int64_t count) {
    if (count < 1) throw std::invalid_argument("TakeNextIds: count below 1");
    std::int64_t first = 0;
    SettingsUpdate(dataDir, [&](IniFile& file) {
        first = ParseCounter(file.Read(section, key), key);
        // Checked before adding so first + count cannot overflow; at exactly max - count it still
        // passes.
        if (first > std::numeric_limits<std::int64_t>::max() - count)
            throw std::runtime_error("Contorul " + std::string(key) + " a ajuns la capat");
        // Taking 3 from a stored 7 returns 7 and stores 10, reserving 7, 8 and 9.
        file.Write(section, key, std::to_string(first + count));
    });
    return first;
}

std::int64_t PeekNextId(const std::filesystem::path& dataDir, std::string_view section,
                        std::string_view key) {
    return ParseCounter(SettingsRead(dataDir, section, key), key);
}

void SetNextId(const std::filesystem::path& dataDir, std::string_view section, std::string_view key,
               std::int64_t value) {
    SettingsWrite(dataDir, section, key, std::to_string(value));
}

}  // namespace velmora
