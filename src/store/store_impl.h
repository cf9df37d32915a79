// The table store's private declarations, shared by its implementation files:
//  - store.cpp: statements (prepared, checked against their files, run),
//    units and batches, working tables, other directories, and the public
//    calls of Store;
//  - store_mirror.cpp: loading the mirror of a table and keeping it fresh;
//  - store_write.cpp: the write path, from a statement's changed rows to the
//    records flushed at the commit of the durable scope;
//  - store_ddl.cpp: table changes that rewrite whole files.
// Nothing outside src/store/store*.cpp includes it.
#pragma once

#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/dbf_format.h"
#include "store/file_io.h"
#include "store/journal_file.h"
#include "store/mirror_reload.h"
#include "store/sql_util.h"
#include "store/sqlite_handle.h"
#include "store/store.h"

namespace velmora::store {
namespace fs = std::filesystem;

inline std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

inline const char* MirrorType(const FieldDef& f) {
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

inline Stamp StampOf(const struct stat& st, std::uint64_t counter) {
    Stamp s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    s.counter = counter;
    return s;
}

inline std::uint64_t CounterOf(std::string_view header) {
    std::uint64_t v = 0;
    if (header.size() >= dbf::kWriteCounterOffset + 8)
        std::memcpy(&v, header.data() + dbf::kWriteCounterOffset, 8);
    return v;
}

inline Value ColumnValue(sqlite3_stmt* s, int i) {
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

    // --- statements (store.cpp) ----------------------------------------------
    static int Authorize(void* self, int action, const char* a1, const char*, const char* a3,
                         const char*);
    static void OnUpdate(void* self, int, const char* dbName, const char* table,
                         sqlite3_int64 rowid);
    std::shared_ptr<Prepared> Prepare(std::string_view sql);
    static void Dedupe(std::vector<std::string>& v);
    void LoadMissing(const std::string& qualifiedName);
    std::vector<std::string> SchemaSearchOrder() const;
    void Bind(sqlite3_stmt* s, const Params& params);
    std::shared_ptr<Prepared> Ready(std::string_view sql);
    void ReadRows(std::string_view sql, const Params& params,
                  const std::function<void(sqlite3_stmt*)>& visit);
    int Exec(std::string_view sql, const Params& params);
    int WriteLocked(Prepared& p, const Params& params, std::string_view sql);
    int Step(Prepared& p, const Params& params, std::string_view sql);
    void LockForWrite(const std::vector<std::string>& keys);
    void UnlockAll();

    // --- the mirror (store_mirror.cpp) ---------------------------------------
    Table& Load(std::string_view schema, std::string_view name);
    void Mirror(Table& t);
    void Reload(Table& t);
    bool CatchUp(Table& t);
    void CreateMirror(const Table& t);
    void Fill(Table& t, const std::string& head);
    void Index(const Table& t);
    void DropMirror(Table& t);
    void Drop(const std::string& key);
    bool Fresh(Table& t);
    void Refresh(const std::vector<std::string>& keys);

    // --- the write path and the durable scope (store_write.cpp) --------------
    struct FileWrites {
        Table* table;
        std::vector<std::pair<std::uint64_t, std::string>> writes;  // in order
    };
    int WriteStatement(Prepared& p, const Params& params, std::string_view sql);
    void WriteThrough();
    void WriteTable(Table& t, std::vector<std::int64_t>& rowids);
    bool EncodeRow(Table& t, std::int64_t r, std::string& bytes);
    PendingTable& PendingFor(Table& t);
    void DetachIndex(Table& t);
    static void RemoveIndexFile(const fs::path& table);
    FileWrites PlanWrites(Table& t, const PendingTable& pending, SavedFile& saved);
    static void CarryOpaqueFields(const dbf::Layout& l, std::int64_t first,
                                  const std::vector<std::int64_t>& numbers, std::uint32_t fileCount,
                                  const std::string& old, std::string& run);
    void Flush(const Journal& pending, std::vector<SavedFile>& saved);
    static void NoteFlushed(Table& t, const PendingTable& pending);
    static void Merge(Journal& into, Journal&& from);
    void RollBack(Journal& journal, const std::string& savepoint);
    void OpenOuter();
    void CloseOuter();
    void CommitOuter();
    void AbortOuter(Journal& pending, const std::vector<SavedFile>* saved);
    void Durable(const std::function<void()>& body);
    void MaybeCheckpoint();

    // --- rewriting whole files (store_ddl.cpp) -------------------------------
    struct Column {
        FieldDef def;
        char rawType;
        const dbf::Field* source;  // null for a new field
        int fill = -1;             // a new field's place in what FILL gives; -1: blank
    };

    void Rewrite(std::string_view schema, std::string_view name,
                 const std::function<std::vector<Column>(const dbf::Layout&)>& columns,
                 bool dropDeleted, const RecordFill& fill = {});
    void ForgetTable(std::string_view schema, std::string_view name);
    static std::string ReadHeader(int fd, const fs::path& path);
    static dbf::Layout ReadLayout(int fd, const fs::path& path);
    static bool HasDeletedRecords(const std::string& bytes, const dbf::Layout& l);
};

}  // namespace velmora::store
