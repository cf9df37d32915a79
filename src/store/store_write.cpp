// The write path of the table store: the records a write statement changed,
// encoded into the pending journal of its scope, and the durable scope that
// flushes them to the files at its commit.
//
// Writes happen in a durable scope: the outermost unit, a lone write
// statement, or a stretch of a batch. The scope first takes the data
// directory's write lock (the journal's lock, see journal_file.h), so
// everything it reads is read under it and no other workstation writes
// until it commits: units are serial across processes. A write statement
// locks the files it changes, runs inside a savepoint while the update hook
// collects the changed rowids, and encodes those records; their bytes wait in
// the scope's pending journal.
//
// Invariants of the journal and of rollback:
//  - journals holds one Journal per open scope, the durable scope's first
//    and the innermost last; a scope that ends well merges its pending
//    records into the one around it, so at commit the durable scope's
//    journal holds every record written since it opened.
//  - No record reaches a table file before the commit; only the production
//    index flag is cleared at once, and that is never undone.
//  - At commit the old bytes go to the journal file (synced), the records to
//    the files (synced), and the journal is removed: the removal is the
//    commit. A process that dies before then leaves the journal behind, and
//    the next user of the data directory rolls it back. A side file written
//    in the scope has its old content in the journal before its first write.
//  - A failed statement or unit rolls the mirror back to its savepoint and
//    drops its pending records; the tables (re)loaded inside it are
//    forgotten and reloaded from their files at their next use. The files
//    were not written, so file and mirror never disagree.
//  - A commit that fails puts back the bytes it had saved and the side files
//    of the scope, as far as it can (a journal it cannot undo stays for the
//    next writer); the tables it wrote are reloaded whole at their next use.

#include "store/store_impl.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::store {

namespace {

bool SameValue(const Value& a, const Value& b) {
    if (a.index() == b.index()) return a == b;
    bool an = std::holds_alternative<std::int64_t>(a) || std::holds_alternative<double>(a);
    bool bn = std::holds_alternative<std::int64_t>(b) || std::holds_alternative<double>(b);
    return an && bn && ToDouble(a) == ToDouble(b);
}

}  // namespace

int Store::Impl::WriteStatement(Prepared& p, const Params& params, std::string_view sql) {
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

// A statement encodes the records it changed at once (a value the file
// cannot hold fails the statement); the bytes wait in the scope's journal
// and reach the files when the durable scope commits.
void Store::Impl::WriteThrough() {
    std::map<std::string, std::vector<std::int64_t>> byTable;
    for (auto& c : changes) byTable[c.key].push_back(c.rowid);
    changes.clear();
    for (auto& [key, rowids] : byTable) {
        auto it = tables.find(key);
        if (it == tables.end()) throw StoreError("Tabela " + key + " nu este incarcata.");
        WriteTable(*it->second, rowids);
    }
}

void Store::Impl::WriteTable(Table& t, std::vector<std::int64_t>& rowids) {
    std::sort(rowids.begin(), rowids.end());
    rowids.erase(std::unique(rowids.begin(), rowids.end()), rowids.end());
    auto& l = t.layout;
    const std::int64_t oldCount = l.recordCount;
    std::map<std::int64_t, std::string> records;
    std::int64_t newCount = oldCount;
    for (std::int64_t r : rowids) {
        if (r < 1) throw StoreError("Tabela " + t.fileName() + ": numar de inregistrare invalid.");
        std::string bytes;
        const bool live = EncodeRow(t, r, bytes);
        if (live) newCount = std::max(newCount, r);
        records.emplace(r, std::move(bytes));
    }
    if (newCount > 0xFFFFFFFFLL) throw StoreError("Tabela " + t.fileName() + " este prea mare.");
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
bool Store::Impl::EncodeRow(Table& t, std::int64_t r, std::string& bytes) {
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
        if (!SameValue(v, stored)) corrections.emplace_back(static_cast<int>(i), std::move(stored));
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

PendingTable& Store::Impl::PendingFor(Table& t) {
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
void Store::Impl::DetachIndex(Table& t) {
    WriteAt(t.fd.get(), dbf::kMdxFlagOffset, std::string(1, '\0'), t.path);
    t.layout.mdxFlag = 0;
    RemoveIndexFile(t.path);
}

void Store::Impl::RemoveIndexFile(const fs::path& table) {
    fs::path mdx = FindNoCase(table.parent_path(), table.stem().string() + ".mdx");
    std::error_code ec;
    fs::remove(mdx, ec);
}

// Plans the writes of PENDING for T and saves the bytes they overwrite.
Store::Impl::FileWrites Store::Impl::PlanWrites(Table& t, const PendingTable& pending,
                                                SavedFile& saved) {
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
void Store::Impl::CarryOpaqueFields(const dbf::Layout& l, std::int64_t first,
                                    const std::vector<std::int64_t>& numbers,
                                    std::uint32_t fileCount, const std::string& old,
                                    std::string& run) {
    for (std::int64_t number : numbers) {
        std::size_t base = std::size_t(number - first) * l.recordLength;
        bool hadRecord = number <= std::int64_t(fileCount) && base + l.recordLength <= old.size();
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
void Store::Impl::Flush(const Journal& pending, std::vector<SavedFile>& saved) {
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
void Store::Impl::NoteFlushed(Table& t, const PendingTable& pending) {
    if (!t.image.valid) return;
    t.image.prints.resize(pending.count, mirror::kUnknownPrint);
    // Fields we do not interpret keep the file's old bytes, which the
    // pending records do not hold.
    bool exact = true;
    for (const auto& f : t.layout.fields) exact = exact && !f.opaque();
    for (const auto& [number, bytes] : pending.records)
        mirror::NoteRecord(t.image, t.layout, number,
                           bytes.size() > 1 ? std::string_view(bytes) : std::string_view(), exact);
}

void Store::Impl::Merge(Journal& into, Journal&& from) {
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
void Store::Impl::RollBack(Journal& journal, const std::string& savepoint) {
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
void Store::Impl::OpenOuter() {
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

void Store::Impl::CloseOuter() {
    UnlockAll();
    activeImpl = outer->previousActive;
    outer.reset();  // closes the side files and the journal: their locks go
}

void Store::Impl::CommitOuter() {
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
void Store::Impl::AbortOuter(Journal& pending, const std::vector<SavedFile>* saved) {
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

void Store::Impl::Durable(const std::function<void()>& body) {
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
void Store::Impl::MaybeCheckpoint() {
    if (!outer || unitDepth > 0 || batchDepth == 0) return;
    const auto held = std::chrono::steady_clock::now() - outer->started;
    if (held >= std::chrono::milliseconds(200) || pendingRecords >= 100000) CommitOuter();
}

}  // namespace velmora::store
