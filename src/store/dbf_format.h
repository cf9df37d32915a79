// The dBase file format: header, field descriptors, records.
//
// Reads dBase III/IV/7 and FoxPro-style tables written by other programs;
// writes dBase III tables (version 0x03, language driver 0xC8, cp1250).
// Parsing works on bytes already in memory, so a whole table is read with
// one call and never touched per record.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/codepage.h"
#include "store/table_def.h"
#include "store/value.h"

namespace velmora::store::dbf {

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::uint8_t kLanguageDriverCp1250 = 0xC8;
inline constexpr std::size_t kMdxFlagOffset = 28;
// Bytes 20..27 of the header are reserved for network use by dBase; we keep
// a write counter there so that workstations notice each other's writes even
// within one tick of the file system clock.
inline constexpr std::size_t kWriteCounterOffset = 20;

struct Field {
    FieldDef def;
    char rawType = 'C';      // the type letter as stored
    std::size_t offset = 0;  // within the record, after the deletion flag
    // Memo, binary and other fields we do not interpret: read as empty, and
    // their bytes are carried over unchanged when a record is rewritten.
    bool opaque() const { return def.type == FieldType::Memo; }
};

struct Layout {
    std::uint8_t version = 0x03;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::uint8_t mdxFlag = 0;
    std::uint8_t languageDriver = 0;
    bool dbase7 = false;
    std::vector<Field> fields;
    const CodePage* codePage = nullptr;

    std::uint64_t recordsEnd() const {
        return headerLength + std::uint64_t(recordCount) * recordLength;
    }
    std::uint64_t recordOffset(std::int64_t recordNumber) const {
        return headerLength + std::uint64_t(recordNumber - 1) * recordLength;
    }
    std::vector<FieldDef> fieldDefs() const;
    int fieldIndex(std::string_view name) const;  // -1 when absent
};

// Parses the header of a table file. BYTES must hold at least the header;
// FILE_SIZE is the size of the whole file (to detect truncation).
// Throws StoreError naming FILE and what is wrong.
Layout ParseLayout(std::string_view bytes, std::uint64_t fileSize, const std::string& file);

// Value of one field of a record (the record bytes start with the flag).
Value DecodeField(const Layout& layout, const Field& f, const char* record, std::string& scratch);

// Writes VALUE into the field's bytes of RECORD. Throws StoreError naming
// TABLE, the field and the value when it does not fit or is not of the type.
void EncodeField(const Layout& layout, const Field& f, const Value& value, char* record,
                 const std::string& table);

// A whole new, empty table file with these fields.
std::string NewTableBytes(const std::vector<FieldDef>& fields, std::time_t now);

// Header bytes for a layout with these fields (header and descriptors up to
// and including the terminator), record count COUNT.
std::string HeaderBytes(const std::vector<FieldDef>& fields, std::uint32_t count,
                        std::uint8_t version, std::uint8_t languageDriver, std::time_t now);

// The three date bytes of the header (YY since 1900, MM, DD).
void StampHeaderDate(char* header, std::time_t now);

// Record length of a list of fields (flag byte included).
std::size_t RecordLength(const std::vector<FieldDef>& fields);

// Checks names, types and widths of fields for a new table; throws StoreError.
void ValidateFieldDefs(const std::vector<FieldDef>& fields, const std::string& table);

}  // namespace velmora::store::dbf
