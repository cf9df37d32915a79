// The OLE2 compound file around a workbook, read and written through libgsf.
// Every stream and storage is kept as it was, so a workbook saved again
// carries its other streams (document properties, macros, ...) unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::xls {

struct CompoundEntry {
    std::string name;
    bool storage = false;
    std::string bytes;                    // a stream's content
    std::vector<CompoundEntry> children;  // a storage's entries
};

struct CompoundFile {
    std::array<std::uint8_t, 16> classId{};
    std::vector<CompoundEntry> entries;  // the root storage's entries, in file order

    // The top-level stream named NAME without regard to case, or nullptr.
    CompoundEntry* Stream(std::string_view name);
    const CompoundEntry* Stream(std::string_view name) const;
};

// Parses BYTES as a compound file; throws XlsError naming FILE when it is not
// one or a stream cannot be read.
CompoundFile ReadCompoundFile(std::string_view bytes, const std::filesystem::path& file);
// The bytes of a compound file holding FILE's entries.
std::string WriteCompoundFile(const CompoundFile& file);

}  // namespace velmora::xls
