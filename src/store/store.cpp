// The table store: SQLite mirror of dBase files with write-through.
//
// This file holds the statement path and the public calls of Store. A
// statement is prepared once and cached with the tables it touches (named by
// the SQLite authorizer). Before it runs, those tables are compared with
// their files' stamps and reloaded when another process changed them
// (store_mirror.cpp). A write statement runs in a durable scope and takes
// the lock on the files it changes before it writes (store_write.cpp);
// units and batches open and close those scopes. Table changes that rewrite
// whole files are in store_ddl.cpp.

#include "store/store_impl.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "store/file_scan.h"

namespace velmora::store {

namespace {

// True only for a non-empty run of characters that isalnum accepts, or underscores. Working table
// names and aliases are pasted into SQL text after this check, so quotes, dots and spaces are
// refused there. A leading digit still passes, as in "1tmp".
bool IsIdentifier(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// A Row over whatever row the statement is on right now. It holds the statement without owning it,
// so it is good only for the visit call it is passed to: the next step or the reset moves it on.
class RowView final : public Row {
  public:
    explicit RowView(sqlite3_stmt* s) : s_(s) {}
    int columnCount() const override { return sqlite3_column_count(s_); }
    std::string columnName(int i) const override { return sqlite3_column_name(s_, i); }
    Value value(int i) const override { return ColumnValue(s_, i); }
    bool isNull(int i) const override { return sqlite3_column_type(s_, i) == SQLITE_NULL; }
    std::int64_t integer(int i) const override { return sqlite3_column_int64(s_, i); }
    double real(int i) const override { return sqlite3_column_double(s_, i); }
    // sqlite3_column_text is called before sqlite3_column_bytes so the byte count is that of the
    // text form. A NULL column gives a null pointer, which becomes an empty string.
    std::string text(int i) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s_, i)));
    }

  private:
    sqlite3_stmt* s_;
};

}  // namespace

// SQLite calls this authorizer while it prepares a statement. For the table actions, A1 is the
// table and A3 the database name. Prepare sets touching and writing only around
// sqlite3_prepare_v3, so tables are recorded into the Prepared being built and nowhere else.
int Store::Impl::Authorize(void* self, int action, const char* a1, const char*, const char* a3,
                           const char*) {
    auto* impl = static_cast<Impl*>(self);
    // Main and every attached alias count as persistent; temp, and actions with no database name,
    // do not.
    const bool persistent = a3 != nullptr && std::strcmp(a3, "temp") != 0;
    switch (action) {
        case SQLITE_READ:
            if (impl->touching && persistent && a1) impl->touching->push_back(Key(a3, a1));
            return SQLITE_OK;
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
            // Internal tables whose names start with sqlite_ are left out of the write lists, so
            // no file lock is sought for them.
            if (persistent && a1 && std::strncmp(a1, "sqlite_", 7) != 0) {
                if (impl->touching) impl->touching->push_back(Key(a3, a1));
                if (impl->writing) impl->writing->push_back(Key(a3, a1));
                // Rows are deleted one by one so that each reaches the file.
                if (action == SQLITE_DELETE && !impl->internal) return SQLITE_IGNORE;
            }
            return SQLITE_OK;
        // Working tables, plain selects, functions and recursive common table expressions are
        // allowed for every caller.
        case SQLITE_CREATE_TEMP_TABLE:
        case SQLITE_CREATE_TEMP_INDEX:
        case SQLITE_DROP_TEMP_TABLE:
        case SQLITE_DROP_TEMP_INDEX:
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        default:
            // Tables of the data directory change only through the store's
            // own calls, and transactions are the store's business.
            return impl->internal ? SQLITE_OK : SQLITE_DENY;
    }
}

// The update hook runs once for each row inserted, updated or deleted. While collecting is set it
// records the table key and rowid (the record number) for persistent tables, and working tables
// are skipped.
void Store::Impl::OnUpdate(void* self, int, const char* dbName, const char* table,
                           sqlite3_int64 rowid) {
    auto* impl = static_cast<Impl*>(self);
    if (!impl->collecting || std::strcmp(dbName, "temp") == 0) return;
    impl->changes.push_back({Key(dbName, table), rowid});
}

// Returns the cached statement for this exact text, or prepares it. When SQLite reports a table it
// does not know, that table is loaded into the mirror and preparing starts over. Each pass can
// reveal one more missing table. A join of two unloaded tables a and b fails on a, then on b, and
// succeeds on the third pass. At most 64 tables are loaded this way.
std::shared_ptr<Prepared> Store::Impl::Prepare(std::string_view sql) {
    std::string text(sql);
    if (auto it = cache.find(text); it != cache.end()) return it->second;
    for (int attempt = 0; attempt < 64; ++attempt) {
        auto p = std::make_shared<Prepared>();
        touching = &p->touched;
        writing = &p->written;
        sqlite3_stmt* s = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v3(db.get(), text.c_str(), static_cast<int>(text.size()),
                                    SQLITE_PREPARE_PERSISTENT, &s, &tail);
        // Cleared at once, so later authorizer calls (internal statements, other prepares) write
        // into no Prepared.
        touching = writing = nullptr;
        if (rc == SQLITE_OK) {
            p->stmt.reset(s);
            // A null statement with SQLITE_OK means the text held only spaces or comments.
            if (!s) throw StoreError("Instructiune SQL goala.");
            // Only spaces and semicolons may follow the first statement. So "SELECT 1;" passes and
            // "SELECT 1; SELECT 2" throws.
            for (; tail && *tail; ++tail)
                if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';')
                    throw StoreError("Se poate rula o singura instructiune SQL odata.");
            p->readOnly = sqlite3_stmt_readonly(s) != 0;
            Dedupe(p->touched);
            Dedupe(p->written);
            // The whole cache is dropped once it holds more than 256 entries. Callers still
            // holding a shared_ptr keep their statement alive.
            if (cache.size() > 256) cache.clear();
            cache[text] = p;
            return p;
        }
        std::string msg = sqlite3_errmsg(db.get());
        sqlite3_finalize(s);
        const std::string missing = "no such table: ";
        // Only "no such table" leads to a load; any other error is thrown with the SQL text
        // appended.
        if (msg.rfind(missing, 0) != 0) throw StoreError("Eroare SQL: " + msg + "\n" + text);
        LoadMissing(msg.substr(missing.size()));
    }
    throw StoreError("Eroare SQL: prea multe tabele de incarcat\n" + text);
}

// Authorize pushes a key for every column read, so a table read in five columns appears five times
// until it is sorted and made unique here.
void Store::Impl::Dedupe(std::vector<std::string>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// A schema-qualified name loads from that schema, and a missing working table ("temp.x", in any
// case) is an error. An unqualified name is looked up file by file in search order.
void Store::Impl::LoadMissing(const std::string& qualifiedName) {
    auto dot = qualifiedName.find('.');
    if (dot != std::string::npos) {
        std::string schema = qualifiedName.substr(0, dot);
        if (Lower(schema) == "temp")
            throw StoreError("Tabela de lucru " + qualifiedName.substr(dot + 1) + " nu exista.");
        Load(schema, qualifiedName.substr(dot + 1));
        return;
    }
    // An unqualified name: the data directory first, then the other
    // directories in the order they were attached.
    std::error_code ec;
    for (const auto& schema : SchemaSearchOrder()) {
        if (fs::is_regular_file(FilePath(schema, qualifiedName), ec)) {
            Load(schema, qualifiedName);
            return;
        }
    }
    throw StoreError("Tabela " + qualifiedName + " nu exista in " + dataDir.string() + ".");
}

// Main first, then every other alias in the iteration order of schemas.
std::vector<std::string> Store::Impl::SchemaSearchOrder() const {
    std::vector<std::string> order{"main"};
    for (const auto& [alias, dir] : schemas)
        if (alias != "main") order.push_back(alias);
    return order;
}

// The value count must match the statement's parameter count exactly. Values are bound by position
// from 1, so "?, ?" given three values throws before anything is bound.
void Store::Impl::Bind(sqlite3_stmt* s, const Params& params) {
    int expected = sqlite3_bind_parameter_count(s);
    if (expected != static_cast<int>(params.size()))
        throw StoreError("Instructiunea asteapta " + std::to_string(expected) +
                         " valori si a primit " + std::to_string(params.size()) + ".");
    for (std::size_t i = 0; i < params.size(); ++i)
        BindValue(s, static_cast<int>(i) + 1, params[i]);
}

// Prepares SQL and makes sure every persistent table it touches is fresh.
std::shared_ptr<Prepared> Store::Impl::Ready(std::string_view sql) {
    // A leftover journal is put back only outside a durable scope. Every call, cached statement or
    // not, refreshes the touched tables, so a statement never runs on a stale mirror.
    if (!outer) RecoverJournal(dataDir);
    auto p = Prepare(sql);
    Refresh(p->touched);
    return p;
}

// Refuses anything that is not a read-only statement. The reset guard clears state and bindings on
// every exit, including an exception thrown by VISIT, so the cached statement can be used again.
void Store::Impl::ReadRows(std::string_view sql, const Params& params,
                           const std::function<void(sqlite3_stmt*)>& visit) {
    auto p = Ready(sql);
    if (!p->readOnly) throw StoreError("Instructiunea nu este o interogare.");
    sqlite3_stmt* s = p->stmt.get();
    StatementReset reset(s);
    Bind(s, params);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) visit(s);
    if (rc != SQLITE_DONE) SqlError(std::string(sql));
}

// A statement that writes no persistent table (a working table insert, for example) just runs.
// Otherwise it runs in one of three ways: in the open outer scope; in a scope it opens for the
// batch, which stays open for the batch to commit; or in a durable scope of its own.
int Store::Impl::Exec(std::string_view sql, const Params& params) {
    auto p = Ready(sql);
    if (p->written.empty()) return Step(*p, params, sql);
    int n = 0;
    if (outer) {
        n = WriteLocked(*p, params, sql);
    } else if (batchDepth > 0) {
        OpenOuter();
        // Tables read before the scope was opened may have changed before its lock, so they are
        // refreshed again.
        Refresh(p->touched);
        n = WriteLocked(*p, params, sql);
    } else {
        // A lone statement is a unit of its own; what it read before the
        // write lock was taken is read again under it.
        Durable([&] {
            Refresh(p->touched);
            n = WriteLocked(*p, params, sql);
        });
    }
    return n;
}

// The locks, and any reload they cause, come before the write, so the write works on current file
// contents.
int Store::Impl::WriteLocked(Prepared& p, const Params& params, std::string_view sql) {
    LockForWrite(p.written);
    return WriteStatement(p, params, sql);
}

// Runs to the end and throws away any rows it yields. sqlite3_changes gives the row count of the
// most recent finished insert, update or delete on the connection.
int Store::Impl::Step(Prepared& p, const Params& params, std::string_view sql) {
    sqlite3_stmt* s = p.stmt.get();
    StatementReset reset(s);
    Bind(s, params);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) SqlError(std::string(sql));
    return sqlite3_changes(db.get());
}

// Takes the lock on the files of KEYS (in path order) and reloads any
// that changed since they were read. The locks are kept until the
// durable scope ends; the directory's write lock, taken before, keeps
// other writers out, so these only keep readers from files half written.
void Store::Impl::LockForWrite(const std::vector<std::string>& keys) {
    std::vector<Table*> targets;
    for (const auto& key : keys) {
        // Keys of tables not loaded into the mirror are skipped.
        auto it = tables.find(key);
        if (it != tables.end()) targets.push_back(it->second.get());
    }
    std::sort(targets.begin(), targets.end(),
              [](const Table* a, const Table* b) { return a->path < b->path; });
    for (Table* t : targets) {
        // A table already locked earlier in this scope is not locked again. If a file is
        // read-only, the files locked before it in this loop stay locked until UnlockAll.
        if (t->exclusive) continue;
        if (!t->writable)
            throw StoreError("Fisierul " + t->path.string() + " este doar pentru citire.");
        LockFile(t->fd.get(), LockKind::Exclusive, t->path);
        t->exclusive = true;
        // The reload runs under the lock, so what it reads cannot change before the write.
        if (!Fresh(*t)) Reload(*t);
    }
}

// Clears the flag with the lock, so the next scope locks each file afresh.
void Store::Impl::UnlockAll() {
    for (auto& [key, t] : tables) {
        if (t->exclusive) {
            UnlockFile(t->fd.get());
            t->exclusive = false;
        }
    }
}

// ---------------------------------------------------------------------------

Store::Store(fs::path dataDir) : impl_(std::make_unique<Impl>()) {
    // The program runs on one thread, so SQLite is set up without its locks
    // (they cost a quarter of a point query) and without allocation
    // statistics, which nothing reads.
    static std::once_flag configured;
    // These settings are process-wide and take effect only before SQLite is first used, so only
    // the first Store applies them.
    std::call_once(configured, [] {
        sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    });
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec))
        throw StoreError("Directorul de date " + dataDir.string() + " nu exista.");
    // Made absolute so that a later change of the working directory does not move the store.
    impl_->dataDir = fs::absolute(dataDir);
    impl_->schemas["main"] = impl_->dataDir;
    sqlite3* db = nullptr;
    // The main in-memory database is the mirror of the data directory. On failure a handle may
    // still have been allocated, so it is closed before the throw.
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        throw StoreError("Nu pot porni motorul SQL.");
    }
    impl_->db.reset(db);
    sqlite3_extended_result_codes(db, 1);
    // Both hooks get the Impl as their first argument; it stays at one address for the Store's
    // lifetime because it sits behind a unique_ptr.
    sqlite3_set_authorizer(db, &Impl::Authorize, impl_.get());
    sqlite3_update_hook(db, &Impl::OnUpdate, impl_.get());
    impl_->Internal(
        "PRAGMA main.page_size = 65536");  // large pages load and index big tables faster
    // Working tables, statement journals and sort space stay in memory: the
    // mirror is in memory anyway, and temporary files cost a truncate per
    // statement on every write.
    impl_->Internal("PRAGMA temp_store = MEMORY");
    // Puts back a journal left by a writer that died, before any table is read.
    RecoverJournal(impl_->dataDir);
}

Store::~Store() {
    // An outer scope left open must not stay the active one after this Store is gone.
    if (impl_->outer) Impl::activeImpl = impl_->outer->previousActive;
    impl_->UnlockAll();
    // The cached and per-table statements are released while the connection is still open.
    impl_->cache.clear();
    for (auto& [k, t] : impl_->tables) t->selectRow.reset();
}

const fs::path& Store::dataDir() const {
    return impl_->dataDir;
}

int Store::exec(std::string_view sql, const Params& params) {
    return impl_->Exec(sql, params);
}

// Column names come from the first row. With no rows, the statement is fetched again from the
// cache only for its names, so "SELECT a, b FROM t WHERE 0" still gives columns a and b.
ResultSet Store::query(std::string_view sql, const Params& params) {
    ResultSet rs;
    bool first = true;
    impl_->ReadRows(sql, params, [&](sqlite3_stmt* s) {
        int n = sqlite3_column_count(s);
        if (first) {
            for (int i = 0; i < n; ++i) rs.columns.emplace_back(sqlite3_column_name(s, i));
            first = false;
        }
        std::vector<Value> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) row.push_back(ColumnValue(s, i));
        rs.rows.push_back(std::move(row));
    });
    if (first) {
        auto p = impl_->Prepare(sql);
        for (int i = 0; i < sqlite3_column_count(p->stmt.get()); ++i)
            rs.columns.emplace_back(sqlite3_column_name(p->stmt.get(), i));
    }
    return rs;
}

void Store::forEach(std::string_view sql, const Params& params,
                    const std::function<void(const Row&)>& visit) {
    // A fresh RowView wraps each row; VISIT must not keep it after it returns.
    impl_->ReadRows(sql, params, [&](sqlite3_stmt* s) { visit(RowView(s)); });
}

// All rows are stepped, but only the first column of the first row is kept. No rows, or a
// statement with no columns, gives Null.
Value Store::scalar(std::string_view sql, const Params& params) {
    Value out = Null{};
    bool seen = false;
    impl_->ReadRows(sql, params, [&](sqlite3_stmt* s) {
        if (!seen && sqlite3_column_count(s) > 0) out = ColumnValue(s, 0);
        seen = true;
    });
    return out;
}

// Only prepares: a table missing from the mirror gets loaded, but nothing is refreshed and nothing
// runs.
bool Store::isReadOnly(std::string_view sql) {
    return impl_->Prepare(sql)->readOnly;
}

void Store::unit(const std::function<void()>& body) {
    Impl& m = *impl_;
    // Outside any scope and any batch, unit re-enters itself inside Durable so that BODY runs in
    // that durable scope. Inside a batch it opens the batch's outer scope instead.
    if (!m.outer) {
        if (m.batchDepth == 0) {
            m.Durable([&] { unit(body); });
            return;
        }
        m.OpenOuter();
    }
    // Savepoints are named by depth, vlm_unit1 for the outermost unit and vlm_unit2 for one inside
    // it, so each level rolls back to its own point.
    std::string savepoint = "vlm_unit" + std::to_string(m.unitDepth + 1);
    m.Internal("SAVEPOINT " + savepoint);
    // Each level gets its own journal of what it changed, so a failed nested unit undoes only its
    // own part.
    m.journals.emplace_back();
    ++m.unitDepth;
    try {
        body();
    } catch (...) {
        --m.unitDepth;
        Journal failed = std::move(m.journals.back());
        m.journals.pop_back();
        m.RollBack(failed, savepoint);
        m.MaybeCheckpoint();
        throw;
    }
    --m.unitDepth;
    Journal done = std::move(m.journals.back());
    m.journals.pop_back();
    m.Internal("RELEASE " + savepoint);
    // The finished level's journal joins the one below it (a journal must lie beneath the unit
    // levels), so a later failure of the enclosing unit also undoes this one.
    Impl::Merge(m.journals.back(), std::move(done));
    m.MaybeCheckpoint();
}

void Store::batch(const std::function<void()>& body) {
    Impl& m = *impl_;
    // Only the outermost batch commits, and only when no unit is open. Nested batches just count
    // depth.
    ++m.batchDepth;
    try {
        body();
    } catch (...) {
        --m.batchDepth;
        // The units that completed stay; the failure is the caller's.
        if (m.batchDepth == 0 && m.outer && m.unitDepth == 0) {
            try {
                // A failing commit here is swallowed so that BODY's exception is the one that
                // propagates.
                m.CommitOuter();
            } catch (...) {
            }
        }
        throw;
    }
    --m.batchDepth;
    if (m.batchDepth == 0 && m.outer && m.unitDepth == 0) m.CommitOuter();
}

UniqueFd Store::openInUnit(const fs::path& path, bool forWriting) {
    // Static, so it works through activeImpl, the store whose outer scope is open. With no such
    // scope the caller gets an empty descriptor.
    Impl* m = Impl::activeImpl;
    if (!m || !m->outer) return UniqueFd();
    // Absolute, normalised paths make different spellings of one file share an entry.
    const fs::path key = fs::absolute(path).lexically_normal();
    auto& o = *m->outer;
    auto it = o.sideFds.find(key);
    if (it == o.sideFds.end()) {
        if (!forWriting) return UniqueFd();
        UniqueFd fd = OpenExclusive(key);
        if (!fd)
            throw StoreError("Nu pot scrie fisierul " + key.string() + ": " + std::strerror(errno));
        SavedFile saved;
        saved.path = key;
        saved.size = static_cast<std::uint64_t>(StatFd(fd.get(), key).st_size);
        // One range from offset 0 covers the whole old content.
        saved.ranges.emplace_back(0, ReadWhole(fd.get(), saved.size, key));
        // The old bytes go into the journal before the descriptor is remembered or handed out, so
        // they are on record before any write.
        o.journal->save({saved});
        o.sideSaved.push_back(std::move(saved));
        it = o.sideFds.emplace(key, std::move(fd)).first;
    }
    // The caller gets a duplicate, so closing it leaves the scope's own descriptor open.
    UniqueFd copy(::dup(it->second.get()));
    if (!copy) throw StoreError("Nu pot deschide " + key.string() + ": " + std::strerror(errno));
    return copy;
}

bool Store::tableExists(std::string_view name, std::string_view schema) {
    std::error_code ec;
    // Looks only at the file on disk, not at the mirror.
    return fs::is_regular_file(impl_->FilePath(schema, name), ec);
}

fs::path Store::tablePath(std::string_view name, std::string_view schema) {
    return impl_->FilePath(schema, name);
}

std::vector<FieldDef> Store::fields(std::string_view name, std::string_view schema) {
    if (!impl_->outer) RecoverJournal(impl_->dataDir);
    // A loaded, fresh mirror answers directly; otherwise only the header is read, under a shared
    // lock, and nothing is loaded.
    if (Table* t = impl_->Find(schema, name); t && impl_->Fresh(*t)) return t->layout.fieldDefs();
    fs::path path = impl_->FilePath(schema, name);
    bool writable = false;
    UniqueFd fd = OpenTableFile(path, writable);
    FileLock lock(fd.get(), LockKind::Shared, path);
    return Impl::ReadLayout(fd.get(), path).fieldDefs();
}

bool Store::hasField(std::string_view table, std::string_view field, std::string_view schema) {
    for (const auto& f : fields(table, schema))
        if (Lower(f.name) == Lower(field)) return true;
    return false;
}

void Store::scanFile(std::string_view table, const std::vector<std::string>& fields,
                     const std::function<bool(const std::vector<Value>&)>& visit,
                     std::string_view schema) {
    fs::path path = impl_->FilePath(schema, table);
    std::error_code ec;
    // The existence check comes first, so a missing table gives the store's own message.
    if (!fs::is_regular_file(path, ec))
        throw StoreError("Tabela " + std::string(table) + " nu exista in " +
                         impl_->SchemaDir(schema).string() + ".");
    if (!impl_->outer) RecoverJournal(impl_->dataDir);
    bool writable = false;
    UniqueFd fd = OpenTableFile(path, writable);
    // The shared lock is held for the whole scan, so no writer changes the file halfway through.
    FileLock lock(fd.get(), LockKind::Shared, path);
    dbf::Layout layout = Impl::ReadLayout(fd.get(), path);
    scan::ForEachLiveRecord(fd.get(), path, layout, fields, visit);
}

void Store::forget(std::string_view table, std::string_view schema) {
    // The key is rebuilt from the table's own schema and name as Find returned them.
    if (Table* t = impl_->Find(schema, table)) impl_->Drop(Impl::Key(t->schema, t->name));
}

void Store::createWorkingTable(std::string_view name, const std::vector<FieldDef>& fields) {
    if (!IsIdentifier(name))
        throw StoreError("Nume invalid de tabela de lucru: " + std::string(name));
    dbf::ValidateFieldDefs(fields, std::string(name));
    // The cache is dropped because cached statements may refer to a working table of the same
    // name.
    impl_->cache.clear();
    impl_->Internal("DROP TABLE IF EXISTS temp." + Quote(name));
    std::string sql = "CREATE TEMP TABLE " + Quote(name) + " (";
    for (std::size_t i = 0; i < fields.size(); ++i)
        sql += (i ? ", " : "") + Quote(fields[i].name) + " " + MirrorType(fields[i]);
    impl_->Internal(sql + ")");
}

void Store::dropWorkingTable(std::string_view name) {
    if (!IsIdentifier(name))
        throw StoreError("Nume invalid de tabela de lucru: " + std::string(name));
    impl_->cache.clear();
    impl_->Internal("DROP TABLE IF EXISTS temp." + Quote(name));
}

void Store::attach(std::string_view alias, const fs::path& dir) {
    std::string a = Lower(alias);
    // Aliases are stored in lower case; main and temp are reserved by SQLite.
    if (!IsIdentifier(a) || a == "main" || a == "temp")
        throw StoreError("Alias invalid: " + std::string(alias));
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw StoreError("Directorul " + dir.string() + " nu exista.");
    // Attaching an alias again first detaches it, forgetting its loaded tables.
    if (impl_->schemas.count(a)) detach(a);
    // Each alias gets its own empty in-memory database, with its page size set before any table is
    // loaded into it.
    impl_->Internal("ATTACH DATABASE ':memory:' AS " + Quote(a));
    impl_->Internal("PRAGMA " + Quote(a) + ".page_size = 65536");
    impl_->schemas[a] = fs::absolute(dir);
}

void Store::detach(std::string_view alias) {
    std::string a = Lower(alias);
    if (a == "main" || !impl_->schemas.count(a)) return;
    // Keys are gathered first because Drop removes entries from tables.
    std::vector<std::string> keys;
    for (const auto& [key, t] : impl_->tables)
        if (t->schema == a) keys.push_back(key);
    for (const auto& k : keys) impl_->Drop(k);
    impl_->cache.clear();
    impl_->Internal("DETACH DATABASE " + Quote(a));
    impl_->schemas.erase(a);
}

int ResultSet::column(std::string_view name) const {
    // Called once per field when a row is read into a struct: no allocation.
    const auto sameNoCase = [name](std::string_view column) {
        if (column.size() != name.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const auto a = static_cast<unsigned char>(column[i]);
            const auto b = static_cast<unsigned char>(name[i]);
            if (std::tolower(a) != std::tolower(b)) return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (sameNoCase(columns[i])) return static_cast<int>(i);
    return -1;
}

// An unknown column throws StoreError; a row index out of range throws std::out_of_range from
// rows.at.
const Value& ResultSet::at(std::size_t row, std::string_view name) const {
    int c = column(name);
    if (c < 0) throw StoreError("Coloana " + std::string(name) + " nu exista in rezultat.");
    return rows.at(row).at(static_cast<std::size_t>(c));
}

}  // namespace velmora::store
