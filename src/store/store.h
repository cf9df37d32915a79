// The table store: a folder of dBase tables seen through one in-memory SQLite
// connection.
//
// Invariants:
//  - A persistent table is loaded into the mirror on first use; its rowid is
//    the record number in the .dbf file.
//  - Every write statement on a persistent table runs inside a savepoint and
//    writes exactly the changed records to the file before the savepoint is
//    released; if the file cannot be written the savepoint is rolled back, so
//    file and mirror never disagree.
//  - Before a statement runs, every table it touches is compared with the
//    stamp of its file and reloaded when another process changed it.
//  - Writes happen in durable scopes (a unit, a lone write statement, a
//    stretch of a batch) that hold the data directory's write lock from
//    their start, so what a unit read still holds when it commits; the files
//    change only at the commit, crash-safe through the journal file
//    (journal_file.h).
//  - Stores are used from one thread (the program's only one): SQLite runs
//    without its own locks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_io.h"
#include "store/table_def.h"
#include "store/value.h"

namespace velmora::store {

// Every failure of the store: the message is the one shown to the clerk.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A materialised query result.
struct ResultSet {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;

    bool empty() const { return rows.empty(); }
    std::size_t size() const { return rows.size(); }
    // Index of a column by name without regard to case; -1 when absent.
    int column(std::string_view name) const;
    const Value& at(std::size_t row, std::string_view column) const;
};

// A row seen while streaming a query.
class Row {
  public:
    virtual ~Row() = default;
    virtual int columnCount() const = 0;
    virtual std::string columnName(int i) const = 0;
    virtual Value value(int i) const = 0;
    virtual bool isNull(int i) const = 0;
    virtual std::int64_t integer(int i) const = 0;
    virtual double real(int i) const = 0;
    virtual std::string text(int i) const = 0;
};

class Store {
  public:
    // Opens the store over DATA_DIR (which must exist).
    explicit Store(std::filesystem::path dataDir);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::filesystem::path& dataDir() const;

    // Runs one statement with bound values; returns the number of rows it
    // changed.
    int exec(std::string_view sql, const Params& params = {});
    // Runs one query and returns all its rows.
    ResultSet query(std::string_view sql, const Params& params = {});
    // Runs one query and calls VISIT for each row (no copy of the result).
    void forEach(std::string_view sql, const Params& params,
                 const std::function<void(const Row&)>& visit);
    // The first column of the first row, or NULL when there is none.
    Value scalar(std::string_view sql, const Params& params = {});
    // True when SQL would only read (the statement is checked by SQLite).
    bool isReadOnly(std::string_view sql);

    // Runs BODY as one unit: all or nothing, for errors and for a process
    // that dies. The outermost unit takes the data directory's write lock
    // before BODY reads anything, so no other workstation changes the tables
    // until it commits (a lock wait ends with the "folosit de alt calculator"
    // error). If BODY throws, the mirror and every file (tables and the side
    // files of openInUnit) are as before BODY started. A nested unit that
    // throws undoes only its own part.
    void unit(const std::function<void()>& body);

    // Runs BODY, a long run of units (one household each), with their commit
    // to disk grouped: a unit that fails still undoes only its own part, and
    // after a crash each unit is either complete or absent; the units done
    // since the last commit are committed together, at the latest a fraction
    // of a second later or when BODY ends (or throws).
    void batch(const std::function<void()>& body);

    // Inside a unit on this thread: PATH, a file of the data directory that
    // its writers rewrite in place (the settings file), opened for the unit.
    // FOR_WRITING locks it exclusively until the unit ends and saves its old
    // content in the unit's journal first, so it is put back with the tables
    // when the unit fails or its process dies. Returns a descriptor of its
    // own (closing it keeps the unit's lock; locking it again is not needed),
    // or an empty one outside units and for reading a file the unit has not
    // written.
    static UniqueFd openInUnit(const std::filesystem::path& path, bool forWriting);

    // --- tables of the data directory (or of an attached schema) ----------
    // SCHEMA is "main" for the data directory or an alias given to attach().
    bool tableExists(std::string_view name, std::string_view schema = "main");
    std::filesystem::path tablePath(std::string_view name, std::string_view schema = "main");
    // The fields of a table as stored in its file.
    std::vector<FieldDef> fields(std::string_view name, std::string_view schema = "main");
    bool hasField(std::string_view table, std::string_view field, std::string_view schema = "main");

    void createTable(const TableDef& def, std::string_view schema = "main");
    void addFields(std::string_view table, const std::vector<FieldDef>& fields,
                   std::string_view schema = "main");
    void dropFields(std::string_view table, const std::vector<std::string>& fields,
                    std::string_view schema = "main");
    // The values of the new fields of one record for reshape(): OLD holds the
    // record's values in the order of fields(TABLE); RECORD counts the records
    // from 0 up to COUNT. Returns one value per new field, in layout order.
    using RecordFill = std::function<std::vector<Value>(const std::vector<Value>& old,
                                                        std::uint32_t record, std::uint32_t count)>;
    // Rewrites TABLE with the fields LAYOUT, in that order, in one atomic
    // replacement of its file, so a reader sees either the old table or the
    // new one. A field the table has (by name, without regard to case) keeps
    // its definition and its bytes; a field it lacks is new and takes what
    // FILL gives for each record (blank without FILL); a field of the table
    // that LAYOUT leaves out is dropped. Deleted records stay deleted.
    void reshape(std::string_view table, const std::vector<FieldDef>& layout,
                 const RecordFill& fill = {}, std::string_view schema = "main");
    // Removes deleted records (the production index is detached first).
    void pack(std::string_view table, std::string_view schema = "main");
    void detachProductionIndex(std::string_view table, std::string_view schema = "main");
    void deleteTable(std::string_view table, std::string_view schema = "main");
    // Calls VISIT with the values of FIELDS of each live record of TABLE, read
    // from its file without loading the table into the mirror (about one read
    // of the file's bytes); VISIT returns false to stop. The values are those
    // a query of the mirror would give. VISIT must not write to TABLE.
    void scanFile(std::string_view table, const std::vector<std::string>& fields,
                  const std::function<bool(const std::vector<Value>&)>& visit,
                  std::string_view schema = "main");
    // Forgets the mirror of a table; the next use reloads it from its file.
    void forget(std::string_view table, std::string_view schema = "main");

    // --- working tables ------------------------------------------------------
    // A TEMP table private to this connection with the column types the
    // mirror gives to FIELDS. An existing one of that name is dropped first.
    void createWorkingTable(std::string_view name, const std::vector<FieldDef>& fields);
    void dropWorkingTable(std::string_view name);

    // --- other directories ------------------------------------------------------
    void attach(std::string_view alias, const std::filesystem::path& dir);
    void detach(std::string_view alias);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmora::store
