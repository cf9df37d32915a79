// Reading table files in blocks without the mirror (see file_scan.h).
#include "store/file_scan.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/store.h"

namespace velmora::store::scan {
namespace {

// Target size of one read; a block holds as many whole records as fit, and at least one.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

}  // namespace

void ReadExactly(int fd, std::uint64_t offset, char* out, std::size_t size,
                 const std::filesystem::path& path) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw StoreError("Nu pot citi " + path.string() + ": " + std::strerror(errno));
        // Unlike ReadAt, a zero return before SIZE bytes throws, because the header promised those
        // record bytes.
        if (n == 0)
            throw StoreError("Fisierul " + path.string() + " s-a scurtat in timpul citirii.");
        done += static_cast<std::size_t>(n);
    }
}

void ForEachBlock(int fd, const std::filesystem::path& path, const dbf::Layout& layout,
                  const std::function<bool(const char*, std::size_t, std::size_t)>& visit) {
    const std::size_t len = layout.recordLength;
    const std::size_t count = layout.recordCount;
    // With recordLength 100, perBlock is 1048576 / 100 = 10485, so 25000 records are read as
    // blocks of 10485, 10485 and 4030.
    const std::size_t perBlock = std::max<std::size_t>(1, kBlockBytes / len);
    // Sized once for the largest block and reused. With no records it is empty and the loop never
    // runs.
    std::string block(std::min(perBlock, count) * len, '\0');
    for (std::size_t first = 0; first < count; first += perBlock) {
        const std::size_t n = std::min(perBlock, count - first);
        ReadExactly(fd, layout.headerLength + std::uint64_t(first) * len, block.data(), n * len,
                    path);
        if (!visit(block.data(), first, n)) return;
    }
}

bool HasDeletedRecords(int fd, const std::filesystem::path& path, const dbf::Layout& layout) {
    bool found = false;
    // Stops at the first flag byte equal to '*'; returning false then skips the remaining blocks.
    ForEachBlock(fd, path, layout, [&](const char* records, std::size_t, std::size_t n) {
        for (std::size_t k = 0; k < n && !found; ++k)
            found = records[k * layout.recordLength] == '*';
        return !found;
    });
    return found;
}

void ForEachLiveRecord(int fd, const std::filesystem::path& path, const dbf::Layout& layout,
                       const std::vector<std::string>& fields,
                       const std::function<bool(const std::vector<Value>&)>& visit) {
    // Names are resolved before any read, so a missing field throws without scanning.
    std::vector<const dbf::Field*> chosen;
    for (const auto& name : fields) {
        const int i = layout.fieldIndex(name);
        if (i < 0)
            throw StoreError("Tabela " + path.filename().string() + " nu are campul " + name + ".");
        chosen.push_back(&layout.fields[static_cast<std::size_t>(i)]);
    }
    // values and scratch are reused for every record, so VISIT must copy any value it keeps after
    // returning.
    std::vector<Value> values(chosen.size());
    std::string scratch;
    ForEachBlock(fd, path, layout, [&](const char* records, std::size_t, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) {
            const char* rec = records + k * layout.recordLength;
            // Only '*' marks a deleted record; any other flag byte counts as live.
            if (rec[0] == '*') continue;
            for (std::size_t i = 0; i < chosen.size(); ++i)
                values[i] = dbf::DecodeField(layout, *chosen[i], rec, scratch);
            // Returning false ends this block's loop and, through ForEachBlock, all later blocks.
            if (!visit(values)) return false;
        }
        return true;
    });
}

}  // namespace velmora::store::scan
