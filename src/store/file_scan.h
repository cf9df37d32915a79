// Internal to the table store: reading the records of a table file in
// blocks, without the mirror. A block is read into one reused buffer of about
// a megabyte, so a large file costs about one read of its bytes and never a
// copy of the whole file in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/dbf_format.h"
#include "store/value.h"

namespace velmora::store::scan {

// Reads exactly SIZE bytes at OFFSET into OUT; a file shorter than that is an
// error (another program cut it while it was read).
void ReadExactly(int fd, std::uint64_t offset, char* out, std::size_t size,
                 const std::filesystem::path& path);

// Calls VISIT(records, first, count) for consecutive blocks of the records of
// the file FD laid out as LAYOUT: COUNT records from index FIRST (0-based),
// flag byte first. VISIT returns false to stop. The caller holds a lock on FD.
void ForEachBlock(int fd, const std::filesystem::path& path, const dbf::Layout& layout,
                  const std::function<bool(const char*, std::size_t, std::size_t)>& visit);

bool HasDeletedRecords(int fd, const std::filesystem::path& path, const dbf::Layout& layout);

// Calls VISIT with the values of FIELDS (by name, without regard to case) of
// each live record, decoded as the mirror decodes them. VISIT returns false
// to stop. Throws StoreError naming a field the table lacks.
void ForEachLiveRecord(int fd, const std::filesystem::path& path, const dbf::Layout& layout,
                       const std::vector<std::string>& fields,
                       const std::function<bool(const std::vector<Value>&)>& visit);

}  // namespace velmora::store::scan
