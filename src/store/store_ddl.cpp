// Table changes made to whole files, outside the write path: create a table,
// add and drop fields, pack, detach the production index, delete a table.
// A rewrite reads the file under its exclusive lock and replaces it
// atomically with a new one whose write counter is one higher. The mirror of
// a table changed here is forgotten, so its next use loads the new file.

#include "store/store_impl.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "store/file_scan.h"

namespace velmora::store {

// COLUMNS maps the old layout to the new columns. A column with a source copies that field's
// bytes, one without it starts blank, and one with a fill index takes the value FILL returns at
// that index. The file is read whole under an exclusive lock, and the new records are built with a
// header whose write counter is one higher. The mirror is forgotten, the file replaced atomically
// and the index file removed.
void Store::Impl::Rewrite(std::string_view schema, std::string_view name,
                          const std::function<std::vector<Column>(const dbf::Layout&)>& columns,
                          bool dropDeleted, const RecordFill& fill) {
    // A journal left by a dead writer holds old bytes of the file as it
    // was: put them back before the file is read and replaced.
    if (!outer) RecoverJournal(dataDir);
    fs::path path = FilePath(schema, name);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw StoreError("Tabela " + std::string(name) + " nu exista in " +
                         SchemaDir(schema).string() + ".");
    bool writable = false;
    UniqueFd fd = OpenTableFile(path, writable);
    if (!writable) throw StoreError("Fisierul " + path.string() + " este doar pentru citire.");
    FileLock lock(fd.get(), LockKind::Exclusive, path);
    if (dropDeleted) {
        // Most packs find nothing to do: tell that without holding the
        // whole file in memory.
        dbf::Layout head = ReadLayout(fd.get(), path);
        // dBase 7 files, and files flagged with a production index, go on to the full read, so the
        // first is refused below and the second is rewritten without its index.
        if (!head.dbase7 && head.mdxFlag == 0 && !scan::HasDeletedRecords(fd.get(), path, head))
            return;
    }
    struct stat st = StatFd(fd.get(), path);
    std::string bytes = ReadWhole(fd.get(), static_cast<std::uint64_t>(st.st_size), path);
    dbf::Layout l = dbf::ParseLayout(bytes, bytes.size(), path.string());
    if (l.dbase7)
        throw StoreError("Tabela " + path.filename().string() +
                         " are un format dBase 7; nu o pot modifica.");
    std::vector<Column> cols = columns(l);
    // The same test again for a file too short for the quick check to matter, now on the bytes in
    // memory.
    if (dropDeleted && l.mdxFlag == 0 && !HasDeletedRecords(bytes, l)) return;  // nothing to pack
    std::vector<FieldDef> defs;
    for (const auto& c : cols) defs.push_back(c.def);
    // The new record layout, for encoding the values FILL gives.
    dbf::Layout to = l;
    to.fields.clear();
    // Offsets start at 1 because byte 0 of each record is the deletion flag. Widths 10 and 8 give
    // offsets 1 and 11.
    std::size_t offset = 1;
    std::size_t filled = 0;
    for (const auto& c : cols) {
        to.fields.push_back({c.def, c.rawType, offset});
        offset += static_cast<std::size_t>(c.def.width);
        // filled counts the columns FILL must supply, so each call's result can be checked against
        // it.
        if (c.fill >= 0) ++filled;
    }
    std::uint32_t count = 0;
    std::string records;
    std::vector<Value> old;
    std::string scratch;
    const std::size_t newLength = dbf::RecordLength(defs);
    // Reserves room as if every record is kept; a pack may use less.
    records.reserve(newLength * l.recordCount);
    for (std::uint32_t r = 0; r < l.recordCount; ++r) {
        // Record r starts at headerLength + r * recordLength. With 97 and 19, record 2 starts at
        // byte 135.
        const char* rec = bytes.data() + l.headerLength + std::size_t(r) * l.recordLength;
        if (dropDeleted && rec[0] == '*') continue;
        std::string out(newLength, ' ');
        // A deleted record keeps its '*'; any other flag byte becomes a space.
        out[0] = rec[0] == '*' ? '*' : ' ';
        std::size_t pos = 1;
        for (const auto& c : cols) {
            // A kept field has its old definition, so the same width of raw bytes is copied
            // unchanged.
            if (c.source) std::memcpy(&out[pos], rec + c.source->offset, c.def.width);
            pos += static_cast<std::size_t>(c.def.width);
        }
        if (fill && filled > 0) {
            old.clear();
            // OLD is decoded from every field of the old layout, in the old order. FILL gets the
            // old record number and the old record count.
            for (const auto& f : l.fields) old.push_back(dbf::DecodeField(l, f, rec, scratch));
            std::vector<Value> values = fill(old, r, l.recordCount);
            if (values.size() != filled)
                throw StoreError("Tabela " + std::string(name) + ": " +
                                 std::to_string(values.size()) + " valori in loc de " +
                                 std::to_string(filled) + " pentru campurile noi.");
            for (std::size_t i = 0; i < cols.size(); ++i)
                if (cols[i].fill >= 0)
                    dbf::EncodeField(to, to.fields[i],
                                     values[static_cast<std::size_t>(cols[i].fill)], out.data(),
                                     path.filename().string());
        }
        records += out;
        ++count;
    }
    std::string header =
        dbf::HeaderBytes(defs, count, l.version, l.languageDriver, std::time(nullptr));
    // Byte 11 of each 32-byte field descriptor takes the raw type, so fields of types the
    // definition does not cover keep their original type byte.
    for (std::size_t i = 0; i < cols.size(); ++i)
        header[dbf::kHeaderSize + 32 * i + 11] = cols[i].rawType;
    // The counter is stored as 8 bytes in host byte order.
    std::uint64_t counter = CounterOf(bytes) + 1;
    std::memcpy(&header[dbf::kWriteCounterOffset], &counter, 8);
    // The mirror is forgotten before the replacement, so its next use loads the new file.
    ForgetTable(schema, path.stem().string());
    ReplaceFileAtomically(path, header + records + "\x1A");
    RemoveIndexFile(path);
}

void Store::Impl::ForgetTable(std::string_view schema, std::string_view name) {
    Drop(Key(schema, name));
}

// The header of the file FD, descriptors included (at least the fixed
// part, fewer bytes only when the file is shorter).
std::string Store::Impl::ReadHeader(int fd, const fs::path& path) {
    // The header length is bytes 8 and 9, little-endian: 0x61 then 0x00 gives 97. A file shorter
    // than 10 bytes counts as length 0 and returns what was read.
    std::string head = ReadAt(fd, 0, dbf::kHeaderSize, path);
    std::size_t headerLength =
        head.size() >= 10
            ? (static_cast<unsigned char>(head[8]) | (static_cast<unsigned char>(head[9]) << 8))
            : 0;
    if (headerLength <= head.size()) return head;
    return ReadAt(fd, 0, headerLength, path);
}

// The layout of the file FD from its header alone.
dbf::Layout Store::Impl::ReadLayout(int fd, const fs::path& path) {
    // The real file size goes to ParseLayout along with the header.
    struct stat st = StatFd(fd, path);
    return dbf::ParseLayout(ReadHeader(fd, path), static_cast<std::uint64_t>(st.st_size),
                            path.string());
}

// A record counts as deleted when its first byte is '*'.
bool Store::Impl::HasDeletedRecords(const std::string& bytes, const dbf::Layout& l) {
    for (std::uint32_t r = 0; r < l.recordCount; ++r)
        if (bytes[l.headerLength + std::size_t(r) * l.recordLength] == '*') return true;
    return false;
}

// ---------------------------------------------------------------------------

void Store::createTable(const TableDef& def, std::string_view schema) {
    std::string name = def.sqlName();
    // Refuses a table whose file already exists; the new file is written atomically in the
    // schema's directory.
    if (tableExists(name, schema))
        throw StoreError("Tabela " + def.file + " exista deja in " +
                         impl_->SchemaDir(schema).string() + ".");
    dbf::ValidateFieldDefs(def.fields, def.file);
    ReplaceFileAtomically(impl_->SchemaDir(schema) / def.file,
                          dbf::NewTableBytes(def.fields, std::time(nullptr)));
}

void Store::addFields(std::string_view table, const std::vector<FieldDef>& added,
                      std::string_view schema) {
    // Existing fields keep their definitions and bytes; new ones are appended, blank in every
    // record. A name the table already has throws.
    impl_->Rewrite(
        schema, table,
        [&](const dbf::Layout& l) {
            std::vector<Impl::Column> cols;
            std::vector<FieldDef> all;
            for (const auto& f : l.fields) {
                cols.push_back({f.def, f.rawType, &f});
                all.push_back(f.def);
            }
            for (const auto& f : added) {
                if (l.fieldIndex(f.name) >= 0)
                    throw StoreError("Tabela " + std::string(table) + " are deja campul " + f.name +
                                     ".");
                cols.push_back({f, static_cast<char>(f.type), nullptr});
                all.push_back(f);
            }
            std::vector<FieldDef> checked;
            // Opaque existing fields are left out of validation; every new field is checked.
            for (const auto& c : cols)
                if (!c.source || !c.source->opaque()) checked.push_back(c.def);
            dbf::ValidateFieldDefs(checked, std::string(table));
            return cols;
        },
        false);
}

void Store::dropFields(std::string_view table, const std::vector<std::string>& dropped,
                       std::string_view schema) {
    impl_->Rewrite(
        schema, table,
        [&](const dbf::Layout& l) {
            // Each name must exist before anything is built. Matching is by Lower, and dropping
            // every field is refused.
            for (const auto& name : dropped)
                if (l.fieldIndex(name) < 0)
                    throw StoreError("Tabela " + std::string(table) + " nu are campul " + name +
                                     ".");
            std::vector<Impl::Column> cols;
            for (const auto& f : l.fields) {
                bool drop = std::any_of(dropped.begin(), dropped.end(), [&](const std::string& n) {
                    return Lower(n) == Lower(f.def.name);
                });
                if (!drop) cols.push_back({f.def, f.rawType, &f});
            }
            if (cols.empty())
                throw StoreError("Tabela " + std::string(table) + " ar ramane fara campuri.");
            return cols;
        },
        false);
}

void Store::reshape(std::string_view table, const std::vector<FieldDef>& layout,
                    const RecordFill& fill, std::string_view schema) {
    impl_->Rewrite(
        schema, table,
        [&](const dbf::Layout& l) {
            std::vector<Impl::Column> cols;
            std::vector<FieldDef> checked;
            int added = 0;
            // Columns follow LAYOUT's order. A matched field keeps its old definition even if WANT
            // differs. New fields take fill indexes in order: for [A, X, B, Y] with X and Y new, X
            // gets 0 and Y gets 1.
            for (const auto& want : layout) {
                const int i = l.fieldIndex(want.name);
                if (i >= 0) {
                    const dbf::Field& f = l.fields[static_cast<std::size_t>(i)];
                    cols.push_back({f.def, f.rawType, &f});
                    if (!f.opaque()) checked.push_back(f.def);
                } else {
                    cols.push_back({want, static_cast<char>(want.type), nullptr, added++});
                    checked.push_back(want);
                }
            }
            if (cols.empty())
                throw StoreError("Tabela " + std::string(table) + " ar ramane fara campuri.");
            dbf::ValidateFieldDefs(checked, std::string(table));
            return cols;
        },
        false, fill);
}

void Store::pack(std::string_view table, std::string_view schema) {
    // Every field is kept; only deleted records are dropped.
    impl_->Rewrite(
        schema, table,
        [](const dbf::Layout& l) {
            std::vector<Impl::Column> cols;
            for (const auto& f : l.fields) cols.push_back({f.def, f.rawType, &f});
            return cols;
        },
        true);
}

void Store::detachProductionIndex(std::string_view table, std::string_view schema) {
    fs::path path = impl_->FilePath(schema, table);
    bool writable = false;
    UniqueFd fd = OpenTableFile(path, writable);
    if (!writable) throw StoreError("Fisierul " + path.string() + " este doar pentru citire.");
    {
        // The flag byte is cleared in place and the index file removed under the exclusive lock.
        // The lock is released before the mirror is forgotten.
        FileLock lock(fd.get(), LockKind::Exclusive, path);
        WriteAt(fd.get(), dbf::kMdxFlagOffset, std::string(1, '\0'), path);
        Impl::RemoveIndexFile(path);
    }
    impl_->ForgetTable(schema, path.stem().string());
}

void Store::deleteTable(std::string_view table, std::string_view schema) {
    fs::path path = impl_->FilePath(schema, table);
    // The mirror is forgotten first. A file that does not exist gives no error from fs::remove, so
    // only a real failure throws.
    impl_->ForgetTable(schema, path.stem().string());
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) throw StoreError("Nu pot sterge " + path.string() + ": " + ec.message());
    Impl::RemoveIndexFile(path);
}

}  // namespace velmora::store
