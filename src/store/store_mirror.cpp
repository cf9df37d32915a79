// The mirror of the table files: a table loaded whole into its SQLite table
// (with the indexes the queries need), caught up record by record when
// another process changed its file, or loaded again when the file was
// replaced or its layout moved; and the check of a table's stamp that tells
// whether its mirror is still fresh.
//
// Invariants:
//  - The rowid of a mirror row is the record number in the .dbf file; the
//    image of a table (mirror_reload.h) holds what the mirror holds.
//  - A table (re)loaded inside a scope is named in that scope's journal, so
//    a rollback of the scope forgets it and its next use reloads it.
//  - A mirror table is dropped only after the statements prepared over it
//    (its own and the statement cache) are finalized.

#include "store/store_impl.h"

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmora::store {

Table& Store::Impl::Load(std::string_view schema, std::string_view name) {
    fs::path path = FilePath(schema, name);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw StoreError("Tabela " + std::string(name) + " nu exista in " +
                         SchemaDir(schema).string() + ".");
    // A name without schema means the data directory's table whenever it has
    // one, but the engine resolves it to whatever table of that name is
    // loaded. So the data directory's table is loaded before an attached
    // directory's table of the same name, and an unqualified write can never
    // land in the attached directory.
    if (Lower(schema) != "main" && !Find("main", name) &&
        fs::is_regular_file(FilePath("main", name), ec))
        Load("main", name);
    auto t = std::make_unique<Table>();
    t->schema = Lower(schema);
    t->name = path.stem().string();
    t->path = path;
    t->fd = OpenTableFile(path, t->writable);
    std::string key = Key(t->schema, t->name);
    if (tables.count(key)) Drop(key);
    {
        FileLock lock(t->fd.get(), LockKind::Shared, path);
        Mirror(*t);
    }
    Table& ref = *t;
    tables[key] = std::move(t);
    return ref;
}

// Reads the file of T (the caller holds a lock on T.fd) and rebuilds its
// mirror table from it.
void Store::Impl::Mirror(Table& t) {
    struct stat st = StatFd(t.fd.get(), t.path);
    std::string head = ReadHeader(t.fd.get(), t.path);
    dbf::Layout layout =
        dbf::ParseLayout(head, static_cast<std::uint64_t>(st.st_size), t.path.string());
    DropMirror(t);
    t.layout = std::move(layout);
    t.stamp = StampOf(st, CounterOf(head));
    CreateMirror(t);
    Fill(t, head);
    Index(t);
    if (!journals.empty()) journals.back().loaded.push_back(Key(t.schema, t.name));
}

// Brings the mirror of T up to its file, following the file when another
// process replaced it. Keeps the exclusive lock when T holds one.
void Store::Impl::Reload(Table& t) {
    for (int attempt = 0;; ++attempt) {
        struct stat onDisk {};
        if (::stat(t.path.c_str(), &onDisk) != 0)
            throw StoreError("Tabela " + t.fileName() + " nu mai exista in " +
                             t.path.parent_path().string() + ".");
        struct stat open = StatFd(t.fd.get(), t.path);
        if (onDisk.st_ino == open.st_ino && onDisk.st_dev == open.st_dev) break;
        if (attempt > 100)
            throw StoreError("Fisierul " + t.path.string() + " se schimba continuu.");
        bool exclusive = t.exclusive;
        if (exclusive) UnlockFile(t.fd.get());
        t.exclusive = false;
        t.image.valid = false;  // another file: nothing of it is known
        t.fd = OpenTableFile(t.path, t.writable);
        if (exclusive) {
            LockFile(t.fd.get(), LockKind::Exclusive, t.path);
            t.exclusive = true;
        }
    }
    if (t.exclusive) {
        if (!CatchUp(t)) Mirror(t);
    } else {
        FileLock lock(t.fd.get(), LockKind::Shared, t.path);
        if (!CatchUp(t)) Mirror(t);
    }
}

// Re-reads into the mirror only the records of T that changed in its file
// (the caller holds a lock on T.fd). False when the file's layout moved
// or the mirror knows too little of it: then it must be loaded whole.
// The changes go in under one savepoint, so a statement sees the table
// either as it was or fully caught up.
bool Store::Impl::CatchUp(Table& t) {
    if (!t.image.valid) return false;
    struct stat st = StatFd(t.fd.get(), t.path);
    std::string head = ReadAt(t.fd.get(), 0, t.layout.headerLength, t.path);
    if (mirror::ShapeOf(head) != t.image.shape) return false;
    dbf::Layout layout =
        dbf::ParseLayout(head, static_cast<std::uint64_t>(st.st_size), t.path.string());
    mirror::Changes changes = mirror::FindChanges(t.fd.get(), t.path, layout, t.image);
    const mirror::PrepareFn prepare = [this](const std::string& sql) {
        return PrepareInternal(sql);
    };
    Internal("SAVEPOINT vlm_reload");
    try {
        mirror::RowWriter writer(db.get(), t.qualified(), t.layout, prepare, true);
        mirror::ApplyChanges(writer, t.layout, changes, layout.recordCount, t.image);
        Internal("RELEASE vlm_reload");
    } catch (...) {
        Internal("ROLLBACK TO vlm_reload");
        Internal("RELEASE vlm_reload");
        throw;
    }
    t.layout.recordCount = layout.recordCount;
    t.layout.mdxFlag = layout.mdxFlag;
    t.stamp = StampOf(st, CounterOf(head));
    if (!journals.empty()) journals.back().loaded.push_back(Key(t.schema, t.name));
    return true;
}

void Store::Impl::CreateMirror(const Table& t) {
    std::string sql = "CREATE TABLE " + t.qualified() + " (";
    for (std::size_t i = 0; i < t.layout.fields.size(); ++i) {
        const auto& f = t.layout.fields[i].def;
        sql += (i ? ", " : "") + Quote(f.name) + " " + MirrorType(f);
    }
    Internal(sql + ")");
}

// Fills the mirror of T from its file, whose header is HEAD (the caller
// holds a lock on T.fd). The records are read in blocks, never all at once.
void Store::Impl::Fill(Table& t, const std::string& head) {
    const mirror::PrepareFn prepare = [this](const std::string& sql) {
        return PrepareInternal(sql);
    };
    mirror::RowWriter writer(db.get(), t.qualified(), t.layout, prepare, false);
    Internal("SAVEPOINT vlm_load");
    try {
        mirror::LoadWhole(writer, t.layout, head, t.fd.get(), t.path, t.image);
        Internal("RELEASE vlm_load");
    } catch (...) {
        Internal("ROLLBACK TO vlm_load");
        Internal("RELEASE vlm_load");
        throw;
    }
}

// Identifier fields and the (SATUL, ROL) pair are what the queries search
// and join on.
void Store::Impl::Index(const Table& t) {
    const auto& l = t.layout;
    auto indexName = [&](const std::string& suffix) {
        return Quote(t.schema) + "." + Quote("ix_" + Lower(t.name) + "_" + Lower(suffix));
    };
    for (const auto& f : l.fields) {
        bool id = f.def.name.rfind("ID", 0) == 0 &&
                  (f.def.type == FieldType::Numeric || f.def.type == FieldType::Float);
        if (id)
            Internal("CREATE INDEX " + indexName(f.def.name) + " ON " + Quote(t.name) + "(" +
                     Quote(f.def.name) + ")");
    }
    if (l.fieldIndex("SATUL") >= 0 && l.fieldIndex("ROL") >= 0)
        Internal("CREATE INDEX " + indexName("satul_rol") + " ON " + Quote(t.name) +
                 "(SATUL, ROL)");
}

void Store::Impl::DropMirror(Table& t) {
    t.selectRow.reset();
    cache.clear();
    Internal("DROP TABLE IF EXISTS " + t.qualified());
}

void Store::Impl::Drop(const std::string& key) {
    auto it = tables.find(key);
    if (it == tables.end()) return;
    DropMirror(*it->second);
    tables.erase(it);
}

// True when the file of T is still what the mirror holds.
bool Store::Impl::Fresh(Table& t) {
    struct stat st {};
    if (::stat(t.path.c_str(), &st) != 0) return false;
    if (st.st_ino != t.stamp.ino || st.st_dev != t.stamp.dev) return false;
    std::string header = ReadAt(t.fd.get(), 0, dbf::kHeaderSize, t.path);
    return StampOf(st, CounterOf(header)) == t.stamp;
}

// Reloads every table of KEYS whose file another process changed.
void Store::Impl::Refresh(const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        auto it = tables.find(key);
        if (it == tables.end()) continue;
        Table& t = *it->second;
        // While this store holds the write lock nobody else can change the file.
        if (!t.exclusive && !Fresh(t)) Reload(t);
    }
}

}  // namespace velmora::store
