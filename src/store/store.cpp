// The table store: SQLite mirror of dBase files with write-through.
//
// A statement is prepared once and cached with the tables it touches (named
// by the SQLite authorizer). Before it runs, those tables are compared with
// their files' stamps and reloaded when another process changed them.
//
// Writes happen in a durable scope: the outermost unit, a lone write
// statement, or a stretch of a batch. The scope first takes the data
// directory's write lock (the journal's lock, see journal_file.h), so
// everything it reads is read under it and no other workstation writes
// until it commits: units are serial across processes. A write statement
// locks the files it changes, runs inside a savepoint while the update hook
// collects the changed rowids, and encodes those records; their bytes wait in
// the scope's pending journal. At commit the old bytes go to the journal file
// (synced), the records to the files (synced), and the journal is removed.
// A failed statement or unit drops its pending records with its savepoint,
// so file and mirror never disagree.
#include "store/store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "store/dbf_format.h"
#include "store/file_io.h"
#include "store/file_scan.h"
#include "store/journal_file.h"
#include "store/mirror_reload.h"
#include "store/sql_util.h"
#include "store/sqlite_handle.h"

namespace velmora::store {
namespace fs = std::filesystem;

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsIdentifier(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

const char* MirrorType(const FieldDef& f) {
    switch (f.type) {
        case FieldType::Numeric:
        case FieldType::Float:
            return f.decimals == 0 ? "INTEGER" : "REAL";
        case FieldType::Logical:
            return "INTEGER";
        default:
            return "TEXT";
    }
}

struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime{};
    timespec ctime{};
    std::uint64_t counter = 0;

    bool operator==(const Stamp& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec && counter == o.counter;
    }
};

Stamp StampOf(const struct stat& st, std::uint64_t counter) {
    Stamp s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    s.counter = counter;
    return s;
}

std::uint64_t CounterOf(std::string_view header) {
    std::uint64_t v = 0;
    if (header.size() >= dbf::kWriteCounterOffset + 8)
        std::memcpy(&v, header.data() + dbf::kWriteCounterOffset, 8);
    return v;
}

Value ColumnValue(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(s, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(s, i);
        case SQLITE_NULL:
            return Null{};
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
        }
    }
}

bool SameValue(const Value& a, const Value& b) {
    if (a.index() == b.index()) return a == b;
    bool an = std::holds_alternative<std::int64_t>(a) || std::holds_alternative<double>(a);
    bool bn = std::holds_alternative<std::int64_t>(b) || std::holds_alternative<double>(b);
    return an && bn && ToDouble(a) == ToDouble(b);
}

// One table file seen by the mirror.
struct Table {
    std::string schema;  // lower case: "main" or an alias
    std::string name;    // mirror name: the file's stem as found on disk
    fs::path path;
    UniqueFd fd;
    bool writable = false;
    dbf::Layout layout;
    Stamp stamp;
    bool exclusive = false;  // this store holds the write lock
    StatementPtr selectRow;
    mirror::FileImage image;  // what the mirror holds, record by record

    std::string qualified() const { return Quote(schema) + "." + Quote(name); }
    std::string fileName() const { return path.filename().string(); }
};

// The records a scope (a statement, a unit, a durable scope) wrote to one
// table and that wait for the commit of the durable scope.
struct PendingTable {
    std::uint32_t countBefore = 0;  // record count when the scope first wrote the table
    std::uint32_t count = 0;        // record count after the scope
    // Record number -> its bytes; a single "*" sets only the deletion flag of
    // a record the file holds.
    std::map<std::int64_t, std::string> records;
};
struct Journal {
    std::map<std::string, PendingTable> files;  // by table key
    std::vector<std::string> loaded;            // tables (re)loaded inside the scope
};

struct Change {
    std::string key;
    std::int64_t rowid;
};

struct Prepared {
    StatementPtr stmt;
    std::vector<std::string> touched;  // table keys read or written
    std::vector<std::string> written;  // persistent table keys written
    bool readOnly = true;
};

class RowView final : public Row {
  public:
    explicit RowView(sqlite3_stmt* s) : s_(s) {}
    int columnCount() const override { return sqlite3_column_count(s_); }
    std::string columnName(int i) const override { return sqlite3_column_name(s_, i); }
    Value value(int i) const override { return ColumnValue(s_, i); }
    bool isNull(int i) const override { return sqlite3_column_type(s_, i) == SQLITE_NULL; }
    std::int64_t integer(int i) const override { return sqlite3_column_int64(s_, i); }
    double real(int i) const override { return sqlite3_column_double(s_, i); }
    std::string text(int i) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s_, i)));
    }

  private:
    sqlite3_stmt* s_;
};

}  // namespace

struct Store::Impl {
    fs::path dataDir;
    ConnectionPtr db;
    std::map<std::string, fs::path> schemas;  // lower-case alias -> directory
    std::map<std::string, std::unique_ptr<Table>> tables;
    std::unordered_map<std::string, std::shared_ptr<Prepared>> cache;

    // Authorizer and update hook state.
    bool internal = false;
    bool collecting = false;
    std::vector<std::string>* touching = nullptr;
    std::vector<std::string>* writing = nullptr;
    std::vector<Change> changes;

    std::vector<Journal> journals;  // one per open scope, innermost last
    int unitDepth = 0;
    int batchDepth = 0;
    std::size_t pendingRecords = 0;  // records written in the durable scope

    struct Outer {
        std::unique_ptr<JournalFile> journal;  // holds the directory's write lock
        std::chrono::steady_clock::time_point started;
        std::vector<SavedFile> sideSaved;      // old content of the side files
        std::map<fs::path, UniqueFd> sideFds;  // side files written, locked
        Impl* previousActive = nullptr;
    };
    std::unique_ptr<Outer> outer;  // the open durable scope, if any
    // The store whose durable scope is open on this thread: the side files
    // (settings, users) written meanwhile belong to it.
    static inline thread_local Impl* activeImpl = nullptr;

    // --- helpers -------------------------------------------------------------
    static std::string Key(std::string_view schema, std::string_view name) {
        return Lower(schema) + "." + Lower(name);
    }

    [[noreturn]] void SqlError(const std::string& context) const {
        throw StoreError("Eroare SQL: " + std::string(sqlite3_errmsg(db.get())) +
                         (context.empty() ? "" : "\n" + context));
    }

    void Internal(const std::string& sql) {
        bool saved = internal;
        internal = true;
        char* err = nullptr;
        int rc = sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &err);
        internal = saved;
        if (rc != SQLITE_OK) {
            std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw StoreError("Eroare SQL: " + msg + "\n" + sql);
        }
    }

    StatementPtr PrepareInternal(const std::string& sql) {
        bool saved = internal;
        internal = true;
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v3(db.get(), sql.c_str(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        internal = saved;
        if (rc != SQLITE_OK) {
            sqlite3_finalize(s);
            SqlError(sql);
        }
        return StatementPtr(s);
    }

    const fs::path& SchemaDir(std::string_view schema) const {
        auto it = schemas.find(Lower(schema));
        if (it == schemas.end()) throw StoreError("Schema necunoscuta: " + std::string(schema));
        return it->second;
    }

    fs::path FilePath(std::string_view schema, std::string_view name) const {
        return FindNoCase(SchemaDir(schema), std::string(name) + ".dbf");
    }

    Table* Find(std::string_view schema, std::string_view name) {
        auto it = tables.find(Key(schema, name));
        return it == tables.end() ? nullptr : it->second.get();
    }

    // --- authorizer and hook -----------------------------------------------
    static int Authorize(void* self, int action, const char* a1, const char*, const char* a3,
                         const char*) {
        auto* impl = static_cast<Impl*>(self);
        const bool persistent = a3 != nullptr && std::strcmp(a3, "temp") != 0;
        switch (action) {
            case SQLITE_READ:
                if (impl->touching && persistent && a1) impl->touching->push_back(Key(a3, a1));
                return SQLITE_OK;
            case SQLITE_INSERT:
            case SQLITE_UPDATE:
            case SQLITE_DELETE:
                if (persistent && a1 && std::strncmp(a1, "sqlite_", 7) != 0) {
                    if (impl->touching) impl->touching->push_back(Key(a3, a1));
                    if (impl->writing) impl->writing->push_back(Key(a3, a1));
                    // Rows are deleted one by one so that each reaches the file.
                    if (action == SQLITE_DELETE && !impl->internal) return SQLITE_IGNORE;
                }
                return SQLITE_OK;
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

    static void OnUpdate(void* self, int, const char* dbName, const char* table,
                         sqlite3_int64 rowid) {
        auto* impl = static_cast<Impl*>(self);
        if (!impl->collecting || std::strcmp(dbName, "temp") == 0) return;
        impl->changes.push_back({Key(dbName, table), rowid});
    }

    // --- loading -------------------------------------------------------------
    Table& Load(std::string_view schema, std::string_view name) {
        fs::path path = FilePath(schema, name);
        std::error_code ec;
        if (!fs::is_regular_file(path, ec))
            throw StoreError("Tabela " + std::string(name) + " nu exista in " +
                             SchemaDir(schema).string() + ".");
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
    void Mirror(Table& t) {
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
    void Reload(Table& t) {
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
    bool CatchUp(Table& t) {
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

    void CreateMirror(const Table& t) {
        std::string sql = "CREATE TABLE " + t.qualified() + " (";
        for (std::size_t i = 0; i < t.layout.fields.size(); ++i) {
            const auto& f = t.layout.fields[i].def;
            sql += (i ? ", " : "") + Quote(f.name) + " " + MirrorType(f);
        }
        Internal(sql + ")");
    }

    // Fills the mirror of T from its file, whose header is HEAD (the caller
    // holds a lock on T.fd). The records are read in blocks, never all at once.
    void Fill(Table& t, const std::string& head) {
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
    void Index(const Table& t) {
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

    void DropMirror(Table& t) {
        t.selectRow.reset();
        cache.clear();
        Internal("DROP TABLE IF EXISTS " + t.qualified());
    }

    void Drop(const std::string& key) {
        auto it = tables.find(key);
        if (it == tables.end()) return;
        DropMirror(*it->second);
        tables.erase(it);
    }

    // --- freshness -------------------------------------------------------------
    // True when the file of T is still what the mirror holds.
    bool Fresh(Table& t) {
        struct stat st {};
        if (::stat(t.path.c_str(), &st) != 0) return false;
        if (st.st_ino != t.stamp.ino || st.st_dev != t.stamp.dev) return false;
        std::string header = ReadAt(t.fd.get(), 0, dbf::kHeaderSize, t.path);
        return StampOf(st, CounterOf(header)) == t.stamp;
    }

    // Reloads every table of KEYS whose file another process changed.
    void Refresh(const std::vector<std::string>& keys) {
        for (const auto& key : keys) {
            auto it = tables.find(key);
            if (it == tables.end()) continue;
            Table& t = *it->second;
            // While this store holds the write lock nobody else can change the file.
            if (!t.exclusive && !Fresh(t)) Reload(t);
        }
    }

    // --- preparing -------------------------------------------------------------
    std::shared_ptr<Prepared> Prepare(std::string_view sql) {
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
            touching = writing = nullptr;
            if (rc == SQLITE_OK) {
                p->stmt.reset(s);
                if (!s) throw StoreError("Instructiune SQL goala.");
                for (; tail && *tail; ++tail)
                    if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';')
                        throw StoreError("Se poate rula o singura instructiune SQL odata.");
                p->readOnly = sqlite3_stmt_readonly(s) != 0;
                Dedupe(p->touched);
                Dedupe(p->written);
                if (cache.size() > 256) cache.clear();
                cache[text] = p;
                return p;
            }
            std::string msg = sqlite3_errmsg(db.get());
            sqlite3_finalize(s);
            const std::string missing = "no such table: ";
            if (msg.rfind(missing, 0) != 0) throw StoreError("Eroare SQL: " + msg + "\n" + text);
            LoadMissing(msg.substr(missing.size()));
        }
        throw StoreError("Eroare SQL: prea multe tabele de incarcat\n" + text);
    }

    static void Dedupe(std::vector<std::string>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    }

    void LoadMissing(const std::string& qualifiedName) {
        auto dot = qualifiedName.find('.');
        if (dot != std::string::npos) {
            std::string schema = qualifiedName.substr(0, dot);
            if (Lower(schema) == "temp")
                throw StoreError("Tabela de lucru " + qualifiedName.substr(dot + 1) +
                                 " nu exista.");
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

    std::vector<std::string> SchemaSearchOrder() const {
        std::vector<std::string> order{"main"};
        for (const auto& [alias, dir] : schemas)
            if (alias != "main") order.push_back(alias);
        return order;
    }

    // --- running ---------------------------------------------------------------
    void Bind(sqlite3_stmt* s, const Params& params) {
        int expected = sqlite3_bind_parameter_count(s);
        if (expected != static_cast<int>(params.size()))
            throw StoreError("Instructiunea asteapta " + std::to_string(expected) +
                             " valori si a primit " + std::to_string(params.size()) + ".");
        for (std::size_t i = 0; i < params.size(); ++i)
            BindValue(s, static_cast<int>(i) + 1, params[i]);
    }

    // Prepares SQL and makes sure every persistent table it touches is fresh.
    std::shared_ptr<Prepared> Ready(std::string_view sql) {
        if (!outer) RecoverJournal(dataDir);
        auto p = Prepare(sql);
        Refresh(p->touched);
        return p;
    }

    void ReadRows(std::string_view sql, const Params& params,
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

    int Exec(std::string_view sql, const Params& params) {
        auto p = Ready(sql);
        if (p->written.empty()) return Step(*p, params, sql);
        int n = 0;
        if (outer) {
            n = WriteLocked(*p, params, sql);
        } else if (batchDepth > 0) {
            OpenOuter();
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

    int WriteLocked(Prepared& p, const Params& params, std::string_view sql) {
        LockForWrite(p.written);
        return WriteStatement(p, params, sql);
    }

    int Step(Prepared& p, const Params& params, std::string_view sql) {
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
    void LockForWrite(const std::vector<std::string>& keys) {
        std::vector<Table*> targets;
        for (const auto& key : keys) {
            auto it = tables.find(key);
            if (it != tables.end()) targets.push_back(it->second.get());
        }
        std::sort(targets.begin(), targets.end(),
                  [](const Table* a, const Table* b) { return a->path < b->path; });
        for (Table* t : targets) {
            if (t->exclusive) continue;
            if (!t->writable)
                throw StoreError("Fisierul " + t->path.string() + " este doar pentru citire.");
            LockFile(t->fd.get(), LockKind::Exclusive, t->path);
            t->exclusive = true;
            if (!Fresh(*t)) Reload(*t);
        }
    }

    void UnlockAll() {
        for (auto& [key, t] : tables) {
            if (t->exclusive) {
                UnlockFile(t->fd.get());
                t->exclusive = false;
            }
        }
    }

    int WriteStatement(Prepared& p, const Params& params, std::string_view sql) {
        Internal("SAVEPOINT vlm_stmt");
        journals.emplace_back();
        changes.clear();
        try {
            collecting = true;
            int n = 0;
            try {
                n = Step(p, params, sql);
            } catch (...) {
                collecting = false;
                throw;
            }
            collecting = false;
            WriteThrough();
            Journal done = std::move(journals.back());
            journals.pop_back();
            Internal("RELEASE vlm_stmt");
            Merge(journals.back(), std::move(done));
            return n;
        } catch (...) {
            collecting = false;
            Journal failed = std::move(journals.back());
            journals.pop_back();
            RollBack(failed, "vlm_stmt");
            throw;
        }
    }

    // --- write-through -----------------------------------------------------------
    // A statement encodes the records it changed at once (a value the file
    // cannot hold fails the statement); the bytes wait in the scope's journal
    // and reach the files when the durable scope commits.
    void WriteThrough() {
        std::map<std::string, std::vector<std::int64_t>> byTable;
        for (auto& c : changes) byTable[c.key].push_back(c.rowid);
        changes.clear();
        for (auto& [key, rowids] : byTable) {
            auto it = tables.find(key);
            if (it == tables.end()) throw StoreError("Tabela " + key + " nu este incarcata.");
            WriteTable(*it->second, rowids);
        }
    }

    void WriteTable(Table& t, std::vector<std::int64_t>& rowids) {
        std::sort(rowids.begin(), rowids.end());
        rowids.erase(std::unique(rowids.begin(), rowids.end()), rowids.end());
        auto& l = t.layout;
        const std::int64_t oldCount = l.recordCount;
        std::map<std::int64_t, std::string> records;
        std::int64_t newCount = oldCount;
        for (std::int64_t r : rowids) {
            if (r < 1)
                throw StoreError("Tabela " + t.fileName() + ": numar de inregistrare invalid.");
            std::string bytes;
            const bool live = EncodeRow(t, r, bytes);
            if (live) newCount = std::max(newCount, r);
            records.emplace(r, std::move(bytes));
        }
        if (newCount > 0xFFFFFFFFLL)
            throw StoreError("Tabela " + t.fileName() + " este prea mare.");
        // Slots past the old end that no live row fills become deleted blanks;
        // a row gone from past the new end never reaches the file.
        for (std::int64_t r = oldCount + 1; r <= newCount; ++r) {
            if (records.count(r)) continue;
            std::string blank(l.recordLength, ' ');
            blank[0] = '*';
            records.emplace(r, std::move(blank));
        }
        std::erase_if(records, [&](const auto& rec) { return rec.first > newCount; });

        if (l.mdxFlag != 0) DetachIndex(t);
        PendingTable& pending = PendingFor(t);
        for (auto& [r, bytes] : records) {
            auto it = pending.records.find(r);
            if (it != pending.records.end() && bytes.size() == 1 && it->second.size() > 1)
                it->second[0] = '*';  // a record written earlier in the scope, now deleted
            else
                pending.records[r] = std::move(bytes);
            ++pendingRecords;
        }
        pending.count = static_cast<std::uint32_t>(newCount);
        l.recordCount = static_cast<std::uint32_t>(newCount);
    }

    // Encodes the mirror row R into BYTES; false when the row is gone.
    // When the file cannot hold the mirror's value exactly (decimals, blanks,
    // characters outside the code page), the mirror takes the file's value,
    // so both always read the same.
    bool EncodeRow(Table& t, std::int64_t r, std::string& bytes) {
        auto& l = t.layout;
        if (!t.selectRow)
            t.selectRow = PrepareInternal("SELECT * FROM " + t.qualified() + " WHERE rowid=?");
        sqlite3_stmt* s = t.selectRow.get();
        StatementReset reset(s);
        sqlite3_bind_int64(s, 1, r);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) {
            bytes = "*";
            return false;
        }
        if (rc != SQLITE_ROW) SqlError("citire " + t.fileName());
        bytes.assign(l.recordLength, ' ');
        std::vector<std::pair<int, Value>> corrections;
        std::string scratch;
        const std::string file = t.fileName();
        for (std::size_t i = 0; i < l.fields.size(); ++i) {
            const auto& f = l.fields[i];
            if (f.opaque()) continue;
            Value v = ColumnValue(s, static_cast<int>(i));
            dbf::EncodeField(l, f, v, bytes.data(), file);
            Value stored = dbf::DecodeField(l, f, bytes.data(), scratch);
            if (!SameValue(v, stored))
                corrections.emplace_back(static_cast<int>(i), std::move(stored));
        }
        sqlite3_reset(s);
        for (auto& [i, v] : corrections) {
            auto up = PrepareInternal("UPDATE " + t.qualified() + " SET " +
                                      Quote(l.fields[i].def.name) + "=? WHERE rowid=?");
            Bind(up.get(), {v, Value{r}});
            bool saved = internal;
            internal = true;
            rc = sqlite3_step(up.get());
            internal = saved;
            if (rc != SQLITE_DONE) SqlError("corectare " + t.fileName());
        }
        return true;
    }

    PendingTable& PendingFor(Table& t) {
        Journal& j = journals.back();
        std::string key = Key(t.schema, t.name);
        auto it = j.files.find(key);
        if (it != j.files.end()) return it->second;
        PendingTable pt;
        pt.countBefore = pt.count = t.layout.recordCount;
        return j.files.emplace(key, std::move(pt)).first->second;
    }

    // Detaching is never undone: once the index file is gone, the flag that
    // announces it must stay off.
    void DetachIndex(Table& t) {
        WriteAt(t.fd.get(), dbf::kMdxFlagOffset, std::string(1, '\0'), t.path);
        t.layout.mdxFlag = 0;
        RemoveIndexFile(t.path);
    }

    static void RemoveIndexFile(const fs::path& table) {
        fs::path mdx = FindNoCase(table.parent_path(), table.stem().string() + ".mdx");
        std::error_code ec;
        fs::remove(mdx, ec);
    }

    // --- flushing a durable scope -------------------------------------------------
    struct FileWrites {
        Table* table;
        std::vector<std::pair<std::uint64_t, std::string>> writes;  // in order
    };

    // Plans the writes of PENDING for T and saves the bytes they overwrite.
    FileWrites PlanWrites(Table& t, const PendingTable& pending, SavedFile& saved) {
        const auto& l = t.layout;
        FileWrites out{&t, {}};
        const struct stat st = StatFd(t.fd.get(), t.path);
        std::string header = ReadAt(t.fd.get(), 0, dbf::kHeaderSize, t.path);
        if (header.size() < dbf::kHeaderSize)
            throw StoreError("Fisierul " + t.path.string() + " este deteriorat.");
        std::uint32_t fileCount = 0;
        for (int i = 0; i < 4; ++i)
            fileCount |= std::uint32_t(static_cast<unsigned char>(header[4 + i])) << (8 * i);
        saved.path = t.path;
        saved.size = static_cast<std::uint64_t>(st.st_size);
        saved.ranges.emplace_back(0, header);
        const std::uint64_t newEnd = l.headerLength + std::uint64_t(pending.count) * l.recordLength;
        const bool anyOpaque = std::any_of(l.fields.begin(), l.fields.end(),
                                           [](const dbf::Field& f) { return f.opaque(); });
        // Records close to each other are written as one run; the records
        // between them, and those only flagged deleted, keep their old bytes.
        constexpr std::int64_t kGap = 16;
        auto it = pending.records.begin();
        while (it != pending.records.end()) {
            auto last = it;
            for (auto next = std::next(it); next != pending.records.end(); ++next) {
                if (next->first - last->first > kGap) break;
                last = next;
            }
            const std::int64_t first = it->first;
            const std::uint64_t off = l.recordOffset(first);
            std::size_t length = std::size_t(last->first - first + 1) * l.recordLength;
            const bool atEnd = off + length >= newEnd;
            if (atEnd) ++length;  // the end-of-file mark
            std::string old = ReadAt(t.fd.get(), off, length, t.path);
            std::string run = old;
            run.resize(length, ' ');
            if (atEnd) run.back() = '\x1A';
            std::vector<std::int64_t> numbers;
            for (auto r = it;; ++r) {
                const std::size_t at = std::size_t(r->first - first) * l.recordLength;
                if (r->second.size() > 1) {
                    run.replace(at, l.recordLength, r->second);
                    numbers.push_back(r->first);
                } else if (r->first <= std::int64_t(fileCount)) {
                    run[at] = '*';
                } else {
                    run.replace(at, l.recordLength, std::string(l.recordLength, ' '));
                    run[at] = '*';
                }
                if (r == last) break;
            }
            if (anyOpaque) CarryOpaqueFields(l, first, numbers, fileCount, old, run);
            saved.ranges.emplace_back(off, std::move(old));
            out.writes.emplace_back(off, std::move(run));
            it = std::next(last);
        }
        dbf::StampHeaderDate(header.data(), std::time(nullptr));
        for (int i = 0; i < 4; ++i)
            header[4 + i] = static_cast<char>((pending.count >> (8 * i)) & 0xFF);
        std::uint64_t counter = CounterOf(header) + 1;
        std::memcpy(&header[dbf::kWriteCounterOffset], &counter, 8);
        out.writes.emplace_back(0, std::move(header));
        return out;
    }

    // Fields we do not interpret keep their old bytes; new records get blanks.
    static void CarryOpaqueFields(const dbf::Layout& l, std::int64_t first,
                                  const std::vector<std::int64_t>& numbers, std::uint32_t fileCount,
                                  const std::string& old, std::string& run) {
        for (std::int64_t number : numbers) {
            std::size_t base = std::size_t(number - first) * l.recordLength;
            bool hadRecord =
                number <= std::int64_t(fileCount) && base + l.recordLength <= old.size();
            for (const auto& f : l.fields) {
                if (!f.opaque()) continue;
                if (hadRecord)
                    std::memcpy(&run[base + f.offset], &old[base + f.offset], f.def.width);
                else
                    std::memset(&run[base + f.offset], ' ', f.def.width);
            }
        }
    }

    // Makes PENDING durable: the old bytes go to the journal (synced), then
    // the files are written and synced. SAVED receives what was saved, so a
    // caller can put the files back if this fails half way.
    void Flush(const Journal& pending, std::vector<SavedFile>& saved) {
        std::vector<std::pair<Table*, const PendingTable*>> targets;
        for (const auto& [key, pt] : pending.files) {
            auto it = tables.find(key);
            if (it == tables.end()) throw StoreError("Tabela " + key + " nu este incarcata.");
            if (!pt.records.empty() || pt.count != pt.countBefore)
                targets.emplace_back(it->second.get(), &pt);
        }
        std::sort(targets.begin(), targets.end(),
                  [](const auto& a, const auto& b) { return a.first->path < b.first->path; });
        std::vector<FileWrites> plans;
        for (auto& [t, pt] : targets) {
            saved.emplace_back();
            plans.push_back(PlanWrites(*t, *pt, saved.back()));
        }
        if (plans.empty() && outer->sideSaved.empty()) return;
        if (!plans.empty()) outer->journal->save(saved);
        for (const auto& plan : plans)
            for (const auto& [off, bytes] : plan.writes)
                WriteAt(plan.table->fd.get(), off, bytes, plan.table->path);
        for (const auto& plan : plans) SyncFile(plan.table->fd.get(), plan.table->path);
        for (const auto& [path, fd] : outer->sideFds) SyncFile(fd.get(), path);
        for (std::size_t i = 0; i < plans.size(); ++i) {
            Table& t = *plans[i].table;
            NoteFlushed(t, *targets[i].second);
            std::string header = ReadAt(t.fd.get(), 0, dbf::kHeaderSize, t.path);
            t.stamp = StampOf(StatFd(t.fd.get(), t.path), CounterOf(header));
        }
    }

    // The file of T now holds the records of PENDING: the mirror's image of
    // it follows, so a later catch-up re-reads only what others change.
    static void NoteFlushed(Table& t, const PendingTable& pending) {
        if (!t.image.valid) return;
        t.image.prints.resize(pending.count, mirror::kUnknownPrint);
        // Fields we do not interpret keep the file's old bytes, which the
        // pending records do not hold.
        bool exact = true;
        for (const auto& f : t.layout.fields) exact = exact && !f.opaque();
        for (const auto& [number, bytes] : pending.records)
            mirror::NoteRecord(t.image, t.layout, number,
                               bytes.size() > 1 ? std::string_view(bytes) : std::string_view(),
                               exact);
    }

    // --- scopes ------------------------------------------------------------------
    static void Merge(Journal& into, Journal&& from) {
        for (auto& [key, pt] : from.files) {
            auto it = into.files.find(key);
            if (it == into.files.end()) {
                into.files.emplace(key, std::move(pt));
                continue;
            }
            PendingTable& target = it->second;
            for (auto& [r, bytes] : pt.records) {
                auto old = target.records.find(r);
                if (old != target.records.end() && bytes.size() == 1 && old->second.size() > 1)
                    old->second[0] = '*';
                else
                    target.records[r] = std::move(bytes);
            }
            target.count = pt.count;
        }
        for (auto& k : from.loaded) into.loaded.push_back(std::move(k));
    }

    // Rolls the mirror back to SAVEPOINT and forgets what the scope of
    // JOURNAL would have written and the tables (re)loaded inside it. The
    // files were not written inside the scope, so they need nothing.
    void RollBack(Journal& journal, const std::string& savepoint) {
        Internal("ROLLBACK TO " + savepoint);
        Internal("RELEASE " + savepoint);
        for (auto& [key, pt] : journal.files) {
            auto it = tables.find(key);
            if (it != tables.end()) it->second->layout.recordCount = pt.countBefore;
        }
        // Tables loaded inside the scope vanished with the savepoint, or the
        // savepoint brought back their stale rows: the next use reloads them
        // from their files. An enclosing scope that rolls back later brings
        // them back again, so it forgets them too.
        for (const auto& key : journal.loaded) {
            auto it = tables.find(key);
            if (it != tables.end()) {
                it->second->selectRow.reset();
                tables.erase(it);
            }
            cache.clear();
            const auto dot = key.find('.');
            Internal("DROP TABLE IF EXISTS " + Quote(key.substr(0, dot)) + "." +
                     Quote(key.substr(dot + 1)));
        }
        if (!journals.empty())
            for (auto& key : journal.loaded) journals.back().loaded.push_back(std::move(key));
    }

    // The durable scope: the data directory's write lock, the journal, the
    // mirror's outermost savepoint and the side files written inside it.
    void OpenOuter() {
        auto o = std::make_unique<Outer>();
        o->journal = std::make_unique<JournalFile>(dataDir);
        o->started = std::chrono::steady_clock::now();
        o->previousActive = activeImpl;
        Internal("SAVEPOINT vlm_commit");
        journals.emplace_back();
        pendingRecords = 0;
        outer = std::move(o);
        activeImpl = this;
    }

    void CloseOuter() {
        UnlockAll();
        activeImpl = outer->previousActive;
        outer.reset();  // closes the side files and the journal: their locks go
    }

    void CommitOuter() {
        Journal pending = std::move(journals.back());
        journals.pop_back();
        std::vector<SavedFile> saved;
        try {
            Flush(pending, saved);
            outer->journal->commit();
        } catch (...) {
            AbortOuter(pending, &saved);
            throw;
        }
        Internal("RELEASE vlm_commit");
        CloseOuter();
    }

    // Ends the durable scope without its changes: the mirror goes back, and
    // the files written (SAVED, and the side files) get their old bytes. A
    // journal that cannot be undone here stays for the next writer to roll
    // back.
    void AbortOuter(Journal& pending, const std::vector<SavedFile>* saved) {
        try {
            RollBack(pending, "vlm_commit");
        } catch (...) {
        }
        try {
            std::vector<SavedFile> restore = outer->sideSaved;
            if (saved) restore.insert(restore.end(), saved->begin(), saved->end());
            if (!restore.empty()) RestoreFiles(restore, false);
            outer->journal->commit();
        } catch (...) {
        }
        // Whether or not they were put back, the files written are reloaded
        // whole at their next use: their bytes may match neither the mirror
        // nor its image of them.
        if (saved)
            for (const auto& f : *saved)
                for (auto& [key, t] : tables)
                    if (t->path == f.path) {
                        t->stamp = Stamp{};
                        t->image.valid = false;
                    }
        CloseOuter();
    }

    void Durable(const std::function<void()>& body) {
        OpenOuter();
        try {
            body();
        } catch (...) {
            Journal failed = std::move(journals.back());
            journals.pop_back();
            AbortOuter(failed, nullptr);
            throw;
        }
        CommitOuter();
    }

    // Inside a batch, the scope commits once it has run long enough that
    // other workstations would notice the wait.
    void MaybeCheckpoint() {
        if (!outer || unitDepth > 0 || batchDepth == 0) return;
        const auto held = std::chrono::steady_clock::now() - outer->started;
        if (held >= std::chrono::milliseconds(200) || pendingRecords >= 100000) CommitOuter();
    }

    // --- rewriting whole files (DDL) ---------------------------------------------
    struct Column {
        FieldDef def;
        char rawType;
        const dbf::Field* source;  // null for a new, blank field
    };

    void Rewrite(std::string_view schema, std::string_view name,
                 const std::function<std::vector<Column>(const dbf::Layout&)>& columns,
                 bool dropDeleted) {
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
        if (dropDeleted && l.mdxFlag == 0 && !HasDeletedRecords(bytes, l))
            return;  // nothing to pack
        std::vector<FieldDef> defs;
        for (const auto& c : cols) defs.push_back(c.def);
        std::uint32_t count = 0;
        std::string records;
        const std::size_t newLength = dbf::RecordLength(defs);
        for (std::uint32_t r = 0; r < l.recordCount; ++r) {
            const char* rec = bytes.data() + l.headerLength + std::size_t(r) * l.recordLength;
            if (dropDeleted && rec[0] == '*') continue;
            std::string out(newLength, ' ');
            out[0] = rec[0] == '*' ? '*' : ' ';
            std::size_t pos = 1;
            for (const auto& c : cols) {
                if (c.source) std::memcpy(&out[pos], rec + c.source->offset, c.def.width);
                pos += static_cast<std::size_t>(c.def.width);
            }
            records += out;
            ++count;
        }
        std::string header =
            dbf::HeaderBytes(defs, count, l.version, l.languageDriver, std::time(nullptr));
        for (std::size_t i = 0; i < cols.size(); ++i)
            header[dbf::kHeaderSize + 32 * i + 11] = cols[i].rawType;
        std::uint64_t counter = CounterOf(bytes) + 1;
        std::memcpy(&header[dbf::kWriteCounterOffset], &counter, 8);
        ForgetTable(schema, path.stem().string());
        ReplaceFileAtomically(path, header + records + "\x1A");
        RemoveIndexFile(path);
    }

    void ForgetTable(std::string_view schema, std::string_view name) { Drop(Key(schema, name)); }

    // The header of the file FD, descriptors included (at least the fixed
    // part, fewer bytes only when the file is shorter).
    static std::string ReadHeader(int fd, const fs::path& path) {
        std::string head = ReadAt(fd, 0, dbf::kHeaderSize, path);
        std::size_t headerLength =
            head.size() >= 10
                ? (static_cast<unsigned char>(head[8]) | (static_cast<unsigned char>(head[9]) << 8))
                : 0;
        if (headerLength <= head.size()) return head;
        return ReadAt(fd, 0, headerLength, path);
    }

    // The layout of the file FD from its header alone.
    static dbf::Layout ReadLayout(int fd, const fs::path& path) {
        struct stat st = StatFd(fd, path);
        return dbf::ParseLayout(ReadHeader(fd, path), static_cast<std::uint64_t>(st.st_size),
                                path.string());
    }

    static bool HasDeletedRecords(const std::string& bytes, const dbf::Layout& l) {
        for (std::uint32_t r = 0; r < l.recordCount; ++r)
            if (bytes[l.headerLength + std::size_t(r) * l.recordLength] == '*') return true;
        return false;
    }
};

// ---------------------------------------------------------------------------

Store::Store(fs::path dataDir) : impl_(std::make_unique<Impl>()) {
    // The program runs on one thread, so SQLite is set up without its locks
    // (they cost a quarter of a point query) and without allocation
    // statistics, which nothing reads.
    static std::once_flag configured;
    std::call_once(configured, [] {
        sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    });
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec))
        throw StoreError("Directorul de date " + dataDir.string() + " nu exista.");
    impl_->dataDir = fs::absolute(dataDir);
    impl_->schemas["main"] = impl_->dataDir;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        throw StoreError("Nu pot porni motorul SQL.");
    }
    impl_->db.reset(db);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_set_authorizer(db, &Impl::Authorize, impl_.get());
    sqlite3_update_hook(db, &Impl::OnUpdate, impl_.get());
    impl_->Internal(
        "PRAGMA main.page_size = 65536");  // large pages load and index big tables faster
    // Working tables, statement journals and sort space stay in memory: the
    // mirror is in memory anyway, and temporary files cost a truncate per
    // statement on every write.
    impl_->Internal("PRAGMA temp_store = MEMORY");
    RecoverJournal(impl_->dataDir);
}

Store::~Store() {
    if (impl_->outer) Impl::activeImpl = impl_->outer->previousActive;
    impl_->UnlockAll();
    impl_->cache.clear();
    for (auto& [k, t] : impl_->tables) t->selectRow.reset();
}

const fs::path& Store::dataDir() const {
    return impl_->dataDir;
}

int Store::exec(std::string_view sql, const Params& params) {
    return impl_->Exec(sql, params);
}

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
    impl_->ReadRows(sql, params, [&](sqlite3_stmt* s) { visit(RowView(s)); });
}

Value Store::scalar(std::string_view sql, const Params& params) {
    Value out = Null{};
    bool seen = false;
    impl_->ReadRows(sql, params, [&](sqlite3_stmt* s) {
        if (!seen && sqlite3_column_count(s) > 0) out = ColumnValue(s, 0);
        seen = true;
    });
    return out;
}

bool Store::isReadOnly(std::string_view sql) {
    return impl_->Prepare(sql)->readOnly;
}

void Store::unit(const std::function<void()>& body) {
    Impl& m = *impl_;
    if (!m.outer) {
        if (m.batchDepth == 0) {
            m.Durable([&] { unit(body); });
            return;
        }
        m.OpenOuter();
    }
    std::string savepoint = "vlm_unit" + std::to_string(m.unitDepth + 1);
    m.Internal("SAVEPOINT " + savepoint);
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
    Impl::Merge(m.journals.back(), std::move(done));
    m.MaybeCheckpoint();
}

void Store::batch(const std::function<void()>& body) {
    Impl& m = *impl_;
    ++m.batchDepth;
    try {
        body();
    } catch (...) {
        --m.batchDepth;
        // The units that completed stay; the failure is the caller's.
        if (m.batchDepth == 0 && m.outer && m.unitDepth == 0) {
            try {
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
    Impl* m = Impl::activeImpl;
    if (!m || !m->outer) return UniqueFd();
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
        saved.ranges.emplace_back(0, ReadWhole(fd.get(), saved.size, key));
        o.journal->save({saved});
        o.sideSaved.push_back(std::move(saved));
        it = o.sideFds.emplace(key, std::move(fd)).first;
    }
    UniqueFd copy(::dup(it->second.get()));
    if (!copy) throw StoreError("Nu pot deschide " + key.string() + ": " + std::strerror(errno));
    return copy;
}

bool Store::tableExists(std::string_view name, std::string_view schema) {
    std::error_code ec;
    return fs::is_regular_file(impl_->FilePath(schema, name), ec);
}

fs::path Store::tablePath(std::string_view name, std::string_view schema) {
    return impl_->FilePath(schema, name);
}

std::vector<FieldDef> Store::fields(std::string_view name, std::string_view schema) {
    if (!impl_->outer) RecoverJournal(impl_->dataDir);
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

void Store::createTable(const TableDef& def, std::string_view schema) {
    std::string name = def.sqlName();
    if (tableExists(name, schema))
        throw StoreError("Tabela " + def.file + " exista deja in " +
                         impl_->SchemaDir(schema).string() + ".");
    dbf::ValidateFieldDefs(def.fields, def.file);
    ReplaceFileAtomically(impl_->SchemaDir(schema) / def.file,
                          dbf::NewTableBytes(def.fields, std::time(nullptr)));
}

void Store::addFields(std::string_view table, const std::vector<FieldDef>& added,
                      std::string_view schema) {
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

void Store::pack(std::string_view table, std::string_view schema) {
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
        FileLock lock(fd.get(), LockKind::Exclusive, path);
        WriteAt(fd.get(), dbf::kMdxFlagOffset, std::string(1, '\0'), path);
        Impl::RemoveIndexFile(path);
    }
    impl_->ForgetTable(schema, path.stem().string());
}

void Store::deleteTable(std::string_view table, std::string_view schema) {
    fs::path path = impl_->FilePath(schema, table);
    impl_->ForgetTable(schema, path.stem().string());
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) throw StoreError("Nu pot sterge " + path.string() + ": " + ec.message());
    Impl::RemoveIndexFile(path);
}

void Store::scanFile(std::string_view table, const std::vector<std::string>& fields,
                     const std::function<bool(const std::vector<Value>&)>& visit,
                     std::string_view schema) {
    fs::path path = impl_->FilePath(schema, table);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw StoreError("Tabela " + std::string(table) + " nu exista in " +
                         impl_->SchemaDir(schema).string() + ".");
    if (!impl_->outer) RecoverJournal(impl_->dataDir);
    bool writable = false;
    UniqueFd fd = OpenTableFile(path, writable);
    FileLock lock(fd.get(), LockKind::Shared, path);
    dbf::Layout layout = Impl::ReadLayout(fd.get(), path);
    scan::ForEachLiveRecord(fd.get(), path, layout, fields, visit);
}

void Store::forget(std::string_view table, std::string_view schema) {
    if (Table* t = impl_->Find(schema, table)) impl_->Drop(Impl::Key(t->schema, t->name));
}

void Store::createWorkingTable(std::string_view name, const std::vector<FieldDef>& fields) {
    if (!IsIdentifier(name))
        throw StoreError("Nume invalid de tabela de lucru: " + std::string(name));
    dbf::ValidateFieldDefs(fields, std::string(name));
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
    if (!IsIdentifier(a) || a == "main" || a == "temp")
        throw StoreError("Alias invalid: " + std::string(alias));
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw StoreError("Directorul " + dir.string() + " nu exista.");
    if (impl_->schemas.count(a)) detach(a);
    impl_->Internal("ATTACH DATABASE ':memory:' AS " + Quote(a));
    impl_->Internal("PRAGMA " + Quote(a) + ".page_size = 65536");
    impl_->schemas[a] = fs::absolute(dir);
}

void Store::detach(std::string_view alias) {
    std::string a = Lower(alias);
    if (a == "main" || !impl_->schemas.count(a)) return;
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

const Value& ResultSet::at(std::size_t row, std::string_view name) const {
    int c = column(name);
    if (c < 0) throw StoreError("Coloana " + std::string(name) + " nu exista in rezultat.");
    return rows.at(row).at(static_cast<std::size_t>(c));
}

}  // namespace velmora::store
