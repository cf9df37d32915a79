// velmora-cli assess: the real executable over a small data directory, posting
// named households or every household, with its counts, its refusals and its
// error for an unknown household.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "admin/constants.h"
#include "core/startup.h"
#include "register/households.h"
#include "store/store.h"
#include "support/cli_run.h"
#include "support/fakes.h"
#include "support/store_fixture.h"

namespace velmora {
namespace {

using testing_support::CliRun;
using testing_support::ScratchDir;

// Runs the built velmora-cli with the given arguments, passing the scratch directory for the run's
// own files.
CliRun Cli(const std::string& args, const std::filesystem::path& scratch) {
    return testing_support::RunCliApart(args, scratch);
}

class CliAssessTest : public testing::Test {
  protected:
    // Builds a data directory with the local defaults and sets constant Alte5 to 10. Every
    // household gets two units in Pag7.LIN5, so each one with a ROL is due 2 × 10 = 20 for "Paza".
    void SetUp() override {
        std::filesystem::create_directories(data);
        store::Store db(data);
        testing_support::SilentStartupView view;
        std::vector<std::string> localities = PrepareLocalDataDir(db, view);
        Constants rates = LoadConstants(db);
        rates.Set("Alte5", "10");  // "Paza": 10 lei per unit
        SaveConstants(db, rates);
        ana = Add(db, localities, "LUNCA", "1", "ANA");
        fara = Add(db, localities, "LUNCA", "", "FARA ROL");
        zoe = Add(db, localities, "DEALU", "4", "ZOE");
        // Runs after the three households are added, so their rows are the ones it sets.
        db.exec("UPDATE Pag7 SET LIN5 = 2");  // 2 x 10 lei for everyone
    }
    static std::int64_t Add(store::Store& db, std::vector<std::string>& localities,
                            const char* satul, const char* rol, const char* name) {
        Household h;
        h.satul = satul;
        h.rol = rol;
        h.numep = name;
        // AddHousehold gets a placeholder ROL, and the stored ROL is then blanked directly with
        // SQL.
        if (*rol == '\0') {  // the editor wants a ROL; the import may leave it empty
            h.rol = "X";
            const std::int64_t id = AddHousehold(db, h, localities).idgos;
            db.exec("UPDATE Gospodar SET ROL = '' WHERE IDGOS = ?", {id});
            return id;
        }
        return AddHousehold(db, h, localities).idgos;
    }
    // Opens a fresh Store on the data directory to read what the CLI process wrote, and returns
    // the single value as an integer.
    std::int64_t Stored(const std::string& sql, const store::Params& params = {}) {
        store::Store db(data);
        return store::ToInt(db.scalar(sql, params));
    }
    // Single quotes keep a path with blanks as one shell argument.
    std::string Dir() const { return "'" + data.string() + "'"; }

    ScratchDir scratch;
    std::filesystem::path data = scratch.path() / "Data";
    std::int64_t ana = 0, fara = 0, zoe = 0;
};

// With no ids, every household is assessed. ANA and ZOE are posted, while FARA ROL, whose ROL is
// empty, is refused and gets no Datorii rows.
TEST_F(CliAssessTest, PostsEveryHouseholdOfEveryLocality) {
    const CliRun run = Cli("assess " + Dir(), scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Adaugate la plata: 2, respinse: 1\n");
    for (std::int64_t id : {ana, zoe})
        EXPECT_EQ(Stored("SELECT SUMA2 FROM Datorii WHERE IDGOS = ? AND DENUM = 'Paza'", {id}), 20);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Datorii WHERE IDGOS = ?", {fara}), 0);

    // A second run changes the same rows.
    const std::int64_t rows = Stored("SELECT COUNT(*) FROM Datorii");
    ASSERT_EQ(Cli("assess " + Dir(), scratch.path()).status, 0);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Datorii"), rows);
}

// Only the listed ids are processed. ZOE is posted, FARA ROL is refused with a message on stderr,
// and ANA gets nothing.
TEST_F(CliAssessTest, PostsTheNamedHouseholdsOnly) {
    const CliRun run = Cli(
        "assess " + Dir() + " " + std::to_string(zoe) + " " + std::to_string(fara), scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Adaugate la plata: 1, respinse: 1\n");
    EXPECT_THAT(run.err, testing::HasSubstr("FARA ROL nu are trecut ROL-ul si a fost respins."));
    EXPECT_EQ(Stored("SELECT COUNT(DISTINCT IDGOS) FROM Datorii"), 1);
    EXPECT_GT(Stored("SELECT COUNT(*) FROM Datorii WHERE IDGOS = ?", {zoe}), 0);
}

TEST_F(CliAssessTest, UnknownHouseholdIsAnErrorAndPostsNothing) {
    // One bad id, numeric or not, fails the whole run with status 1 and no stdout. A valid id
    // comes before it, so ids must be checked before anything is posted.
    for (const std::string& id : {std::string("999"), std::string("abc")}) {
        const CliRun run =
            Cli("assess " + Dir() + " " + std::to_string(ana) + " " + id, scratch.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, testing::HasSubstr("Gospodaria " + id + " nu exista."));
    }
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Datorii"), 0);
    // Leaving out the data directory is a usage error, with status 2.
    EXPECT_EQ(Cli("assess", scratch.path()).status, 2);
}

}  // namespace
}  // namespace velmora
