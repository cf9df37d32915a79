// Identifier counters: the next free identifier of a table, kept as a decimal
// number in the settings file of the data directory. Taking one is atomic
// across processes and workstations, so no value is handed out twice.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace velmora {

// Returns the stored value of KEY in SECTION (1 when missing or empty) and
// stores that value plus one, both under one exclusive lock of the settings
// file. Throws std::runtime_error when the stored value is not a number or
// the file cannot be written.
std::int64_t TakeNextId(const std::filesystem::path& dataDir, std::string_view section,
                        std::string_view key);

// COUNT consecutive identifiers (COUNT >= 1) under one lock of the settings
// file: the same values COUNT calls of TakeNextId would give. Returns the
// first.
std::int64_t TakeNextIds(const std::filesystem::path& dataDir, std::string_view section,
                         std::string_view key, std::int64_t count);

// The value TakeNextId would return now, without changing it.
std::int64_t PeekNextId(const std::filesystem::path& dataDir, std::string_view section,
                        std::string_view key);

// Stores VALUE as the next identifier.
void SetNextId(const std::filesystem::path& dataDir, std::string_view section, std::string_view key,
               std::int64_t value);

}  // namespace velmora
