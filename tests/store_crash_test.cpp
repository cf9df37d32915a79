// What survives a process killed in the middle of a unit: a child process
// runs one of the office's multi-table actions and is ended at its first,
// second, ... file write or sync, until one run completes. After each death
// the tables read back (by a workstation that had them open, and by one
// opening the folder afresh) are byte for byte all as before the action or
// all as after it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "admin/users.h"
#include "collections/receipt_history.h"
#include "collections/receipt_posting.h"
#include "collections/workspace.h"
#include "core/settings_file.h"
#include "core/startup.h"
#include "register/households.h"
#include "register/pages.h"
#include "register/posting.h"
#include "store/file_io.h"
#include "store/journal_file.h"
#include "store/store.h"
#include "support/fakes.h"
#include "support/store_fixture.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using store::Value;
using testing_support::ReadFileBytes;
using testing_support::RecordingMessages;
using testing_support::ScratchDir;
using testing_support::SilentStartupView;
using Files = std::map<std::string, std::string>;

constexpr CalendarDate kPayDate = 2011y / May / 10;
const CurrentUser kCashier{"ION", "pw", Role::Casier, "CI 1"};
const CurrentUser kAdmin{"ADMIN", "581", Role::Admin, "CI 2"};

// Every table file of DIR by name.
Files Tables(const fs::path& dir) {
    Files out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".dbf")
            out[e.path().filename().string()] = ReadFileBytes(e.path());
    return out;
}

// Every row of every table as one text, read through STORE.
std::string Rows(store::Store& store, const Files& tables) {
    std::string out;
    for (const auto& [name, bytes] : tables) {
        out += name + "\n";
        for (const auto& row :
             store.query("SELECT * FROM " + fs::path(name).stem().string() + " ORDER BY rowid")
                 .rows) {
            for (const Value& v : row) out += store::ToText(v) + "|";
            out += "\n";
        }
    }
    return out;
}

// Posts 40 lei of land tax, the pasture fee and the fine as one receipt.
void PayReceipt(store::Store& store) {
    const std::optional<Household> taxpayer = FindTaxpayer(store, 1);
    Workspace w(store);
    Options options;
    w.Compute(1, kPayDate, false, true, options);
    w.SetPaid(WorkTable::Impozite, w.Groups().at(0).idres, 40);
    w.SetPaid(WorkTable::Taxe, 9000, 5);
    w.SetPaid(WorkTable::Debite, 30, 60);
    const DraftOutcome draft = PreparePosting(w, *taxpayer, kCashier, options);
    if (!draft.draft) throw std::runtime_error("refused: " + draft.refusal->text);
    PostingConfirmation c;
    c.date = kPayDate;
    c.kind = draft.draft->kind;
    c.number = draft.draft->peekedNumber;
    c.payer = "POP ION";
    WritePosting(store, *draft.draft, c, kCashier);
}

class CrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(base);
        store::Store store(base);
        SilentStartupView view;
        PrepareLocalDataDir(store, view);
        for (std::int64_t id : {1, 2}) {
            store.exec(
                "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, TIP, NOTAX, SCCLAD, SCCC, SCAUTO, "
                "SCTI, SCTE) VALUES (?, 'DEAL', ?, ?, 'FIZICA', 'NU', 'NU', 'NU', 'NU', 'NU', 0)",
                {id, std::to_string(6 + id), id == 1 ? "POP ION" : "RUS ANA"});
            InsertDefaultPages(store, id, PageDefaults{});
            store.exec("UPDATE Pag1 SET L1A = 1.5 WHERE IDGOS = ?", {id});
        }
        rates.Set("EC1ZA", "100");
        for (std::int64_t id : {1, 2})
            ASSERT_TRUE(AssessHousehold(store, rates, Options{}, *ReadHousehold(store, id),
                                        messages, progress));
        store.exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, SATUL, ROL, GRUPA, DENUM, DOCJUS, NR, SUMA, REST, "
            "REDUC, TIP, SUMA2, RESTINI) VALUES (9000, 1, 'DEAL', '7', 'Taxa pe pasune', 'Vaca', "
            "'Decizia 4', 0, 30, 5, 0, 'M', 30, 5)");
        store.exec(
            "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, DOCJUS, NR, CATEG, DENUM, PENDATA, SUMAINI, "
            "SUMAC) VALUES (30, 1, 'Amenzi', 'PV 12', 0, 'Cumparare', 'Lemne', '2011-01-01', "
            "100, 100)");
        for (const char* g : {"Impozit pe teren extravilan", "Taxa pe pasune", "Amenzi"}) {
            store.exec("DELETE FROM CodCL WHERE GRUPA = ?", {g});
            store.exec(
                "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES "
                "((SELECT IFNULL(MAX(IDCOD), 0) + 1 FROM CodCL), ?, 'F1', 'J1', 'T')",
                {g});
        }
        SettingsWrite(base, "ION", "SERIA", "AB");
        SettingsWrite(base, "ION", "CHIT", "7");
    }

    static void Copy(const fs::path& from, const fs::path& to) {
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive);
    }

    // Runs ACTION in a child process over DIR, ended at its file call AT (0:
    // never). Returns true when the child was ended there.
    static bool RunChild(const fs::path& dir, std::uint64_t at,
                         const std::function<void(store::Store&)>& action) {
        const pid_t child = ::fork();
        if (child == 0) {
            int status = 0;
            try {
                store::ArmFault(at);
                store::Store store(dir);
                action(store);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                status = 1;
            }
            ::_exit(status);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "call " << at;
        const int code = WEXITSTATUS(status);
        EXPECT_TRUE(code == 0 || code == store::kFaultExitStatus) << "call " << at;
        return code == store::kFaultExitStatus;
    }

    // Kills ACTION, run over a copy of FROM, at each of its file calls in
    // turn and checks what the tables hold afterwards. CHECK, when given,
    // says more about a state (true: the tables are as after ACTION).
    void CrashEverywhere(const fs::path& from, const std::function<void(store::Store&)>& action,
                         const std::function<void(const fs::path&, bool)>& check = {}) {
        const Files before = Tables(from);
        Copy(from, work);
        ASSERT_FALSE(RunChild(work, 0, action));
        const Files after = Tables(work);
        ASSERT_NE(before, after);
        Files changed;  // the tables read back through stores: those the action changes
        for (const auto& [name, bytes] : after)
            if (before.count(name) == 0 || before.at(name) != bytes) changed[name] = bytes;
        int crashes = 0;
        for (std::uint64_t at = 1; at < 1000; ++at) {
            SCOPED_TRACE("killed at file call " + std::to_string(at));
            Copy(from, work);
            // A workstation that has every table open while the other dies.
            store::Store watcher(work);
            const std::string rowsBefore = Rows(watcher, changed);
            const bool killed = RunChild(work, at, action);
            const std::string seen = Rows(watcher, changed);  // rolls a stale journal back
            const Files now = Tables(work);
            const bool isAfter = now == after;
            EXPECT_TRUE(now == before || isAfter) << "tables between before and after";
            EXPECT_FALSE(fs::exists(work / store::kJournalFileName));
            store::Store fresh(work);
            EXPECT_EQ(Rows(fresh, changed), seen);
            if (!isAfter) {
                EXPECT_EQ(seen, rowsBefore);
            }
            if (check) check(work, isAfter);
            if (!killed) break;
            ++crashes;
            if (HasFailure()) break;
        }
        EXPECT_GT(crashes, 3);
    }

    ScratchDir scratch;
    fs::path base = scratch.path() / "Base";
    fs::path work = scratch.path() / "Work";
    Constants rates;
    RecordingMessages messages{Answer::Da};
    SilentProgress progress;
};

TEST_F(CrashTest, ReceiptWithGroupFeeAndDebitLines) {
    CrashEverywhere(base, PayReceipt, [](const fs::path& dir, bool posted) {
        // A receipt number is used by a receipt, or still free.
        EXPECT_EQ(SettingsRead(dir, "ION", "CHIT"), posted ? "8" : "7");
    });
}

TEST_F(CrashTest, Cancellation) {
    const fs::path paid = scratch.path() / "Paid";
    Copy(base, paid);
    {
        store::Store store(paid);
        PayReceipt(store);
    }
    CrashEverywhere(paid, [](store::Store& store) {
        RecordingMessages yes{Answer::Da};
        SilentProgress none;
        const std::int64_t idchit = store::ToInt(store.scalar("SELECT MAX(IDCHIT) FROM Chitante"));
        const DeleteOutcome out = CancelDocument(store, kAdmin, idchit, std::int64_t{1}, yes, none);
        if (!out.deleted)
            throw std::runtime_error("not cancelled: " +
                                     (yes.shown.empty() ? std::string() : yes.shown.back().text));
    });
}

TEST_F(CrashTest, OneHouseholdsAssessment) {
    {
        store::Store store(base);
        store.exec("UPDATE Pag1 SET L1A = 2.5 WHERE IDGOS = 1");
    }
    CrashEverywhere(base, [this](store::Store& store) {
        RecordingMessages quiet;
        SilentProgress none;
        AssessHousehold(store, rates, Options{}, *ReadHousehold(store, 1), quiet, none);
    });
}

TEST_F(CrashTest, OneTaxToAll) {
    CrashEverywhere(base, [](store::Store& store) {
        RecordingMessages yes{Answer::Da};
        SilentProgress none;
        AddTaxToAll(store, "DEAL", "Iluminat", "15", yes, none);
    });
}

TEST_F(CrashTest, HouseholdDeleteCascade) {
    CrashEverywhere(base, [](store::Store& store) {
        RecordingMessages yes{Answer::Da};
        SilentProgress none;
        const RegisterView view = ReopenRegister(store, RegisterFilter{"DEAL", std::nullopt}, 1);
        if (!DeleteHousehold(store, view, yes, none).deleted)
            throw std::runtime_error("not deleted");
    });
}

// A journal cut short or spoiled (its writer died while writing it) saved
// nothing that was overwritten: it is ignored and removed, while a complete
// one is rolled back.
TEST(JournalFileTest, OnlyACompleteSegmentIsActedOn) {
    ScratchDir dir;
    const fs::path table = dir.path() / "T.dbf";
    testing_support::WriteFileBytes(table, "new bytes, longer");
    std::string journal;
    {
        store::JournalFile j(dir.path());
        j.save({store::SavedFile{table, 9, {{0, "old"}}}});
        journal = ReadFileBytes(dir.path() / store::kJournalFileName);
    }  // left behind as by a process that died
    struct Case {
        const char* what;
        std::string bytes;
        const char* table;
    } cases[] = {
        {"complete", journal, "old bytes"},
        {"cut in the payload", journal.substr(0, journal.size() - 3), "new bytes, longer"},
        {"cut in the header", journal.substr(0, 10), "new bytes, longer"},
        {"checksum spoiled", journal.substr(0, journal.size() - 1) + "?", "new bytes, longer"},
        {"empty", "", "new bytes, longer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteFileBytes(table, "new bytes, longer");
        testing_support::WriteFileBytes(dir.path() / store::kJournalFileName, c.bytes);
        EXPECT_TRUE(store::RecoverJournal(dir.path()));
        EXPECT_EQ(ReadFileBytes(table), c.table);
        EXPECT_FALSE(fs::exists(dir.path() / store::kJournalFileName));
    }
    // A journal whose owner is alive is left alone.
    store::JournalFile owner(dir.path());
    owner.save({store::SavedFile{table, 0, {}}});
    EXPECT_FALSE(store::RecoverJournal(dir.path()));
    EXPECT_TRUE(fs::exists(dir.path() / store::kJournalFileName));
}

}  // namespace
}  // namespace velmora
