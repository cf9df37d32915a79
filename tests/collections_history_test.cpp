/*
 * Tests the receipt history: listing a scope's documents and their lines, cancelling a document,
 * correcting its date, series and number, and listing cancelled documents. HistoryTest writes
 * postings by hand: it copies each row it changes into UndelSold, UndelDat or UndelDebit under the
 * document's IDANUL, changes the balance, then writes the Chitante lines. CancelDocument is
 * expected to put those rows back, move the lines to ChitAnul and drop the snapshot.
 * PostThenCancelTest reaches the same state through Workspace, PreparePosting and WritePosting.
 * Results are read through a separate Store, so comparisons see what the files hold.
 */
#include "collections/receipt_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "collections/receipt_posting.h"
#include "collections/workspace.h"
#include "core/settings_file.h"
#include "store/catalogue.h"
#include "support/fakes.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using store::Value;
using testing_support::ReadFileBytes;
using testing_support::RecordingMessages;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

using Rows = std::vector<std::vector<Value>>;

// Two taxpayers let each test check that work on one leaves the other's rows alone. SetUp gives
// their rows ids idgos*10+1 and +2, e.g. 71 and 72 for taxpayer 7.
constexpr std::int64_t kTaxpayer = 7;
constexpr std::int64_t kNeighbour = 8;

// Name and identity are fixed, so only the role differs between the users the tests build.
CurrentUser UserWithRole(Role role) {
    CurrentUser u;
    u.name = "ION";
    u.role = role;
    u.identity = "AB 123";
    return u;
}

// Counts the steps and throws at the FAILAT-th one (never when 0).
class StepProgress final : public Progress {
  public:
    // With failAt 0 Step never throws, because the count is at least 1 from the first step on.
    explicit StepProgress(int failAt = 0) : failAt_(failAt) {}
    // Start and SetCaption both append, so captions lists every caption shown, in order.
    void Start(const std::string& caption, int) override { captions.push_back(caption); }
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }
    void Step(int) override {
        // Pre-increment makes the first Step number 1, so failAt 1 fails the very first step.
        if (++steps == failAt_) throw std::runtime_error("pas intrerupt");
    }
    // Counted so tests can check that the progress is closed exactly once, also when a step
    // throws.
    void Finish() override { ++finished; }
    std::vector<std::string> captions;
    int steps = 0;
    int finished = 0;

  private:
    int failAt_;
};

// Every row of TABLE as its file holds it, read by a store of its own.
Rows FileRows(const std::filesystem::path& dir, const std::string& table) {
    store::Store fresh(dir);
    // ORDER BY rowid keeps file order, so two equal Rows mean the same rows in the same order.
    return fresh.query("SELECT * FROM " + table + " ORDER BY rowid").rows;
}

const std::vector<std::string>& WatchedTables() {
    // The order here fixes each table's index in a Snapshot. Gospodar and CodCL are not watched.
    static const std::vector<std::string> tables{"Datorii",  "SoldCalc", "Debit",     "Chitante",
                                                 "ChitAnul", "UndelDat", "UndelSold", "UndelDebit"};
    return tables;
}

std::vector<Rows> Snapshot(const std::filesystem::path& dir) {
    std::vector<Rows> all;
    for (const std::string& t : WatchedTables()) all.push_back(FileRows(dir, t));
    return all;
}

// Every watched table of ACTUAL equals EXPECTED, but the one named SKIP.
void ExpectSameTablesBut(const std::vector<Rows>& actual, const std::vector<Rows>& expected,
                         const std::string& skip) {
    // Both vectors must come from Snapshot, with one entry per watched table in the same order.
    for (std::size_t t = 0; t < WatchedTables().size(); ++t) {
        if (WatchedTables()[t] == skip) continue;
        EXPECT_EQ(actual[t], expected[t]) << WatchedTables()[t];
    }
}

// One document line as posting writes it.
struct Line {
    // The amount fields follow the Chitante columns RESTANTA, MAJOREST, DEPOZIT, CURENT, MAJOR and
    // REDUCERE.
    std::string grupa;
    std::string denum;
    std::int64_t restanta = 0, majorest = 0, depozit = 0, curent = 0, major = 0, reducere = 0;
    // The reduction is subtracted: 25 + 6 + 7 + 120 + 0 - 12 = 146.
    std::int64_t Total() const { return restanta + majorest + depozit + curent + major - reducere; }
};

// A data directory with two taxpayers' obligation lines, balances and
// debits, and posting done by hand as the cash desk does it: snapshot of the
// rows it changes, new balances, document lines.
class HistoryTest : public ::testing::Test {
  protected:
    // Creates every table the history reads, empty. Both taxpayers then get identical balances:
    // two Datorii rows, one SoldCalc group and one Debit, which any posting here can be undone
    // back to.
    void SetUp() override {
        for (const char* t : {"Gospodar", "Datorii", "SoldCalc", "Debit", "Chitante", "ChitAnul",
                              "UndelDat", "UndelSold", "UndelDebit"})
            store.createTable(store::CatalogueTable(t));
        for (std::int64_t idgos : {kTaxpayer, kNeighbour}) {
            const std::int64_t base = idgos * 10;
            // Datorii: IDDAT, IDGOS, GRUPA, DENUM, SUMA, REST, REDUC, SUMA2, RESTINI
            store.exec(
                "INSERT INTO Datorii (IDDAT, IDGOS, SATUL, ROL, GRUPA, DENUM, SUMA, REST, REDUC, "
                "SUMA2, RESTINI, TIP) VALUES (?, ?, 'Deal', ?, 'Taxa pe pasune', 'Pasune', 40, 15, "
                "0, 40, 15, 'M'), (?, ?, 'Deal', ?, 'Iluminat', 'Iluminat', 25, 0, 0, 25, 0, 'M')",
                {base + 1, idgos, std::to_string(idgos), base + 2, idgos, std::to_string(idgos)});
            store.exec(
                "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA, REST, REDUC, "
                "SCUTIRE, DATOR, DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI, TIP) VALUES (?, ?, 'Deal', "
                "?, 'Impozit pe cladiri', 120, 120, 12, 0, 30, 5, 6, 30, 5, 6, 'A')",
                {base + 1, idgos, std::to_string(idgos)});
            store.exec(
                "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, DENUM, SUMAINI, SUMAC) VALUES (?, ?, "
                "'Amenzi', 'Amenda 1', 300, 300)",
                {base + 1, idgos});
        }
    }

    // Posts for IDGOS (none: a document without taxpayer) document IDCHIT
    // under snapshot IDANUL (-1: no snapshot and no balance change), changing
    // the balances of the chosen kinds of lines.
    void Post(std::optional<std::int64_t> idgos, std::int64_t idchit, std::int64_t idanul,
              bool group, bool fee, bool debit, const std::string& tip = "C",
              const std::string& date = "2011-03-20") {
        std::vector<Line> lines;
        // base is read only in the snapshot branch, which also dereferences IDGOS, so a real
        // IDANUL needs a taxpayer.
        const std::int64_t base = idgos.value_or(0) * 10;
        if (idanul != kNoSnapshot) {
            if (group) {
                // The row is copied before the UPDATE, so UndelSold holds the values the
                // cancellation must put back.
                store.exec(
                    "INSERT INTO UndelSold SELECT ?, IDRES, SUMA, REST, REDUC, SCUTIRE, DATOR, "
                    "DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI FROM SoldCalc WHERE IDGOS = ? AND "
                    "IDRES IN (?)",
                    {idanul, *idgos, base + 1});
                // Arrears, increases and current part paid, the reduction
                // granted, the excess put on deposit.
                store.exec(
                    "UPDATE SoldCalc SET SUMA = 120, REST = 0, REDUC = 0, DATOR = 0, DEPOZ = "
                    "DEPOZ + 7, MAJOR = 0 WHERE IDRES = ?",
                    {base + 1});
                // In Line order: arrears 25, increases on arrears 6, deposit 7, current 120, no
                // increases, reduction 12.
                lines.push_back({"Impozit pe cladiri", "Impozit pe cladiri", 25, 6, 7, 120, 0, 12});
            }
            if (fee) {
                store.exec(
                    "INSERT INTO UndelDat SELECT ?, IDDAT, SUMA, REST, REDUC, SUMA2, RESTINI FROM "
                    "Datorii WHERE IDGOS = ? AND IDDAT IN (?)",
                    {idanul, *idgos, base + 1});
                // SUMA goes from 40 to 10 and REST from 15 to 0, matching the 15 arrears and 30
                // current on the line, 45 in all.
                store.exec("UPDATE Datorii SET SUMA = 10, REST = 0 WHERE IDDAT = ?", {base + 1});
                lines.push_back({"Taxa pe pasune", "Pasune", 15, 0, 0, 30, 0, 0});
            }
            if (debit) {
                store.exec(
                    "INSERT INTO UndelDebit SELECT ?, IDDEB, SUMAINI, SUMAC FROM Debit WHERE "
                    "IDGOS = ? AND IDDEB IN (?)",
                    {idanul, *idgos, base + 1});
                // SUMAC goes from 300 to 200, matching the 100 current on the line.
                store.exec("UPDATE Debit SET SUMAC = SUMAC - 100 WHERE IDDEB = ?", {base + 1});
                lines.push_back({"Amenzi", "Amenda 1", 0, 0, 0, 100, 0, 0});
            }
        } else {
            // A payment without debit: two lines of 10 and 5, 15 in all, and no balance is
            // touched.
            lines.push_back({"Taxe extrajudiciare", "Copie", 0, 0, 0, 10, 0, 0});
            lines.push_back({"Taxe extrajudiciare", "Timbru", 0, 0, 0, 5, 0, 0});
        }
        // All lines share IDCHIT, series AB and NR = IDCHIT * 10, so document 5 is nr.50. IDGOS is
        // NULL when no taxpayer is given.
        for (const Line& l : lines)
            store.exec(
                "INSERT INTO Chitante (IDCHIT, IDGOS, IDANUL, SERIA, NR, DATAI, SATUL, ROL, GRUPA, "
                "DENUM, CODCLAS, NUMEP, CNP, ADRESA, TIPF, PLATNUME, INCANUME, LEGITIMA, RESTANTA, "
                "MAJOREST, DEPOZIT, CURENT, MAJOR, REDUCERE, TOTAL, TIP) VALUES (?, ?, ?, 'AB', ?, "
                "?, 'Deal', '7', ?, ?, '21.02', 'POPA ION', '1700101', 'Nr. 3', 'F', 'POPA "
                "VASILE', 'ION', 'AB 123', ?, ?, ?, ?, ?, ?, ?, ?)",
                {idchit, idgos ? Value(*idgos) : Value(store::Null{}), idanul, idchit * 10, date,
                 l.grupa, l.denum, l.restanta, l.majorest, l.depozit, l.curent, l.major, l.reducere,
                 l.Total(), tip});
    }

    // Read through the test's own store, unlike FileRows.
    Rows ChitanteOf(std::int64_t idchit) {
        return store.query("SELECT * FROM Chitante WHERE IDCHIT = ? ORDER BY rowid", {idchit}).rows;
    }

    // Cancels document IDCHIT within the history of SCOPE, which is a taxpayer or none, acting as
    // a user with ROLE.
    DeleteOutcome Cancel(Role role, std::optional<std::int64_t> idchit, HistoryScope scope,
                         RecordingMessages& messages, Progress& progress) {
        return CancelDocument(store, UserWithRole(role), idchit, scope, messages, progress);
    }

    TempDir dir;
    store::Store store{dir.path()};
};

// --- texts ------------------------------------------------------------------------------

TEST(HistoryTextsTest, KindTextsOfTheHistoryAndOfTheCancelledList) {
    struct Case {
        const char* tip;
        const char* history;
        const char* cancelled;
    };
    for (const Case& c :
         {Case{"C", "CHIT. seria AB nr.12 / 05.03.2011", "Chit.AB nr.12 / 05.03.2011"},
          Case{"", "CHIT. seria AB nr.12 / 05.03.2011", "AB nr.12 / 05.03.2011"},
          Case{"N", "N.C. seria AB nr.12 / 05.03.2011", "N.C.AB nr.12 / 05.03.2011"},
          Case{"O", "O.P. seria AB nr.12 / 05.03.2011", "O.P.AB nr.12 / 05.03.2011"},
          Case{"V", "VIRAM. seria AB nr.12 / 05.03.2011", "VAB nr.12 / 05.03.2011"}}) {
        // The history text spells the kind out and turns the ISO date into dd.mm.yyyy. An empty
        // kind reads as CHIT. in the history but has no prefix in the cancelled list, and V is
        // VIRAM. against a bare V.
        EXPECT_EQ(HistoryDocjus(c.tip, "AB", 12, "2011-03-05"), c.history) << c.tip;
        EXPECT_EQ(CancelledDocjus(c.tip, "AB", 12, "2011-03-05"), c.cancelled) << c.tip;
    }
}

// --- the history ------------------------------------------------------------------------

TEST_F(HistoryTest, ListsOneRowPerDocumentOfTheScopeInIdchitOrderWithItsSum) {
    // Taxpayer 7 gets documents 5 and 4 and the neighbour gets 3. Documents 6 and 9 have no
    // taxpayer, one with IDGOS NULL and one with IDGOS -1.
    Post(kTaxpayer, 5, 2, true, true, false, "C", "2011-01-10");
    Post(kNeighbour, 3, 1, true, false, false);
    Post(kTaxpayer, 4, 3, false, false, true, "N", "2011-04-02");  // later date, lower IDCHIT
    Post(std::nullopt, 6, kNoSnapshot, false, false, false, "C", "2011-05-01");
    Post(-1, 9, kNoSnapshot, false, false, false, "O", "2011-05-02");

    // Rows come in IDCHIT order, so document 4 is first even though its date is later. Its single
    // debit line sums to 100.
    store::ResultSet own = HistoryDocuments(store, kTaxpayer);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own.columns, (std::vector<std::string>{"IDCHIT", "IDANUL", "DOCJUS", "PLATNUME",
                                                     "INCANUME", "SUMA"}));
    // PLATNUME and INCANUME are the values Post writes on every line.
    EXPECT_EQ(own.rows[0], (std::vector<Value>{std::int64_t{4}, std::int64_t{3},
                                               "N.C. seria AB nr.40 / 02.04.2011", "POPA VASILE",
                                               "ION", std::int64_t{100}}));
    // 25 + 6 + 7 + 120 - 12 = 146 on the group line, 15 + 30 = 45 on the fee line.
    EXPECT_EQ(own.rows[1], (std::vector<Value>{std::int64_t{5}, std::int64_t{2},
                                               "CHIT. seria AB nr.50 / 10.01.2011", "POPA VASILE",
                                               "ION", std::int64_t{191}}));

    // Without taxpayer: IDGOS empty and -1; 10 + 5 = 15 each.
    store::ResultSet none = HistoryDocuments(store, std::nullopt);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none.at(0, "DOCJUS"), Value("CHIT. seria AB nr.60 / 01.05.2011"));
    EXPECT_EQ(none.at(1, "DOCJUS"), Value("O.P. seria AB nr.90 / 02.05.2011"));
    EXPECT_EQ(none.at(0, "SUMA"), Value(std::int64_t{15}));
    EXPECT_EQ(none.at(1, "IDANUL"), Value(kNoSnapshot));

    // The lines of document 5 in taxpayer 7's scope. In this result the increase columns are named
    // PENR and PENA.
    store::ResultSet lines = HistoryLines(store, kTaxpayer, 5);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.columns,
              (std::vector<std::string>{"IDCHIT", "GRUPA", "RESTANTA", "PENR", "DEPOZIT", "CURENT",
                                        "PENA", "REDUCERE", "TOTAL"}));
    EXPECT_EQ(lines.rows[0],
              (std::vector<Value>{std::int64_t{5}, "Impozit pe cladiri", std::int64_t{25},
                                  std::int64_t{6}, std::int64_t{7}, std::int64_t{120},
                                  std::int64_t{0}, std::int64_t{12}, std::int64_t{146}}));
    // No document chosen gives no lines.
    EXPECT_TRUE(HistoryLines(store, kTaxpayer, std::nullopt).empty());
    EXPECT_TRUE(HistoryLines(store, kNeighbour, 5).empty()) << "another taxpayer's document";
}

// --- roles ---------------------------------------------------------------------------------

TEST_F(HistoryTest, OnlyTheAdminCancelsAndTheCashierNeverCorrects) {
    // One document with all three kinds of line; each role then tries to cancel it and to correct
    // it. Only Chitante may change until the admin cancels at the end.
    Post(kTaxpayer, 1, 1, true, true, true);
    const auto before = Snapshot(dir.path());
    struct Case {
        Role role;
        bool cancels;
        bool corrects;
    };
    for (const Case& c : {Case{Role::Casier, false, false}, Case{Role::OperatorDeRol, false, true},
                          Case{Role::Necunoscut, false, false}, Case{Role::Admin, true, true}}) {
        SCOPED_TRACE(RoleName(c.role));
        if (!c.cancels) {
            RecordingMessages messages(Answer::Da);
            StepProgress progress;
            DeleteOutcome out = Cancel(c.role, 1, kTaxpayer, messages, progress);
            // The refusal comes before any question. The messages would answer yes, yet nothing is
            // shown and nothing is deleted.
            EXPECT_EQ(out.refusal, (Refusal{kHistoryCancelField, "Nu-i voie aici!"}));
            EXPECT_FALSE(out.deleted);
            EXPECT_TRUE(messages.shown.empty()) << "a balloon, not a question";
        }
        RecordingMessages messages;
        // Each allowed correction sets date 21.03.2011, series ab and number 1 on document 1.
        CorrectionOutcome corr =
            CorrectDocument(store, UserWithRole(c.role), 1, 2011y / 3 / 21, "ab", "1", messages);
        if (c.corrects) {
            EXPECT_FALSE(corr.refusal);
            EXPECT_TRUE(corr.corrected);
        } else {
            EXPECT_EQ(corr.refusal, (Refusal{kHistoryCorrectField, "Nu aveti voie aici!"}));
            RecordingMessages quiet;
            // A refused role is stopped already when the correction starts, with the same field
            // and text.
            EXPECT_EQ(StartCorrection(store, UserWithRole(c.role), 1, quiet).refusal, corr.refusal);
        }
    }
    // Only the two corrections changed the document; the balances are as before.
    const auto after = Snapshot(dir.path());
    ExpectSameTablesBut(after, before, "Chitante");

    RecordingMessages messages(Answer::Da);
    StepProgress progress;
    // The admin can still cancel after the two corrections.
    EXPECT_TRUE(Cancel(Role::Admin, 1, kTaxpayer, messages, progress).deleted);
}

// --- cancellation -----------------------------------------------------------------------------

TEST_F(HistoryTest, NothingToCancelAndADeclinedQuestionChangeNothing) {
    Post(kTaxpayer, 1, 1, true, false, false);
    const auto before = Snapshot(dir.path());
    StepProgress progress;
    // No document chosen and an IDCHIT that does not exist get the same message, even with yes as
    // the prepared answer.
    for (std::optional<std::int64_t> idchit :
         {std::optional<std::int64_t>{}, std::optional<std::int64_t>{99}}) {
        RecordingMessages messages(Answer::Da);
        EXPECT_FALSE(Cancel(Role::Admin, idchit, kTaxpayer, messages, progress).deleted);
        EXPECT_EQ(messages.Lines("|"),
                  std::vector<std::string>{"Anulare chitanta|Nu aveti ce sterge!"});
    }
    {
        // The document exists, but not in the neighbour's history.
        RecordingMessages messages(Answer::Da);
        EXPECT_FALSE(Cancel(Role::Admin, 1, kNeighbour, messages, progress).deleted);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Nu aveti ce sterge!"});
    }
    // Declining the one question changes nothing. The question uses the history text, where nr.10
    // is 1 * 10.
    RecordingMessages declined(Answer::Nu);
    EXPECT_FALSE(Cancel(Role::Admin, 1, kTaxpayer, declined, progress).deleted);
    ASSERT_EQ(declined.shown.size(), 1u);
    EXPECT_EQ(declined.shown[0].title, "Anulare chitanta");
    EXPECT_EQ(declined.shown[0].text, "Stergem chitanta CHIT. seria AB nr.10 / 20.03.2011 ?");
    EXPECT_EQ(declined.shown[0].buttons, unsigned{kButtonsDaNu});
    EXPECT_EQ(Snapshot(dir.path()), before);
}

// The posting of every kind of line, undone: the rows hold again exactly
// what they held before the posting, the lines are in ChitAnul and the
// snapshot is gone. The neighbour's rows never move.
TEST_F(HistoryTest, CancellingTheOnlyReceiptRestoresEveryRowAsBeforeThePosting) {
    // Each case posts document 1 under snapshot 1 again, on the rows the previous case restored.
    struct Case {
        const char* what;
        bool group, fee, debit;
    };
    for (const Case& c :
         {Case{"group line", true, false, false}, Case{"fee line", false, true, false},
          Case{"debit line", false, false, true}, Case{"all three", true, true, true}}) {
        SCOPED_TRACE(c.what);
        const Rows datorii = FileRows(dir.path(), "Datorii");
        const Rows soldcalc = FileRows(dir.path(), "SoldCalc");
        const Rows debit = FileRows(dir.path(), "Debit");
        const Rows cancelledBefore = FileRows(dir.path(), "ChitAnul");

        Post(kTaxpayer, 1, 1, c.group, c.fee, c.debit);
        // Guards the test itself: if the posting changed nothing, equality after the cancel would
        // prove nothing.
        ASSERT_FALSE(FileRows(dir.path(), "Datorii") == datorii &&
                     FileRows(dir.path(), "SoldCalc") == soldcalc &&
                     FileRows(dir.path(), "Debit") == debit)
            << "the posting changed nothing";
        const Rows lines = ChitanteOf(1);

        RecordingMessages messages(Answer::Da);
        StepProgress progress;
        DeleteOutcome out = Cancel(Role::Admin, 1, kTaxpayer, messages, progress);
        EXPECT_TRUE(out.deleted);
        EXPECT_FALSE(out.refusal);
        EXPECT_EQ(messages.Lines("|").back(), "Anulare operatiune|Operatiunea a fost anulata!");
        // Two captions: the document is cancelled, then the balances are rebuilt from the
        // snapshot. Finish is called once.
        EXPECT_EQ(progress.captions,
                  (std::vector<std::string>{"Anulez chitanta...", "Refac situatia..."}));
        EXPECT_EQ(progress.finished, 1);

        EXPECT_EQ(FileRows(dir.path(), "Datorii"), datorii);
        EXPECT_EQ(FileRows(dir.path(), "SoldCalc"), soldcalc);
        EXPECT_EQ(FileRows(dir.path(), "Debit"), debit);
        EXPECT_TRUE(FileRows(dir.path(), "Chitante").empty());
        for (const char* t : {"UndelDat", "UndelSold", "UndelDebit"})
            EXPECT_TRUE(FileRows(dir.path(), t).empty()) << t;

        // Every line moved, DENUM left empty, the rest as it was.
        store::Store fresh(dir.path());
        store::ResultSet moved =
            fresh.query("SELECT * FROM ChitAnul WHERE IDCHIT = 1 ORDER BY rowid");
        ASSERT_EQ(moved.size(), lines.size());
        // The column names of Chitante drive a field-by-field comparison, so ChitAnul must carry
        // the same names. IDANUL is not compared.
        store::ResultSet original =
            store.query("SELECT * FROM Chitante LIMIT 0");  // the column names
        for (std::size_t r = 0; r < lines.size(); ++r)
            for (std::size_t col = 0; col < original.columns.size(); ++col) {
                const std::string& name = original.columns[col];
                if (name == "IDANUL") continue;
                const Value expected = name == "DENUM" ? Value("") : lines[r][col];
                EXPECT_EQ(moved.at(r, name), expected) << name;
            }
        // Leave ChitAnul as it was for the next case.
        store.exec("DELETE FROM ChitAnul");
        ASSERT_EQ(FileRows(dir.path(), "ChitAnul"), cancelledBefore);
    }
}

// Documents 1 and 2 of taxpayer 7, then a later document 3 of the neighbour, each under its own
// snapshot.
TEST_F(HistoryTest, OnlyTheLastDocumentCanBeCancelledAndAChainUndoesBackToTheStart) {
    const auto start = Snapshot(dir.path());
    Post(kTaxpayer, 1, 1, true, true, true);
    const auto afterFirst = Snapshot(dir.path());
    Post(kTaxpayer, 2, 2, true, true, true);
    Post(kNeighbour, 3, 3, true, false, false);  // later, but another taxpayer's
    const auto afterAll = Snapshot(dir.path());

    StepProgress progress;
    RecordingMessages refused(Answer::Da);
    // Document 1 is refused because 2 is later for the same taxpayer. The neighbour's later
    // document does not count.
    EXPECT_FALSE(Cancel(Role::Admin, 1, kTaxpayer, refused, progress).deleted);
    EXPECT_EQ(refused.Lines("|").back(), "Anulare|Nu puteti anula decat ultima chitanta!");
    EXPECT_EQ(Snapshot(dir.path()), afterAll);

    RecordingMessages messages(Answer::Da);
    ASSERT_TRUE(Cancel(Role::Admin, 2, kTaxpayer, messages, progress).deleted);
    // Undoing the second posting gives back the rows as the first left them;
    // only the neighbour's document and snapshot stay, and ChitAnul gained.
    const auto afterSecond = Snapshot(dir.path());
    // SoldCalc and UndelSold are left out because the neighbour's posting changed SoldCalc and its
    // snapshot 3 is still there.
    for (const char* t : {"Datorii", "Debit", "UndelDat", "UndelDebit"}) {
        const auto i = static_cast<std::size_t>(
            std::find(WatchedTables().begin(), WatchedTables().end(), t) - WatchedTables().begin());
        EXPECT_EQ(afterSecond[i], afterFirst[i]) << t;
    }
    // Cancelling 1 and then the neighbour's 3 brings every watched table back to the start except
    // ChitAnul, which keeps all three documents.
    ASSERT_TRUE(Cancel(Role::Admin, 1, kTaxpayer, messages, progress).deleted);
    ASSERT_TRUE(Cancel(Role::Admin, 3, kNeighbour, messages, progress).deleted);
    const auto end = Snapshot(dir.path());
    ExpectSameTablesBut(end, start, "ChitAnul");
}

TEST_F(HistoryTest, APaymentWithoutDebitIsCancelledAnywhereAndTouchesNoBalance) {
    // Document 1 has no snapshot and is cancelled even though 2 is later. Document 3 is cancelled
    // in the scope without taxpayer while 4 stays.
    Post(kTaxpayer, 1, kNoSnapshot, false, false, false);
    Post(kTaxpayer, 2, 1, true, true, true);  // a later receipt with its snapshot
    Post(std::nullopt, 3, kNoSnapshot, false, false, false);
    Post(std::nullopt, 4, kNoSnapshot, false, false, false);
    const auto before = Snapshot(dir.path());

    StepProgress progress;
    RecordingMessages messages(Answer::Da);
    ASSERT_TRUE(Cancel(Role::Admin, 1, kTaxpayer, messages, progress).deleted);
    ASSERT_TRUE(Cancel(Role::Admin, 3, std::nullopt, messages, progress).deleted);
    // Only one caption each, since with no snapshot there is no balance to rebuild.
    EXPECT_EQ(progress.captions,
              (std::vector<std::string>{"Anulez chitanta...", "Anulez chitanta..."}));

    const auto after = Snapshot(dir.path());
    for (const char* t : {"Datorii", "SoldCalc", "Debit", "UndelDat", "UndelSold", "UndelDebit"}) {
        const auto i = static_cast<std::size_t>(
            std::find(WatchedTables().begin(), WatchedTables().end(), t) - WatchedTables().begin());
        EXPECT_EQ(after[i], before[i]) << t;
    }
    store::Store fresh(dir.path());
    // Chitante keeps documents 2 and 4, and ChitAnul holds 1 and 3 at 15 each.
    EXPECT_EQ(fresh.query("SELECT DISTINCT IDCHIT FROM Chitante ORDER BY IDCHIT").rows,
              (Rows{{std::int64_t{2}}, {std::int64_t{4}}}));
    EXPECT_EQ(fresh.query("SELECT IDCHIT, SUM(TOTAL) FROM ChitAnul GROUP BY IDCHIT").rows,
              (Rows{{std::int64_t{1}, std::int64_t{15}}, {std::int64_t{3}, std::int64_t{15}}}));
}

// A failure at any point inside the cancellation leaves every file as it
// was; asked again, the cancellation runs to the end.
TEST_F(HistoryTest, AFailurePartWayLeavesEveryFileAsItWasAndCanBeRepeated) {
    const auto start = Snapshot(dir.path());
    Post(kTaxpayer, 1, 1, true, true, true);
    const auto posted = Snapshot(dir.path());
    // Steps: copy, delete, Datorii, SoldCalc, Debit, snapshot deleted.
    for (int failAt = 1; failAt <= 6; ++failAt) {
        // failAt walks the six steps in turn. Each failure throws, closes the progress, shows only
        // the question and leaves all watched tables as posted.
        SCOPED_TRACE(failAt);
        RecordingMessages messages(Answer::Da);
        StepProgress failing(failAt);
        EXPECT_THROW(Cancel(Role::Admin, 1, kTaxpayer, messages, failing), std::runtime_error);
        EXPECT_EQ(failing.finished, 1) << "the progress is closed";
        EXPECT_EQ(Snapshot(dir.path()), posted);
        EXPECT_EQ(messages.Texts().size(), 1u) << "no success reported";
    }

    // A store failure: Debit.dbf damaged after Datorii and SoldCalc are
    // written in the unit.
    const auto debitPath = dir.path() / "Debit.dbf";
    const std::string debitBytes = ReadFileBytes(debitPath);
    // Debit.dbf cut to 40 bytes makes the store fail partway through. Once its bytes are back
    // every table equals the posted state, so the Datorii and SoldCalc writes were undone as well.
    WriteFileBytes(debitPath, debitBytes.substr(0, 40));
    {
        RecordingMessages messages(Answer::Da);
        StepProgress progress;
        EXPECT_THROW(Cancel(Role::Admin, 1, kTaxpayer, messages, progress), store::StoreError);
    }
    WriteFileBytes(debitPath, debitBytes);
    EXPECT_EQ(Snapshot(dir.path()), posted);

    RecordingMessages messages(Answer::Da);
    StepProgress progress;
    // Nothing was left half done: the same cancel now succeeds and returns to the start state,
    // ChitAnul apart.
    ASSERT_TRUE(Cancel(Role::Admin, 1, kTaxpayer, messages, progress).deleted);
    const auto end = Snapshot(dir.path());
    ExpectSameTablesBut(end, start, "ChitAnul");
}

// --- correction -----------------------------------------------------------------------------

TEST_F(HistoryTest, CorrectionChangesDateSeriesAndNumberOfAllLinesAtOnce) {
    Post(kTaxpayer, 1, 1, true, true, true);
    Post(kTaxpayer, 2, 2, true, false, false);
    const Rows other = ChitanteOf(2);
    const auto before = Snapshot(dir.path());

    RecordingMessages messages;
    // The heading holds the stored date, series and number. NR 10 is 1 * 10 from Post.
    CorrectionStart start = StartCorrection(store, UserWithRole(Role::OperatorDeRol), 1, messages);
    ASSERT_TRUE(start.heading);
    EXPECT_EQ(start.heading->date, std::optional(2011y / 3 / 20));
    EXPECT_EQ(start.heading->seria, "AB");
    EXPECT_EQ(start.heading->nr, 10);

    // The series comes back upper-cased, and " 321.9 " is trimmed and cut to 321. This holds on
    // all three lines of document 1, and no message is shown.
    CorrectionOutcome out = CorrectDocument(store, UserWithRole(Role::OperatorDeRol), 1,
                                            2011y / 2 / 14, "cd", " 321.9 ", messages);
    EXPECT_TRUE(out.corrected);
    EXPECT_TRUE(messages.shown.empty());
    store::Store fresh(dir.path());
    EXPECT_EQ(fresh.query("SELECT DISTINCT DATAI, SERIA, NR FROM Chitante WHERE IDCHIT = 1").rows,
              (Rows{{"2011-02-14", "CD", std::int64_t{321}}}));
    EXPECT_EQ(fresh.query("SELECT COUNT(*) FROM Chitante WHERE IDCHIT = 1").rows,
              (Rows{{std::int64_t{3}}}));
    // Document 2 is unchanged, so the correction reaches only one IDCHIT.
    EXPECT_EQ(ChitanteOf(2), other);
    // Amounts and balances untouched.
    const auto after = Snapshot(dir.path());
    ExpectSameTablesBut(after, before, "Chitante");
    // The test's own store and a new one see the same total, so the amounts on disk did not
    // change.
    EXPECT_EQ(fresh.query("SELECT SUM(TOTAL) FROM Chitante").rows,
              store.query("SELECT SUM(TOTAL) FROM Chitante").rows);
}

TEST_F(HistoryTest, CorrectionRefusesABadNumberAndAMissingDocument) {
    Post(kTaxpayer, 1, 1, true, false, false);
    const Rows lines = ChitanteOf(1);
    const CurrentUser admin = UserWithRole(Role::Admin);
    // 0.5 truncates to 0; 10 000 000 000 does not fit the ten digits of NR.
    for (const char* bad : {"0", "0.5", "-3", "", "abc", "12x", "10000000000", "nan"}) {
        RecordingMessages messages;
        CorrectionOutcome out = CorrectDocument(store, admin, 1, 2011y / 1 / 1, "X", bad, messages);
        EXPECT_EQ(out.refusal, (Refusal{kCorrectionNumberField, "Numar incorect!"})) << bad;
        EXPECT_FALSE(out.corrected);
    }
    // Ten nines is the largest number accepted.
    EXPECT_EQ(ParseCorrectionNumber("9999999999").number, 9'999'999'999);
    EXPECT_EQ(ParseCorrectionNumber("1").number, 1);
    EXPECT_EQ(ChitanteOf(1), lines);

    // For no document and for an absent one, the start and the correction each show the message,
    // two lines in all.
    for (std::optional<std::int64_t> idchit :
         {std::optional<std::int64_t>{}, std::optional<std::int64_t>{42}}) {
        RecordingMessages messages;
        EXPECT_FALSE(StartCorrection(store, admin, idchit, messages).heading);
        EXPECT_FALSE(
            CorrectDocument(store, admin, idchit, 2011y / 1 / 1, "X", "5", messages).corrected);
        EXPECT_EQ(messages.Lines("|"),
                  (std::vector<std::string>{"Modificare|Nu aveti ce modifica!",
                                            "Modificare|Nu aveti ce modifica!"}));
    }
}

// --- cancelled documents --------------------------------------------------------------------

TEST_F(HistoryTest, TheCancelledListGroupsByDocumentAndSortsByAColumn) {
    // False while ChitAnul is empty, true once documents have been cancelled.
    EXPECT_FALSE(HasCancelledDocuments(store));
    Post(kTaxpayer, 1, kNoSnapshot, false, false, false, "C", "2011-06-01");
    // Documents 1 and 3 have no snapshot. Document 2 is the neighbour's, with a group line and a
    // fee line.
    Post(kNeighbour, 2, 1, true, true, false, "N", "2011-02-01");
    Post(std::nullopt, 3, kNoSnapshot, false, false, false, "O", "2011-06-01");
    StepProgress progress;
    RecordingMessages messages(Answer::Da);
    ASSERT_TRUE(Cancel(Role::Admin, 1, kTaxpayer, messages, progress).deleted);
    ASSERT_TRUE(Cancel(Role::Admin, 2, kNeighbour, messages, progress).deleted);
    ASSERT_TRUE(Cancel(Role::Admin, 3, std::nullopt, messages, progress).deleted);
    EXPECT_TRUE(HasCancelledDocuments(store));

    store::ResultSet list = CancelledDocuments(store);
    EXPECT_EQ(list.columns, (std::vector<std::string>{"IDCHIT", "ROL", "SATUL", "DOCJUS", "SUMA",
                                                      "NUMEP", "INCANUME"}));
    // By DATAI, then IDCHIT. Document 2: 146 + 45 = 191.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.rows[0],
              (std::vector<Value>{std::int64_t{2}, "7", "Deal", "N.C.AB nr.20 / 01.02.2011",
                                  std::int64_t{191}, "POPA ION", "ION"}));
    // Documents 1 and 3 share 01.06.2011 and come out in IDCHIT order.
    EXPECT_EQ(list.at(1, "DOCJUS"), Value("Chit.AB nr.10 / 01.06.2011"));
    EXPECT_EQ(list.at(2, "DOCJUS"), Value("O.P.AB nr.30 / 01.06.2011"));
    EXPECT_EQ(list.at(2, "SUMA"), Value(std::int64_t{15}));

    auto ids = [](const store::ResultSet& r) {
        std::vector<Value> out;
        for (const auto& row : r.rows) out.push_back(row[0]);
        return out;
    };
    using V = std::vector<Value>;
    // The tie on SUMA comes out as 1 then 3.
    EXPECT_EQ(ids(CancelledDocuments(store, CancelledOrder::Suma)),
              (V{std::int64_t{1}, std::int64_t{3}, std::int64_t{2}}));  // 15, 15, 191
    EXPECT_EQ(ids(CancelledDocuments(store, CancelledOrder::Docjus)),
              (V{std::int64_t{1}, std::int64_t{2}, std::int64_t{3}}));  // "Chit." < "N.C." < "O.P."

    // The lines of a cancelled document in stored order: the group line first, then the fee line
    // of 45.
    store::ResultSet lines = CancelledLines(store, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(1, "GRUPA"), Value("Taxa pe pasune"));
    EXPECT_EQ(lines.at(1, "TOTAL"), Value(std::int64_t{45}));
    EXPECT_TRUE(CancelledLines(store, std::nullopt).empty());
}

// --- posting through the cash desk's service, then cancelling ------------------------------

class PostThenCancelTest : public ::testing::Test {
  protected:
    // Taxpayer 1 gets three SoldCalc groups, two Datorii rows, one Debit and a CodCL row for each
    // group. The cashier's series is AB and the next receipt number is 7.
    void SetUp() override {
        for (const char* t : {"Gospodar", "Datorii", "SoldCalc", "Debit", "Chitante", "ChitAnul",
                              "UndelDat", "UndelSold", "UndelDebit", "CodCL"})
            store.createTable(store::CatalogueTable(t));
        store.exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP, NOTAX, SCTE) VALUES "
            "(1, 'DEAL', '7', 'POP ION', '1800101000000', 'Str. Mare 1', 'FIZICA', 'NU', 0)");
        // Buildings 200 with reduction 10 and arrears 40 with increases 6;
        // land inside: arrears 100 with increases 20; transport: deposit 50.
        AddGroup(10, "Impozit pe cladiri", 200, 200, 10, 40, 0, 6);
        AddGroup(11, "Impozit pe teren intravilan", 0, 0, 0, 100, 0, 20);
        AddGroup(12, "Impozit pe mijloace de transport", 80, 80, 0, 0, 50, 0);
        store.exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, GRUPA, DENUM, DOCJUS, NR, SUMA, REST, REDUC, TIP, "
            "SUMA2, RESTINI) VALUES (20, 1, 'Taxa pe pasune', 'Vaca', 'Decizia 4', 0, 30, 5, 0, "
            "'A', 30, 5), (21, 1, 'Iluminat', 'Iluminat', 'Decizia 4', 0, 12, 0, 0, 'A', 12, 0)");
        store.exec(
            "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, DOCJUS, NR, CATEG, DENUM, PENDATA, SUMAINI, "
            "SUMAC) VALUES (30, 1, 'Amenzi', 'PV 12', 0, 'Amenda', 'x', '2011-01-01', 100, 100)");
        std::int64_t id = 100;
        for (const char* g :
             {"Impozit pe cladiri", "Impozit pe teren intravilan",
              "Impozit pe mijloace de transport", "Taxa pe pasune", "Iluminat", "Amenzi"})
            store.exec(
                "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (?, ?, 'F', 'J', "
                "'I')",
                {++id, g});
        SettingsWrite(dir.path(), "CASA", "SERIA", "AB");
        SettingsWrite(dir.path(), "CASA", "CHIT", "7");
        cashier.name = "CASA";
        cashier.role = Role::Casier;
        cashier.identity = "CI 1";
    }

    // DATOR, DEPOZ and MAJOR are written again as DATORI, DEPOZI and MAJORI, the starting values.
    void AddGroup(std::int64_t idres, const char* grupa, std::int64_t suma, std::int64_t rest,
                  std::int64_t reduc, std::int64_t dator, std::int64_t depoz, std::int64_t major) {
        store.exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA, REST, REDUC, SCUTIRE, "
            "DATOR, DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI, TIP) VALUES (?, 1, 'DEAL', '7', ?, ?, ?, "
            "?, 0, ?, ?, ?, ?, ?, ?, 'A')",
            {idres, grupa, suma, rest, reduc, dator, depoz, major, dator, depoz, major});
    }

    using Amounts = std::vector<std::tuple<WorkTable, std::int64_t, std::int64_t>>;

    // Types AMOUNTS in the workspace of taxpayer 1 on DATE and posts them as
    // a receipt; returns its IDCHIT.
    std::int64_t PostReceipt(const Amounts& amounts, const char* date = "20.03.2011") {
        // Assumes the date parses and taxpayer 1 exists, both of which SetUp provides.
        const CalendarDate on = *ParseDisplayDate(date);
        const Household taxpayer = *FindTaxpayer(store, 1);
        Workspace workspace(store);
        // Compute runs for taxpayer 1 and the date before SetPaid types each amount on the row
        // named by its table and key.
        workspace.Compute(1, on, taxpayer.exemptFromIncreases(), true, options);
        for (const auto& [table, key, amount] : amounts) workspace.SetPaid(table, key, amount);
        DraftOutcome outcome = PreparePosting(workspace, taxpayer, cashier, options);
        EXPECT_TRUE(outcome.draft.has_value());
        // With no draft the result is 0, which the callers' ASSERT_GT(idchit, 0) catches.
        if (!outcome.draft) return 0;
        // The confirmation carries the number the draft peeked, the receipt kind and the payer
        // name.
        const PostingConfirmation confirmation{on, DocumentKind::Receipt,
                                               outcome.draft->peekedNumber, "POP ION"};
        return WritePosting(store, *outcome.draft, confirmation, cashier);
    }

    // A fresh StepProgress that never fails. The scope is always taxpayer 1.
    DeleteOutcome Cancel(std::int64_t idchit, RecordingMessages& messages) {
        StepProgress progress;
        return CancelDocument(store, UserWithRole(Role::Admin), idchit, std::int64_t{1}, messages,
                              progress);
    }

    std::vector<Rows> Balances() {
        return {FileRows(dir.path(), "Datorii"), FileRows(dir.path(), "SoldCalc"),
                FileRows(dir.path(), "Debit")};
    }

    TempDir dir;
    store::Store store{dir.path()};
    // Default options, shared by Compute and PreparePosting.
    Options options;
    CurrentUser cashier;
};

TEST_F(PostThenCancelTest, CancellingAPostedReceiptGivesBackEveryRowItChanged) {
    struct Case {
        const char* what;
        Amounts amounts;
    };
    const std::vector<Case> cases{
        // Buildings paid whole with the reduction (40 + 6 arrears, 200 - 10
        // current), land arrears in part, transport over its deposit.
        {"group lines",
         {{WorkTable::Impozite, 10, 236},
          {WorkTable::Impozite, 11, 60},
          {WorkTable::Impozite, 12, 45}}},
        {"fee lines", {{WorkTable::Taxe, 20, 5}, {WorkTable::Taxe, 21, 12}}},
        {"debit line", {{WorkTable::Debite, 30, 53}}},
        {"all kinds",
         {{WorkTable::Impozite, 10, 100}, {WorkTable::Taxe, 20, 5}, {WorkTable::Debite, 30, 100}}},
    };
    // ChitAnul is never emptied between cases, so it grows by each document's line count.
    std::size_t cancelledLines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Rows> before = Balances();
        const std::int64_t idchit = PostReceipt(c.amounts);
        ASSERT_GT(idchit, 0);
        ASSERT_NE(Balances(), before) << "the posting changed no balance";
        const std::size_t lines = FileRows(dir.path(), "Chitante").size();
        ASSERT_GT(lines, 0u);

        RecordingMessages messages(Answer::Da);
        ASSERT_TRUE(Cancel(idchit, messages).deleted);
        EXPECT_EQ(Balances(), before);
        EXPECT_TRUE(FileRows(dir.path(), "Chitante").empty());
        for (const char* t : {"UndelDat", "UndelSold", "UndelDebit"})
            EXPECT_TRUE(FileRows(dir.path(), t).empty()) << t;
        cancelledLines += lines;
        store::Store fresh(dir.path());
        // The count is read through a new Store, so it reflects the file.
        EXPECT_EQ(
            store::ToInt(fresh.scalar("SELECT COUNT(*) FROM ChitAnul WHERE IDCHIT = ?", {idchit})),
            static_cast<std::int64_t>(lines));
        EXPECT_EQ(FileRows(dir.path(), "ChitAnul").size(), cancelledLines);
    }
}

TEST_F(PostThenCancelTest, PostingsAreUndoneLastFirstAndTheReceiptNumberIsNotReused) {
    const std::vector<Rows> start = Balances();
    const std::int64_t first =
        PostReceipt({{WorkTable::Impozite, 10, 50}, {WorkTable::Taxe, 20, 5}});
    const std::vector<Rows> afterFirst = Balances();
    const std::int64_t second =
        PostReceipt({{WorkTable::Impozite, 10, 70}, {WorkTable::Debite, 30, 20}}, "25.03.2011");
    // IDCHIT values are consecutive.
    ASSERT_EQ(second, first + 1);

    RecordingMessages messages(Answer::Da);
    // The first receipt is refused while the second stands. Undoing them last first gives the
    // state after the first posting, then the start.
    EXPECT_FALSE(Cancel(first, messages).deleted);
    EXPECT_EQ(messages.Texts().back(), "Nu puteti anula decat ultima chitanta!");
    ASSERT_TRUE(Cancel(second, messages).deleted);
    EXPECT_EQ(Balances(), afterFirst);
    ASSERT_TRUE(Cancel(first, messages).deleted);
    EXPECT_EQ(Balances(), start);

    // Receipts 7 and 8 were cancelled; the next one is 9.
    const std::int64_t third = PostReceipt({{WorkTable::Taxe, 21, 12}});
    // Cancelling does not roll back the cashier's receipt counter.
    EXPECT_EQ(store::ToInt(store.scalar("SELECT NR FROM Chitante WHERE IDCHIT = ?", {third})), 9);
}

}  // namespace
}  // namespace velmora
