// Several workstations at once over one data directory: processes running
// velmora-cli pay, cancel and assess side by side for the same taxpayer.
// Every action either happens whole or is refused, and the balances always
// equal the starting ones less what the receipts still standing hold.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "admin/constants.h"
#include "core/settings_file.h"
#include "core/startup.h"
#include "admin/users.h"
#include "register/households.h"
#include "register/posting.h"
#include "store/store.h"
#include "support/fakes.h"
#include "support/store_fixture.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using testing_support::ReadFileBytes;
using testing_support::ScratchDir;

constexpr const char* kGroup = "Impozit pe teren extravilan";

// The outcome of one CLI run: the command name, its exit status and everything it wrote to stderr.
struct Attempt {
    std::string command;  // pay, cancel, assess
    int status;
    std::string err;
};

// Two households are built through the program's own startup and assessment. Each gets 10 ha of
// extravilan arable land at 100 lei/ha, so each owes a REST of 1,000 on kGroup.
class ConcurrencyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(data);
        store::Store db(data);
        testing_support::SilentStartupView view;
        // The localities returned here are what AddHousehold checks the new households against.
        std::vector<std::string> localities = PrepareLocalDataDir(db, view);
        Constants rates = LoadConstants(db);
        rates.Set("EC1ZA", "100");  // extravilan arable land: 100 lei/ha
        SaveConstants(db, rates);
        for (const char* name : {"POP ION", "RUS ANA"}) {
            Household h;
            h.satul = "DEAL";
            // POP ION gets ROL 7 and RUS ANA gets ROL 8.
            h.rol = name[0] == 'P' ? "7" : "8";
            h.numep = name;
            const std::int64_t id = AddHousehold(db, h, localities).idgos;
            db.exec("UPDATE Pag1 SET L1A = 10 WHERE IDGOS = ?", {id});  // 1,000 lei
            testing_support::RecordingMessages quiet;
            SilentProgress none;
            ASSERT_TRUE(AssessHousehold(db, rates, Options{}, *ReadHousehold(db, id), quiet, none));
            ids.push_back(id);
        }
        // kGroup is left with exactly one code row, which its postings use.
        db.exec("DELETE FROM CodCL WHERE GRUPA = ?", {kGroup});
        db.exec(
            "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES "
            "((SELECT IFNULL(MAX(IDCOD), 0) + 1 FROM CodCL), ?, 'F1', 'J1', 'I')",
            {kGroup});
        WriteUserFile(data, {{"ADMIN", HashPassword("pa"), Role::Admin, "CI 1"},
                             {"ION", HashPassword("pa"), Role::Casier, "CI 2"}});
        SettingsWrite(data, "ION", "SERIA", "AB");
        SettingsWrite(data, "ION", "CHIT", "7");
        start = Rest(ids[0]);
        ASSERT_EQ(start, 1000);
    }

    // The password comes from the environment and stdin reads /dev/null, so no prompt can block
    // the run. Each worker's stderr goes to its own file, so processes running at the same time do
    // not mix their output. An exit by signal is recorded as status -1.
    Attempt Cli(const std::string& command, const std::string& args, int worker) const {
        const fs::path err = scratch.path() / ("err" + std::to_string(worker));
        const std::string cmd = "VELMORA_PASSWORD=pa " + std::string(VELMORA_CLI_PATH) + " " +
                                command + " '" + data.string() + "' " + args +
                                " </dev/null >/dev/null 2>'" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        return {command, WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(err)};
    }

    Attempt Pay(std::int64_t idgos, int worker) const {
        // Every payment is 1 leu on kGroup, so counts of postings and sums in lei can be compared
        // directly.
        return Cli("pay", std::to_string(idgos) + " 20.03.2011 ION '" + kGroup + "=1'", worker);
    }

    // A cashier posting TIMES receipts of 1 leu for the first taxpayer.
    std::function<std::vector<Attempt>(int)> Payer(int times) const {
        // The lambda captures this. Each forked child calls it on its own copy of the fixture.
        return [this, times](int worker) {
            std::vector<Attempt> out;
            for (int i = 0; i < times; ++i) out.push_back(Pay(ids[0], worker));
            return out;
        };
    }

    // Runs each of WORKERS in a process of its own, all at once; returns
    // every attempt they made.
    std::vector<Attempt> RunAll(
        const std::vector<std::function<std::vector<Attempt>(int)>>& workers) {
        // Every child is forked before any of them is waited for, so all the workers run at the
        // same time.
        std::vector<pid_t> pids;
        for (std::size_t i = 0; i < workers.size(); ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                std::string out;
                for (const Attempt& a : workers[i](static_cast<int>(i)))
                    out += a.command + "\t" + std::to_string(a.status) + "\t" + a.err + "\x1E";
                // A child ends with _exit, which skips exit handlers and static destructors, so
                // only the parent reports test results.
                testing_support::WriteFileBytes(LogOf(i), out);
                ::_exit(0);
            }
            pids.push_back(pid);
        }
        std::vector<Attempt> all;
        for (std::size_t i = 0; i < pids.size(); ++i) {
            int status = 0;
            ::waitpid(pids[i], &status, 0);
            const std::string log = ReadFileBytes(LogOf(i));
            std::size_t from = 0;
            for (std::size_t end; (end = log.find('\x1E', from)) != std::string::npos;
                 from = end + 1) {
                const std::string rec = log.substr(from, end - from);
                const std::size_t t1 = rec.find('\t'), t2 = rec.find('\t', t1 + 1);
                all.push_back({rec.substr(0, t1), std::stoi(rec.substr(t1 + 1, t2 - t1 - 1)),
                               rec.substr(t2 + 1)});
            }
        }
        return all;
    }

    fs::path LogOf(std::size_t worker) const {
        return scratch.path() / ("log" + std::to_string(worker));
    }

    // Each call opens a new store, so the value reflects what every process has committed up to
    // now.
    std::int64_t Rest(std::int64_t idgos) const {
        store::Store db(data);
        return store::ToInt(
            db.scalar("SELECT REST FROM SoldCalc WHERE IDGOS = ? AND GRUPA = ?", {idgos, kGroup}));
    }

    // IFNULL turns the sum over zero receipts into 0 rather than null.
    std::int64_t Held(std::int64_t idgos, const char* column) const {
        store::Store db(data);
        return store::ToInt(db.scalar(
            std::string("SELECT IFNULL(SUM(") + column + "), 0) FROM Chitante WHERE IDGOS = ?",
            {idgos}));
    }

    // Every posting succeeded or was refused because the situation changed.
    static int Posted(const std::vector<Attempt>& attempts) {
        int posted = 0;
        for (const Attempt& a : attempts) {
            if (a.command != "pay") continue;
            if (a.status == 0) {
                ++posted;
                continue;
            }
            EXPECT_EQ(a.status, 1) << a.err;
            EXPECT_THAT(a.err, HasSubstr("s-a modificat intre timp")) << a.err;
        }
        return posted;
    }

    // scratch must come before data, which is built from its path.
    ScratchDir scratch;
    fs::path data = scratch.path() / "Data";
    std::vector<std::int64_t> ids;
    std::int64_t start = 0;
};

TEST_F(ConcurrencyTest, FourCashiersPostingForOneTaxpayerLoseNoLeu) {
    const auto payer = Payer(10);
    const std::vector<Attempt> attempts = RunAll({payer, payer, payer, payer});
    // 4 workers times 10 attempts makes 40 attempts.
    ASSERT_EQ(attempts.size(), 40u);
    const int posted = Posted(attempts);
    EXPECT_GT(posted, 0);
    EXPECT_EQ(Held(ids[0], "TOTAL"), posted);
    EXPECT_EQ(Held(ids[0], "CURENT"), posted);
    EXPECT_EQ(Rest(ids[0]), start - posted);
    // The receipt numbers follow each other from 7: a refused posting took none.
    store::Store db(data);
    std::set<std::int64_t> numbers;
    // Each payment posts one line, so the distinct numbers count receipts. Their size and their
    // two ends prove the numbers run 7 to 7 + posted - 1 with no gaps.
    db.forEach("SELECT DISTINCT NR FROM Chitante", {},
               [&](const store::Row& r) { numbers.insert(r.integer(0)); });
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(posted));
    EXPECT_EQ(*numbers.begin(), 7);
    EXPECT_EQ(*numbers.rbegin(), 7 + posted - 1);
}

TEST_F(ConcurrencyTest, CancellationsMixedWithPostingsLoseNoLeu) {
    const auto payer = Payer(14);
    // The canceller makes up to 8 cancel attempts, each on the taxpayer's newest receipt. It waits
    // at most 200 × 50 ms for the first receipt to appear.
    auto canceller = [this](int worker) {
        std::vector<Attempt> out;
        for (int waits = 0; out.size() < 8 && waits < 200;) {
            std::int64_t last = 0;
            {
                store::Store db(data);
                last = store::ToInt(db.scalar(
                    "SELECT IFNULL(MAX(IDCHIT), 0) FROM Chitante WHERE IDGOS = ?", {ids[0]}));
            }
            if (last == 0) {  // nothing posted yet
                ::usleep(50000);
                ++waits;
                continue;
            }
            out.push_back(Cli("cancel", std::to_string(last) + " ADMIN", worker));
        }
        return out;
    };
    const std::vector<Attempt> attempts = RunAll({payer, payer, payer, canceller});
    // This call is made only for the checks inside it. The count is not needed here.
    Posted(attempts);
    for (const Attempt& a : attempts) {
        if (a.command != "cancel" || a.status == 0) continue;
        EXPECT_THAT(a.err, AnyOf(HasSubstr("Nu puteti anula decat ultima chitanta!"),
                                 HasSubstr("Nu aveti ce sterge!")));
    }
    // A cancellation usually finds a later receipt posted meanwhile; the last
    // one, once the cashiers stop, goes.
    std::int64_t last = 0;
    {
        store::Store db(data);
        last =
            store::ToInt(db.scalar("SELECT MAX(IDCHIT) FROM Chitante WHERE IDGOS = ?", {ids[0]}));
    }
    // Worker 9 gives this run an error file of its own.
    EXPECT_EQ(Cli("cancel", std::to_string(last) + " ADMIN", 9).status, 0);
    // Receipts that were cancelled are gone, so REST must equal the start less what the standing
    // receipts hold.
    EXPECT_EQ(Rest(ids[0]), start - Held(ids[0], "CURENT"));
    EXPECT_EQ(Held(ids[0], "TOTAL"), Held(ids[0], "CURENT"));
}

TEST_F(ConcurrencyTest, AssessingTheHouseholdWhileOthersPostLosesNoLeu) {
    const auto payer = Payer(14);
    auto assessor = [this](int worker) {
        std::vector<Attempt> out;
        // Reassessing the same household runs while the payments run, and every run must succeed.
        for (int i = 0; i < 8; ++i) out.push_back(Cli("assess", std::to_string(ids[0]), worker));
        return out;
    };
    const std::vector<Attempt> attempts = RunAll({payer, payer, payer, assessor});
    const int posted = Posted(attempts);
    for (const Attempt& a : attempts)
        if (a.command == "assess") {
            EXPECT_EQ(a.status, 0) << a.err;
        }
    EXPECT_GT(posted, 0);
    EXPECT_EQ(Held(ids[0], "CURENT"), posted);
    EXPECT_EQ(Rest(ids[0]), start - posted);
}

TEST_F(ConcurrencyTest, TwoProcessesTakingOneCashiersNumbersNeverRepeatOrSkipOne) {
    // Each worker pays its own taxpayer, ids[0] or ids[1], but both post as cashier ION and so
    // draw on the one CHIT counter.
    auto payer = [this](int worker) {
        std::vector<Attempt> out;
        for (int i = 0; i < 10; ++i) out.push_back(Pay(ids[worker], worker));
        return out;
    };
    const std::vector<Attempt> attempts = RunAll({payer, payer});
    EXPECT_EQ(Posted(attempts), 20);
    store::Store db(data);
    std::vector<std::int64_t> numbers;
    db.forEach("SELECT NR FROM Chitante ORDER BY NR", {},
               [&](const store::Row& r) { numbers.push_back(r.integer(0)); });
    std::vector<std::int64_t> expected;
    for (std::int64_t n = 7; n < 27; ++n) expected.push_back(n);
    // 20 receipts numbered 7 to 26, each exactly once, leave CHIT at 27.
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(SettingsRead(data, "ION", "CHIT"), "27");
}

}  // namespace
}  // namespace velmora
